/*
 * Asks PlayerController every frame whether this object's depth is left behind, and deactivates
 * the object if so.
 */
#include "game/level/run/BackgroundController.h"

#include "engine/scene/SceneObject.h"
#include "game/level/run/PlayerController.h"

namespace Orvanta {

void BackgroundController::Update() {
    if (PlayerController::IsLeftBehind(GetTransform().Position().z)) {
        Object().SetActive(false);
    }
}

}  // namespace Orvanta
