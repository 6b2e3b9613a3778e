/*
 * Gives a trap its type and label, then switches its object off once the player has left it
 * behind.
 */
#include "game/controllers/TrapController.h"

#include <string>

#include "engine/render/TextLabel3D.h"
#include "engine/scene/SceneObject.h"
#include "game/controllers/PlayerController.h"

namespace Orvanta {

void TrapController::OnSetup(Orvanta::TrapType type) {
    // The lift adds to the current position, so a second call raises it again.
    GetTransform().SetLocalPosition(GetTransform().LocalPosition() + glm::vec3(0.0f, 0.02f, 0.0f));
    trapType = type;
    if (trapTypeText) {
        trapTypeText->SetText(TrapLabel(type));
    }
}

void TrapController::Update() {
    if (PlayerController::IsLeftBehind(GetTransform().Position().z)) {
        Object().SetActive(false);
    }
}

}  // namespace Orvanta
