/*
 * Switches the object off on the first update where PlayerController reports its z position as
 * left behind.
 */
#include "game/controllers/BackgroundController.h"

#include "engine/scene/SceneObject.h"
#include "game/controllers/PlayerController.h"

namespace Orvanta {

void BackgroundController::Update() {
    if (PlayerController::IsLeftBehind(GetTransform().Position().z)) {
        Object().SetActive(false);
    }
}

}  // namespace Orvanta
