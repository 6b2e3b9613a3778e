/*
 * Gives a booster its type and label, then switches its object off once the player has left it
 * behind.
 */
#include "game/controllers/BoosterController.h"

#include <string>

#include "engine/render/TextLabel3D.h"
#include "engine/scene/SceneObject.h"
#include "game/controllers/PlayerController.h"

namespace Orvanta {

void BoosterController::OnSetup(Orvanta::BoosterType type) {
    // The lift adds to the current position, so a second call raises it again.
    GetTransform().SetLocalPosition(GetTransform().LocalPosition() + glm::vec3(0.0f, 0.02f, 0.0f));
    boosterType = type;
    if (boosterText) {
        boosterText->SetText(BoosterLabel(type));
    }
}

void BoosterController::Update() {
    if (PlayerController::IsLeftBehind(GetTransform().Position().z)) {
        Object().SetActive(false);
    }
}

}  // namespace Orvanta
