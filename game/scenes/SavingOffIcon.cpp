/*
 * Shows a warning mark while the preference store cannot save. BuildSavingOffIcon nests a plate
 * and its sign under a holder and gives the component on that holder a pointer to the plate.
 * Update reads the store afresh and sets the plate's active flag, which carries the sign with it.
 */
#include "game/scenes/SavingOffIcon.h"

#include "engine/platform/Preferences.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/scenes/UiBuilder.h"

namespace Orvanta {

namespace {
constexpr glm::vec4 kPlate{0.05f, 0.07f, 0.15f, 0.6f};
constexpr glm::vec4 kAmber{1.0f, 0.72f, 0.18f, 1.0f};
constexpr float kSize = 90.0f;
}  // namespace

void SavingOffIcon::Start() {
    // Settles the mark at once: it is built active and would otherwise show until the first
    // Update.
    Update();
}

void SavingOffIcon::Update() {
    if (mark) {
        mark->SetActive(!engine::Preferences::Instance().SavingEnabled());
    }
}

SavingOffIcon& BuildSavingOffIcon(engine::SceneObject& parent, glm::vec2 anchor, glm::vec2 at) {
    // The holder stays active so that its component runs; the mark below it comes and goes.
    engine::RectTransform& holder =
        ui::CentredElement(parent, "SavingOff", anchor, at, {kSize, kSize});
    engine::RectTransform& mark = ui::Fill(holder.Object(), "Mark");
    // Neither the plate nor the sign takes touches, so whatever lies under them still gets its
    // presses.
    ui::Shape(mark, engine::ImageShape::Circle, kPlate).raycastTarget = false;
    engine::RectTransform& sign = ui::CentredElement(mark.Object(), "Sign", {0.5f, 0.5f},
                                                     {0.0f, 0.0f}, {kSize * 0.7f, kSize * 0.7f});
    ui::Icon(sign, engine::IconKind::Warning, kAmber).raycastTarget = false;
    SavingOffIcon& icon = holder.Object().AddComponent<SavingOffIcon>();
    icon.mark = &mark.Object();
    return icon;
}

}  // namespace Orvanta
