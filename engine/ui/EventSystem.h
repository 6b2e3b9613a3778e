#pragma once
// Routes the pointer to the UI once per frame, before the components' Update: a press goes to
// the top-most raycast target under it (canvases by sort order, then draw order), and from there
// to the nearest control at or above it. It also sets the current selection (kept by
// Selectable): set when a press lands on an interactable control, cleared by a press anywhere
// else; the selected control itself lets go of it when it is switched off or destroyed. A
// focused InputField gets the typed text.

#include <glm/vec2.hpp>

namespace engine {

class Graphic;
class SceneObject;
class Selectable;

class EventSystem {
public:
    /// The selected control, or nullptr.
    static Selectable* CurrentSelected();
    /// The selected control's object, or nullptr.
    static SceneObject* CurrentSelectedGameObject();
    /// Selects a control (nullptr clears); the old one hears OnDeselect, the new one OnSelect.
    static void SetSelected(Selectable* selectable);
    /// The control the held pointer went down on, or nullptr.
    static Selectable* Pressed();

    /// The top-most raycast target under a screen point across all canvases, or nullptr.
    static Graphic* RaycastAll(glm::vec2 screen);
    /// The nearest active, enabled control at or above `object`, or nullptr.
    static Selectable* HandlerFor(SceneObject& object);

    /// Handles this frame's pointer and text input; later calls in the same frame do nothing.
    /// The App runs it at the start of every frame, before any component's Update, so a control
    /// pressed this frame is already the selection when game code looks.
    static void Process();

    /// Forgets everything, typed text too (the App that ran it is gone).
    static void Reset();

private:
    static inline long long lastFrame_ = -1;
};

}  // namespace engine
