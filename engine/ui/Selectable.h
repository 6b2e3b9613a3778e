#pragma once
// Base of the controls that take presses and can hold the UI's current selection (Button,
// InputField). A control is interactable when its own flag is on and no CanvasGroup above it
// switches controls off; the EventSystem routes presses to it.

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Selectable : public Component {
public:
    /// The control's own switch.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    /// Own switch on, no group above switching controls off, and active and enabled.
    bool IsInteractable() const;

    /// Called by the EventSystem.
    virtual void OnPointerDown(glm::vec2 /*screen*/) {}
    virtual void OnPointerUp(glm::vec2 /*screen*/) {}
    virtual void OnPointerClick() {}
    virtual void OnSelect() {}
    virtual void OnDeselect() {}

    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual void OnInteractableChanged() {}

private:
    bool interactable_ = true;
};

}  // namespace engine
