#include "game/controllers/obstacles/ObstacleController.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/controllers/PlayerController.h"

namespace Orvanta {

namespace {
constexpr double kMeshFrameSeconds = 0.2;
}

void ObstacleController::Update() {
    if (PlayerController::IsLeftBehind(GetTransform().Position().z)) {
        Object().SetActive(false);
    }
}

engine::Routine ObstacleController::CRAnimateMeshes(engine::MeshRenderer* meshHolder,
                                                    const std::vector<engine::MeshRef>& meshes) {
    co_await engine::NextFrame{};
    if (!meshHolder || meshes.empty()) {
        co_return;
    }
    std::size_t i = 0;
    while (Object().ActiveInHierarchy()) {
        meshHolder->SetMesh(meshes[i]);
        co_await engine::WaitSeconds{kMeshFrameSeconds};
        i = (i + 1) % meshes.size();
    }
}

}  // namespace Orvanta
