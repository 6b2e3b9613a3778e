/*
 * Turns one frame's pointer and text input into calls on controls. Process finds the graphic under
 * the pointer with RaycastAll, climbs from it to a control with HandlerFor, and sends that control
 * the press, release and click. The selection and press live in Selectable, which the accessors
 * here forward to.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/scene/ReservedVector.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextInput.h"

namespace engine {

Selectable* EventSystem::CurrentSelected() {
    return Selectable::Selected();
}

SceneObject* EventSystem::CurrentSelectedGameObject() {
    Selectable* selected = Selectable::Selected();
    return selected ? &selected->Object() : nullptr;
}

void EventSystem::SetSelected(Selectable* selectable) {
    Selectable::Select(selectable);
}

Selectable* EventSystem::Pressed() {
    return Selectable::Pressed();
}

Graphic* EventSystem::RaycastAll(glm::vec2 screen) {
    // Top-most first: the highest sort order, and among equals the canvas drawn last.
    // Kept between presses so ordering them reuses its storage (a stable sort would not).
    static std::vector<Canvas*> canvases = ReservedVector<Canvas*>();
    canvases.clear();
    for (Canvas* canvas : Canvas::All()) {
        // Equal orders go after those already placed, so they keep their order from All(). Orders
        // A 0, B 5, C 0 give A, C, B, and the reverse walk tries B, C, A.
        const auto after = std::upper_bound(
            canvases.begin(), canvases.end(), canvas->sortingOrder,
            [](int order, const Canvas* placed) { return order < placed->sortingOrder; });
        canvases.insert(after, canvas);
    }
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (Graphic* hit = (*it)->Raycast(screen)) {
            return hit;
        }
    }
    return nullptr;
}

// Interactability is not checked here, so a switched-off button is still returned and stops the
// press from reaching a control further up.
Selectable* EventSystem::HandlerFor(SceneObject& object) {
    for (Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        for (const auto& c : t->Object().Components()) {
            auto* s = dynamic_cast<Selectable*>(c.get());
            if (s && s->IsActiveAndEnabled()) {
                return s;
            }
        }
    }
    return nullptr;
}

void EventSystem::Process() {
    if (lastFrame_ == Time::FrameCount()) {
        return;
    }
    lastFrame_ = Time::FrameCount();
    const glm::vec2 at = Input::PointerPosition();

    if (Input::PointerDown()) {
        Graphic* hit = RaycastAll(at);
        Selectable* handler = hit ? HandlerFor(hit->Object()) : nullptr;
        if (handler && handler->IsInteractable()) {
            Selectable::SetPressed(handler);
            Selectable::Select(handler);
            handler->OnPointerDown(at);
        } else {
            // A press on nothing, on plain graphics or on a switched-off control ends the
            // selection (and any text edit).
            Selectable::SetPressed(nullptr);
            Selectable::Select(nullptr);
        }
    }
    if (Selectable* pressed = Selectable::Pressed(); Input::PointerUp() && pressed) {
        // Cleared first, so the callbacks below already see no pressed control.
        Selectable::SetPressed(nullptr);
        pressed->OnPointerUp(at);
        // Looked up afresh, since the pointer may have moved since the press: a click needs the
        // release over the same control.
        Graphic* hit = RaycastAll(at);
        if (hit && HandlerFor(hit->Object()) == pressed && pressed->IsInteractable()) {
            pressed->OnPointerClick();
        }
    }

    // Read after the pointer step, so text goes to the field this frame's press selected; with no
    // field selected it is dropped.
    std::vector<TextInput::Entry> typed = TextInput::Drain();
    if (auto* field = dynamic_cast<InputField*>(Selectable::Selected()); field && !typed.empty()) {
        field->ProcessInput(typed);
    }
}

void EventSystem::Reset() {
    Selectable::ForgetAll();
    lastFrame_ = -1;
    TextInput::Reset();
}

}  // namespace engine
