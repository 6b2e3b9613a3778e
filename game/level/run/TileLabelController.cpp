/*
 * Raises a label from its current place and hands its text over for display.
 */
#include "game/level/run/TileLabelController.h"

#include "engine/render/TextLabel3D.h"
#include "engine/scene/SceneObject.h"

namespace Orvanta {

void TileLabelController::PlaceLabel(engine::TextLabel3D* label, std::string_view text) {
    // The lift is relative, so two calls without repositioning raise it 0.04.
    GetTransform().SetLocalPosition(GetTransform().LocalPosition() + glm::vec3(0.0f, 0.02f, 0.0f));
    if (label) {
        label->SetText(text);
    }
}

}  // namespace Orvanta
