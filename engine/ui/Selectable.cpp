/*
 * Keeps one selection and one press for all controls, and clears them when their control is
 * disabled or destroyed.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
    if (interactable == interactable_) {
        return;
    }
    interactable_ = interactable;
    // A control that is switched off must not keep the selection (and with it the keyboard).
    if (!interactable_ && selected_ == this) {
        Select(nullptr);
    }
    OnInteractableChanged();
}

bool Selectable::IsInteractable() const {
    if (!interactable_ || !IsActiveAndEnabled()) {
        return false;
    }
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        // The walk starts at the control's own object, so a group there counts too; disabled
        // groups are ignored.
        const CanvasGroup* group = t->Object().GetComponent<CanvasGroup>();
        if (group && group->Enabled() && !group->interactable) {
            return false;
        }
    }
    return true;
}

void Selectable::Select(Selectable* selectable) {
    if (selectable == selected_) {
        return;
    }
    Selectable* old = selected_;
    // Set before the callbacks, so both see the new selection. The old control is told first:
    // moving between two InputFields turns text input off, then on again.
    selected_ = selectable;
    if (old) {
        old->OnDeselect();
    }
    if (selectable) {
        selectable->OnSelect();
    }
}

void Selectable::Forget() {
    if (pressed_ == this) {
        pressed_ = nullptr;
    }
    if (selected_ == this) {
        // Cleared before OnDeselect, so a later OnDestroy finds nothing left to do.
        selected_ = nullptr;
        OnDeselect();
    }
}

void Selectable::OnDisable() {
    Forget();
}

void Selectable::OnDestroy() {
    Forget();
}

}  // namespace engine
