/*
 * Compares the obstacle's z position with the character's progress each frame and switches passed
 * obstacles off.
 */
#include "game/level/run/obstacles/ObstacleController.h"

#include "engine/scene/SceneObject.h"
#include "game/level/run/PlayerController.h"

namespace Orvanta {

void ObstacleController::Update() {
    if (PlayerController::IsLeftBehind(GetTransform().Position().z)) {
        Object().SetActive(false);
    }
}

}  // namespace Orvanta
