#pragma once
// Reading the JSON the game is handed (designer data, deployment settings, the saved record)
// so that no text, however odd, gets further than one message: nesting is limited before the
// parser sees it, numbers too large for a double are a fault like a syntax error, and a path
// that is not a regular file is "cannot be read". Messages say where, never what: the text
// may hold a secret.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// Deepest nesting of lists and objects accepted. Everything the game reads is a few levels
/// deep; the limit keeps a hostile file from exhausting the stack of whoever walks the tree.
inline constexpr int kMaxJsonDepth = 64;

/// Parses `text` into `out`; "" on success, else "syntax error at line L, column C", "a number
/// out of range", or "lists or objects nested deeper than 64 levels".
std::string ParseJsonText(std::string_view text, nlohmann::json& out);
std::string ParseJsonText(std::string_view text, nlohmann::ordered_json& out);

/// Reads a whole regular file; "" on success, else "cannot be read (<reason>)".
std::string ReadWholeFile(const std::string& path, std::string& out);

}  // namespace engine
