#pragma once
// The one rule for a leaderboard user name, shared by the name form, the saved record and the
// board server (which includes this header on its own, so it stays free of the engine). A name
// is one field of a board line and one path segment of a post, so it holds no "|", tab, line
// feed or other control character.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace Orvanta {

/// Longest name kept, in bytes: a board row shows a name on one line.
inline constexpr std::size_t kMaxLeaderboardNameBytes = 64;

/// A character from "A" to "z" in character-code order (the letters, and "[", "\", "]", "^",
/// "_" and "`" between them) first, then at least one more of those, "." or a space; at most
/// kMaxLeaderboardNameBytes bytes. A trailing space passes; the form trims it before the name is
/// used.
inline bool IsLeaderboardName(std::string_view name) {
    const auto letter = [](char c) { return c >= 'A' && c <= 'z'; };
    const auto later = [&letter](char c) { return letter(c) || c == '.' || c == ' '; };
    return name.size() >= 2 && name.size() <= kMaxLeaderboardNameBytes && letter(name.front()) &&
           std::all_of(name.begin() + 1, name.end(), later);
}

}  // namespace Orvanta
