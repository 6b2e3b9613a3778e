#pragma once
// A pressable control. A click fires when the pointer is released over the button it went down
// on; a non-interactable button ignores presses. Its target image is tinted by state.

#include <glm/vec4.hpp>

#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;

class Button : public Selectable {
public:
    enum class State : int { Normal, Pressed, Disabled };

    /// Raised on every click, after the pointer is released over the button.
    Event<> onClick;

    /// The graphic tinted by state; the Image on the same object when left empty.
    Graphic* targetGraphic = nullptr;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Disabled when not interactable; pressed while the pointer that went down on it is
    /// held over it.
    State CurrentState() const;

    void Awake() override;
    void LateUpdate() override;
    void OnPointerDown(glm::vec2 screen) override;
    void OnPointerUp(glm::vec2 screen) override;
    void OnPointerClick() override;

protected:
    void OnInteractableChanged() override;

private:
    void ApplyTint();
};

}  // namespace engine
