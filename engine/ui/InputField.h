#pragma once
// A one-line text entry. A press focuses it (it becomes the current selection); while focused
// it takes typed text, Backspace and Paste from TextInput, shows a blinking caret, and Enter or
// a press elsewhere ends the edit. Line breaks and control characters are never taken in.

#include <string>

#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextInput.h"

namespace engine {

class Text;
class Graphic;

class InputField : public Selectable {
public:
    /// The label that shows the typed text, and the one shown while it is empty.
    Text* textComponent = nullptr;
    Graphic* placeholder = nullptr;
    /// Most characters (code points) the field holds; 0 means no limit.
    int characterLimit = 0;
    /// Seconds per caret on/off cycle.
    float caretBlinkRate = 0.85f;

    /// The text (UTF-8).
    const std::string& GetText() const { return text_; }
    /// Replaces the text, cut to the limit and without control characters.
    void SetText(const std::string& text);
    bool IsFocused() const { return focused_; }

    /// Raised with the new text whenever typing changes it.
    Event<const std::string&> onValueChanged;
    /// Raised with the text when an edit ends (Enter or losing the focus).
    Event<const std::string&> onEndEdit;

    /// Applies typed input; called by the EventSystem while the field is focused.
    void ProcessInput(const std::vector<TextInput::Entry>& entries);

    void Start() override;
    void Update() override;
    void OnSelect() override;
    void OnDeselect() override;

private:
    void Insert(std::string_view utf8);
    void Refresh();

    std::string text_;
    bool focused_ = false;
    float blinkTime_ = 0.0f;
};

}  // namespace engine
