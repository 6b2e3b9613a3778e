/*
 * Turns the content of a language file into a map from line number to trimmed text, and finds the
 * first gap in such a map.
 */
#include "localization/LanguageFile.h"

namespace {

std::string_view Trim(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const auto first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::map<int32_t, std::string> ParseLanguageFile(std::string_view content) {
    std::map<int32_t, std::string> texts;
    // Editors on Windows like to start UTF-8 files with a byte-order mark; it is not text.
    if (content.starts_with("\xEF\xBB\xBF")) {
        content.remove_prefix(3);
    }
    for (int32_t line = 1;; ++line) {
        const auto end = content.find('\n');
        const std::string_view text = Trim(content.substr(0, end));
        if (!text.empty()) {
            // A blank line stores nothing but still counts, so "Play\n\nSound" gives keys 1 and 3.
            texts.emplace(line, std::string(text));
        }
        // Leaving here on npos matters: end + 1 would wrap to 0 and the last line would repeat.
        // The INT32_MAX test keeps ++line from overflowing.
        if (end == std::string_view::npos || line == INT32_MAX) {
            break;
        }
        content.remove_prefix(end + 1);
    }
    return texts;
}

int32_t FirstMissingLine(const std::map<int32_t, std::string>& texts, int32_t count) {
    for (int32_t line = 1; line <= count; ++line) {
        if (!texts.contains(line)) {
            return line;
        }
    }
    return 0;
}
