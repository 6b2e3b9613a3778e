/*
 * Gives obstacles a shared update that switches the object off once its z position is left behind.
 */
#include "game/controllers/obstacles/ObstacleController.h"

#include "engine/scene/SceneObject.h"
#include "game/controllers/PlayerController.h"

namespace Orvanta {

void ObstacleController::Update() {
    if (PlayerController::IsLeftBehind(GetTransform().Position().z)) {
        Object().SetActive(false);
    }
}

}  // namespace Orvanta
