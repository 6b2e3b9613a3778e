#pragma once
// A fire: the character that comes down on it burns. Its meshes cycle to make the flames move.

#include <vector>

#include "engine/render/Mesh.h"
#include "game/level/run/obstacles/AnimatedObstacleController.h"

namespace Orvanta {

class FireObstacleController : public AnimatedObstacleController {
public:
    std::vector<engine::MeshRef> fireMeshes;  // the animation frames, in order

protected:
    const std::vector<engine::MeshRef>& Meshes() const override { return fireMeshes; }
};

}  // namespace Orvanta
