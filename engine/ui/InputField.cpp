/*
 * Holds the text as UTF-8 but edits it as code points, so limits and Backspace never split a
 * character's bytes. Typed entries arrive through ProcessInput, which changes the text at its end
 * only, and Refresh then copies text, caret and placeholder state to the linked widgets. Focus
 * follows OnSelect and OnDeselect.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/render/Font.h"
#include "engine/scene/Time.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Text labels show one line, and a user name or code pasted from elsewhere must not smuggle
// in line breaks, tabs or other control characters.
std::u32string Printable(std::string_view utf8) {
    std::u32string out = DecodeUtf8(utf8);
    std::erase_if(out, [](char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); });
    return out;
}

}  // namespace

// Does not raise onValueChanged, unlike typing.
void InputField::SetText(const std::string& text) {
    std::u32string cps = Printable(text);
    if (characterLimit > 0 && cps.size() > static_cast<std::size_t>(characterLimit)) {
        cps.resize(static_cast<std::size_t>(characterLimit));
    }
    text_ = EncodeUtf8(cps);
    Refresh();
}

void InputField::Insert(std::string_view utf8) {
    std::u32string cps = DecodeUtf8(text_);
    const std::size_t before = cps.size();
    for (char32_t cp : Printable(utf8)) {
        // Keeps what still fits: with a limit of 5, pasting "xyz" after "abc" gives "abcxy". Text
        // already over the limit is left as it is.
        if (characterLimit > 0 && cps.size() >= static_cast<std::size_t>(characterLimit)) {
            break;
        }
        cps.push_back(cp);
    }
    if (cps.size() != before) {
        text_ = EncodeUtf8(cps);
        onValueChanged.Raise(text_);
    }
}

void InputField::ProcessInput(const std::vector<TextInput::Entry>& entries) {
    for (const TextInput::Entry& e : entries) {
        // Checked for each entry, because Enter or a listener can end the edit midway; the entries
        // after it are dropped.
        if (!focused_) {
            break;
        }
        // Restarts the cycle so the caret stays visible during typing.
        blinkTime_ = 0.0f;
        if (!e.isKey) {
            Insert(e.text);
            continue;
        }
        switch (e.key) {
            case TextInput::Key::Backspace: {
                std::u32string cps = DecodeUtf8(text_);
                if (!cps.empty()) {
                    cps.pop_back();
                    text_ = EncodeUtf8(cps);
                    onValueChanged.Raise(text_);
                }
                break;
            }
            case TextInput::Key::Enter:
                Select(nullptr);
                break;
            case TextInput::Key::Paste:
                Insert(TextInput::Clipboard());
                break;
        }
    }
    Refresh();
}

void InputField::Refresh() {
    if (textComponent) {
        textComponent->SetText(text_);
        // At a rate of 0.85 the caret shows for the first 0.425 seconds of each cycle. A rate of
        // zero or less keeps it on and skips fmod, which has no result for a zero divisor.
        const bool caretOn =
            caretBlinkRate <= 0.0f || std::fmod(blinkTime_, caretBlinkRate) < caretBlinkRate * 0.5f;
        textComponent->showCaret = focused_ && caretOn;
    }
    if (placeholder) {
        placeholder->SetEnabled(text_.empty());
    }
}

void InputField::Start() {
    Refresh();
}

void InputField::Update() {
    if (focused_) {
        blinkTime_ += Time::DeltaTime();
    }
    Refresh();
}

void InputField::OnSelect() {
    focused_ = true;
    blinkTime_ = 0.0f;
    TextInput::SetWanted(true);
    Refresh();
}

void InputField::OnDeselect() {
    if (!focused_) {
        return;
    }
    // Cleared before the event, so listeners see the field unfocused and a repeated call returns
    // above without raising onEndEdit twice.
    focused_ = false;
    TextInput::SetWanted(false);
    Refresh();
    onEndEdit.Raise(text_);
}

}  // namespace engine
