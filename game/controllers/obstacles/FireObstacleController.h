#pragma once
// A fire: the character that comes down on it burns. Its meshes cycle to make the flames move.

#include <vector>

#include "engine/render/Mesh.h"
#include "game/controllers/obstacles/ObstacleController.h"

namespace Orvanta {

class FireObstacleController : public ObstacleController {
public:
    engine::MeshRenderer* meshFilter = nullptr;  // shows the current animation frame
    std::vector<engine::MeshRef> fireMeshes;     // the animation frames, in order

    /// Lifts the fire 0.01 units above the tile and starts its animation at the first mesh.
    void OnSetup() override;
    void ReserveRoutines(engine::Routine::FrameReserve& frames, std::size_t count) override {
        ReserveAnimations(frames, count, fireMeshes);
    }
};

}  // namespace Orvanta
