#pragma once
// An ice block: the character that comes down on it freezes. Its meshes cycle to make it glint.

#include <vector>

#include "engine/render/Mesh.h"
#include "game/controllers/obstacles/ObstacleController.h"

namespace Orvanta {

class IceObstacleController : public ObstacleController {
public:
    engine::MeshRenderer* meshFilter = nullptr;  // shows the current animation frame
    std::vector<engine::MeshRef> iceMeshes;      // the animation frames, in order

    /// Lifts the ice 0.01 units above the tile and starts its animation at the first mesh.
    void OnSetup() override;
    void ReserveRoutines(engine::Routine::FrameReserve& frames, std::size_t count) override {
        ReserveAnimations(frames, count, iceMeshes);
    }
};

}  // namespace Orvanta
