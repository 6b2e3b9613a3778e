#pragma once
// Base of the controls that take presses and can hold the UI's current selection (Button,
// InputField). A control is interactable when its own flag is on and no CanvasGroup above it
// switches controls off; the EventSystem routes presses to it. The selection and the pressed
// control are kept here, with the controls they point at, so a control that is switched off
// or goes away lets go of them itself; the EventSystem sets them.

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

    /// The selected control, or nullptr.
    static Selectable* Selected() { return selected_; }
    /// Selects a control (nullptr clears); the old one hears OnDeselect, the new one OnSelect.
    static void Select(Selectable* selectable);
    /// The control the held pointer went down on, or nullptr.
    static Selectable* Pressed() { return pressed_; }
    /// Sets the pressed control (nullptr for none).
    static void SetPressed(Selectable* selectable) { pressed_ = selectable; }
    /// Forgets the selection and the press, hearing nothing (the App that ran them is gone).
    static void ForgetAll() {
        selected_ = nullptr;
        pressed_ = nullptr;
    }

    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual void OnInteractableChanged() {}

private:
    /// Lets go of the selection and the press when they are this control.
    void Forget();

    static inline Selectable* selected_ = nullptr;
    static inline Selectable* pressed_ = nullptr;
    bool interactable_ = true;
};

}  // namespace engine
