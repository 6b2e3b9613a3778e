/*
 * Queues typed text and editing keys in arrival order until Drain takes them, and fetches
 * clipboard text through a replaceable reader.
 */
#include "engine/ui/TextInput.h"

namespace engine {

namespace {

// Built on first call, so it is ready even during another file's static initialisation.
std::function<std::string()>& ClipboardReader() {
    static std::function<std::string()> reader;
    return reader;
}

}  // namespace

void TextInput::QueueText(std::string_view utf8) {
    if (!utf8.empty()) {
        queue_.push_back({false, Key::Backspace, std::string(utf8)});
    }
}

void TextInput::QueueKey(Key key) {
    queue_.push_back({true, key, {}});
}

// The swap leaves the queue empty, so no entry is handed out twice.
std::vector<TextInput::Entry> TextInput::Drain() {
    std::vector<Entry> out;
    out.swap(queue_);
    return out;
}

void TextInput::SetClipboardReader(std::function<std::string()> reader) {
    ClipboardReader() = std::move(reader);
}

std::string TextInput::Clipboard() {
    const auto& reader = ClipboardReader();
    return reader ? reader() : std::string();
}

void TextInput::Reset() {
    queue_.clear();
    wanted_ = false;
}

}  // namespace engine
