/*
 * Decides whether a control can be used, and has the EventSystem let go of it when it is switched
 * off, disabled or destroyed.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
    if (interactable == interactable_) {
        return;
    }
    // Stored before the selection is cleared, so code run by SetSelected already reads the new
    // value.
    interactable_ = interactable;
    // A control that is switched off must not keep the selection (and with it the keyboard).
    if (!interactable_ && EventSystem::CurrentSelected() == this) {
        EventSystem::SetSelected(nullptr);
    }
    OnInteractableChanged();
}

bool Selectable::IsInteractable() const {
    if (!interactable_ || !IsActiveAndEnabled()) {
        return false;
    }
    // The walk starts at the control's own object; disabled groups are skipped, and one enabled
    // group is enough to block.
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        const CanvasGroup* group = t->Object().GetComponent<CanvasGroup>();
        if (group && group->Enabled() && !group->interactable) {
            return false;
        }
    }
    return true;
}

void Selectable::OnDisable() {
    EventSystem::Forget(this);
}

void Selectable::OnDestroy() {
    EventSystem::Forget(this);
}

}  // namespace engine
