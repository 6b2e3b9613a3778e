/*
 * Projects the object's point and a second point half a bar width to the camera's right, then
 * takes position and scale from the two.
 */
#include "game/level/tank/HealthBarController.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Orvanta {

void HealthBarController::LateUpdate() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!bar || !camera) {
        return;
    }
    const glm::vec3 anchor = GetTransform().Position();
    const glm::vec3 centre = camera->WorldToScreenPoint(anchor);
    const float width = bar->SizeDelta().x;
    // Zero scale hides the bar, and leaving here keeps a zero width out of the division below.
    if (centre.z <= camera->nearClip || width <= 0.0f) {
        bar->SetScale(glm::vec3(0.0f));
        return;
    }
    const glm::vec3 edge =
        camera->WorldToScreenPoint(anchor + camera->GetTransform().Right() * (worldWidth * 0.5f));
    const float pixelsPerUnit = engine::Canvas::ScaleFor(engine::Screen::PlayArea().size);
    // The two points span half the bar, hence the doubling: 50 pixels apart at 2 pixels per unit
    // gives 50 units, so a bar 100 wide is scaled by 0.5.
    const float shownWidth =
        2.0f * glm::length(glm::vec2(edge) - glm::vec2(centre)) / pixelsPerUnit;
    bar->SetAnchoredPosition((glm::vec2(centre) - engine::Screen::PlayArea().min) / pixelsPerUnit);
    bar->SetScale(glm::vec3(shownWidth / width, shownWidth / width, 1.0f));
}

}  // namespace Orvanta
