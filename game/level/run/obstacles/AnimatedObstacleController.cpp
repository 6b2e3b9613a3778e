/*
 * Plays an obstacle's meshes in a loop, in a routine started at setup that ends when the object
 * goes inactive.
 */
#include "game/level/run/obstacles/AnimatedObstacleController.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace Orvanta {

namespace {
constexpr double kMeshFrameSeconds = 0.2;
}

void AnimatedObstacleController::OnSetup() {
    GetTransform().Translate({0.0f, 0.01f, 0.0f});
    StartRoutine(CRAnimateMeshes(meshFilter, Meshes()));
}

engine::Routine AnimatedObstacleController::CRAnimateMeshes(
    engine::MeshRenderer* meshHolder, const std::vector<engine::MeshRef>& meshes) {
    co_await engine::NextFrame{};
    // An empty list has to leave here, because the index below is taken modulo the mesh count.
    if (!meshHolder || meshes.empty()) {
        co_return;
    }
    std::size_t i = 0;
    while (Object().ActiveInHierarchy()) {
        meshHolder->SetMesh(meshes[i]);
        co_await engine::WaitSeconds{kMeshFrameSeconds};
        // Three meshes give 0, 1, 2, 0.
        i = (i + 1) % meshes.size();
    }
}

}  // namespace Orvanta
