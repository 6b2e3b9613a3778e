#pragma once
// Base of the obstacles whose meshes cycle in place (fire and ice). Each kind keeps its
// animation frames under its own name and hands them over through Meshes().

#include <vector>

#include "engine/render/Mesh.h"
#include "game/level/run/obstacles/ObstacleController.h"

namespace engine {
class MeshRenderer;
}

namespace Orvanta {

class AnimatedObstacleController : public ObstacleController {
public:
    // Designer-set: a part of this object's own hierarchy, made by its template and freed with
    // it; this component only points at it.
    engine::MeshRenderer* meshFilter = nullptr;  // shows the current animation frame

    /// Lifts the obstacle 0.01 units above the tile and starts its animation at the first mesh.
    void OnSetup() override;
    void ReserveRoutines(engine::Routine::FrameReserve& frames, std::size_t count) override {
        frames.Add(count, [this] { return CRAnimateMeshes(nullptr, Meshes()); });
    }

protected:
    /// The animation frames, in order.
    virtual const std::vector<engine::MeshRef>& Meshes() const = 0;

private:
    /// Shows the meshes one after the other, 0.2 s each, for as long as the obstacle is active.
    engine::Routine CRAnimateMeshes(engine::MeshRenderer* meshHolder,
                                    const std::vector<engine::MeshRef>& meshes);
};

}  // namespace Orvanta
