#pragma once
// An ice block: the character that comes down on it freezes. Its meshes cycle to make it glint.

#include <vector>

#include "engine/render/Mesh.h"
#include "game/level/run/obstacles/AnimatedObstacleController.h"

namespace Orvanta {

class IceObstacleController : public AnimatedObstacleController {
public:
    std::vector<engine::MeshRef> iceMeshes;  // the animation frames, in order

protected:
    const std::vector<engine::MeshRef>& Meshes() const override { return iceMeshes; }
};

}  // namespace Orvanta
