#pragma once
// The text of one language file: line n (counted from 1) holds the text of key n, trimmed; an
// empty line has no text. A UTF-8 byte-order mark at the start is not text.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

std::map<int32_t, std::string> ParseLanguageFile(std::string_view content);

/// The first key from 1 to `count` that `texts` has no text for, or 0 when none is missing.
int32_t FirstMissingLine(const std::map<int32_t, std::string>& texts, int32_t count);
