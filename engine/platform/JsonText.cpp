/*
 * Turns text or a file into a value plus a message, where an empty message means success. Both
 * ParseJsonText overloads share one template, which scans the nesting first, parses only when the
 * depth fits, and turns the parser's exceptions into short messages. ReadWholeFile is a separate
 * step that does no parsing.
 */
#include "engine/platform/JsonText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// True when no list or object opens more than `limit` levels deep; brackets inside strings do
// not count.
bool NestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The byte after a backslash is skipped, so an escaped quote does not end the string.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            // Held at zero, so stray closing brackets cannot buy extra depth for later opening
            // ones.
            depth = std::max(0, depth - 1);
        }
    }
    return true;
}

// Line and column from 1 of the byte the parser stopped at, as a person counts.
std::string Position(std::string_view text, std::size_t byte) {
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
}

template <typename Json>
std::string Parse(std::string_view text, Json& out) {
    if (!NestingWithin(text, kMaxJsonDepth)) {
        return "lists or objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    }
    try {
        // Assigned only once parsing has finished, so a failure leaves `out` as it was.
        out = Json::parse(text.begin(), text.end());
    } catch (const typename Json::parse_error& e) {
        return "syntax error at " + Position(text, e.byte);
    } catch (const typename Json::exception&) {
        // The parser's one other complaint: a number no double can hold, like 1e400.
        return "a number out of range";
    }
    return "";
}

}  // namespace

std::string ParseJsonText(std::string_view text, nlohmann::json& out) {
    return Parse(text, out);
}

std::string ParseJsonText(std::string_view text, nlohmann::ordered_json& out) {
    return Parse(text, out);
}

std::string ReadWholeFile(const std::string& path, std::string& out) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return "cannot be read (no such file)";
    }
    // On Linux a directory can open as a stream and fail only when read, so the type is checked
    // first.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return "cannot be read (not a regular file)";
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return std::string("cannot be read (") + std::strerror(errno) + ")";
    }
    try {
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return "cannot be read (read error)";
    }
    return "";
}

}  // namespace engine
