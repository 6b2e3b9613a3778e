/*
 * Turns pointer drags into one scroll offset and lays the rows' parent out from it. Update reads
 * the pointer and changes the offset, then Place clamps it, moves the content and masks the rows
 * at the edges. Pointer movement is in screen pixels while the offset is in canvas units.
 */
#include "game/screens/LeaderboardScrollController.h"

#include <algorithm>

#include "engine/platform/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Orvanta {

namespace {
// Screen pixels a row may stick out of the panel and still be shown (rounding of the layout).
constexpr float kSlack = 1.0f;
}  // namespace

// Ends a drag in progress too, so a pointer still held down can't move the fresh list.
void LeaderboardScrollController::ResetScroll() {
    offset = 0.0f;
    dragging = false;
    Place();
}

void LeaderboardScrollController::Update() {
    const engine::UiRect viewport = viewportTrans->ScreenRect();
    const glm::vec2 pointer = engine::Input::PointerPosition();
    // Only the press has to be inside; the drag goes on when the pointer leaves the panel. Setting
    // lastY here makes the first step zero.
    if (engine::Input::PointerDown() && viewport.Contains(pointer)) {
        dragging = true;
        lastY = pointer.y;
    }
    if (dragging && engine::Input::PointerHeld()) {
        // Screen pixels to canvas units: the panel's height in both.
        const float pixelsPerUnit = viewport.size.y / std::max(viewportTrans->SizeDelta().y, 1.0f);
        // With a 600-unit panel drawn 300 pixels high, a unit is 0.5 pixels, so a 10-pixel move
        // scrolls 20 units.
        offset += (pointer.y - lastY) / std::max(pixelsPerUnit, 1e-3f);
        lastY = pointer.y;
    }
    if (engine::Input::PointerUp()) {
        dragging = false;
    }
    // Runs without a drag as well, because rows switched on since the last frame change the range
    // and need masking.
    Place();
}

void LeaderboardScrollController::Place() {
    int rows = 0;
    for (const engine::Transform* child : contentTrans->GetTransform().Children()) {
        rows += child->Object().ActiveSelf();
    }
    const float extent = margin + rowSpacing * static_cast<float>(rows);
    // Ten active rows at the default spacing and margin reach 30 + 1000 = 1030 units; a 600-unit
    // panel then scrolls 430 at most. A list that fits gives 0.
    const float furthest = std::max(0.0f, extent - viewportTrans->SizeDelta().y);
    offset = std::clamp(offset, 0.0f, furthest);
    const glm::vec2 at = contentTrans->AnchoredPosition();
    contentTrans->SetAnchoredPosition({at.x, -margin + offset});

    const engine::UiRect viewport = viewportTrans->ScreenRect();
    for (const engine::Transform* child : contentTrans->GetTransform().Children()) {
        auto* group = child->Object().GetComponent<engine::CanvasGroup>();
        const auto* place = child->Object().GetComponent<engine::RectTransform>();
        if (!group || !place) {
            continue;
        }
        const engine::UiRect row = place->ScreenRect();
        const bool inside =
            row.min.y >= viewport.min.y - kSlack && row.Max().y <= viewport.Max().y + kSlack;
        // Masked by alpha rather than by switching the object off: an inactive row would drop out
        // of the count above and look free for reuse to the leaderboard view.
        group->SetAlpha(inside ? 1.0f : 0.0f);
        group->blocksRaycasts = inside;
    }
}

}  // namespace Orvanta
