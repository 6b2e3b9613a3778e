/*
 * Tints a graphic to match the button's state and raises onClick when the event system reports a
 * click. The state is worked out afresh on demand, and LateUpdate reapplies the tint because
 * sliding off a held button, or back onto it, calls none of the pointer methods.
 */
#include "engine/ui/Button.h"

#include "engine/platform/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

Button::State Button::CurrentState() const {
    if (!IsInteractable()) {
        return State::Disabled;
    }
    // Testing for the press first means only the pressed button pays for a raycast. Comparing
    // handlers rather than graphics lets a child label count as part of the button.
    if (EventSystem::Pressed() == this && Input::PointerHeld()) {
        const Graphic* over = EventSystem::RaycastAll(Input::PointerPosition());
        if (over && EventSystem::HandlerFor(over->Object()) == this) {
            return State::Pressed;
        }
    }
    return State::Normal;
}

void Button::ApplyTint() {
    if (!targetGraphic) {
        return;
    }
    switch (CurrentState()) {
        case State::Normal:
            targetGraphic->SetTint(normalColor);
            break;
        case State::Pressed:
            targetGraphic->SetTint(pressedColor);
            break;
        case State::Disabled:
            targetGraphic->SetTint(disabledColor);
            break;
    }
}

void Button::Awake() {
    if (!targetGraphic) {
        targetGraphic = Object().GetComponent<Graphic>();
    }
    ApplyTint();
}

void Button::LateUpdate() {
    ApplyTint();
}

void Button::OnPointerDown(glm::vec2) {
    ApplyTint();
}

void Button::OnPointerUp(glm::vec2) {
    ApplyTint();
}

void Button::OnPointerClick() {
    onClick.Raise();
}

void Button::OnInteractableChanged() {
    ApplyTint();
}

}  // namespace engine
