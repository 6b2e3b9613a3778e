#pragma once
// Keyboard input for text fields. The pointer is all engine::Input knows, so the platform
// backend feeds typed text here:
//   TextInput::QueueText(utf8)        for every text-input event (SDL_TEXTINPUT);
//   TextInput::QueueKey(Key::...)     for Backspace, Enter/Return, and Ctrl+V (Paste);
// and, for Paste, TextInput::SetClipboardReader(fn) once with a function that returns the
// clipboard text (SDL_GetClipboardText). Wanted() tells it when a field is being edited, to
// start or stop text input (and the on-screen keyboard on a phone).
// The EventSystem hands the queue to the focused InputField once per frame and drops it when
// no field is focused.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TextInput {
public:
    enum class Key : int { Backspace, Enter, Paste };
    struct Entry {
        bool isKey = false;
        Key key = Key::Backspace;
        std::string text;  // when !isKey
    };

    /// Typed text, UTF-8 (one character or a composed string).
    static void QueueText(std::string_view utf8);
    static void QueueKey(Key key);
    /// Takes everything queued so far.
    static std::vector<Entry> Drain();

    /// How Paste reads the clipboard; without one, Paste inserts nothing.
    static void SetClipboardReader(std::function<std::string()> reader);
    static std::string Clipboard();

    /// True while a text field has the focus.
    static bool Wanted() { return wanted_; }
    static void SetWanted(bool wanted) { wanted_ = wanted; }

    /// Drops queued input and the focus flag (between tests); the clipboard reader stays.
    static void Reset();

private:
    static inline std::vector<Entry> queue_;
    static inline bool wanted_ = false;
};

}  // namespace engine
