/*
 * Gives a point pickup its amount and label, then switches its object off once left behind.
 */
#include "game/controllers/PointController.h"

#include <string>

#include "engine/render/TextLabel3D.h"
#include "engine/scene/SceneObject.h"
#include "game/controllers/PlayerController.h"

namespace Orvanta {

void PointController::OnSetup(int32_t amount) {
    GetTransform().SetLocalPosition(GetTransform().LocalPosition() + glm::vec3(0.0f, 0.02f, 0.0f));
    pointAmount = amount;
    if (pointText) {
        // Zero takes the plus sign too: 5 shows "+5", 0 shows "+0", and -3 shows "-3" with the
        // minus from to_string.
        pointText->SetText(amount >= 0 ? "+" + std::to_string(amount) : std::to_string(amount));
    }
}

void PointController::Update() {
    if (PlayerController::IsLeftBehind(GetTransform().Position().z)) {
        Object().SetActive(false);
    }
}

}  // namespace Orvanta
