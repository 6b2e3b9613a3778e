/*
 * Builds ToChars and FromChars from snprintf, strtof and strtod for a libc++ older than 14; with
 * other libraries the header's inline versions serve instead. The overloads forward to the
 * templates Shortest and Parse, which tell float from double by size.
 */
#include "engine/platform/CharConv.h"

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {

namespace {

// The fewest significant digits that read back as the same value.
template <typename T>
std::to_chars_result Shortest(char* first, char* last, T value, int maxDigits) {
    // The longest text, 17 digits with sign, point and an exponent such as e-308, takes 24
    // characters.
    char text[64];
    int length = 0;
    // For 4.5, one digit gives "4", which reads back as 4, so the loop goes on to "4.5" and stops.
    // A NaN equals nothing and runs through every precision, leaving its text from the last one.
    for (int digits = 1; digits <= maxDigits; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        const T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text, nullptr))
                                                  : static_cast<T>(std::strtod(text, nullptr));
        if (back == value) {
            break;
        }
    }
    if (length < 0 || length > last - first) {
        return {last, std::errc::value_too_large};
    }
    // The terminating zero is not copied, so callers must take the returned pointer as the end.
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return {first + length, std::errc()};
}

template <typename T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n') {
        return {first, std::errc::invalid_argument};
    }
    const std::string text(first, last);  // strtod needs the end marked
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would be mistaken
    // for a new one.
    errno = 0;
    const T parsed = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text.c_str(), &end))
                                                : static_cast<T>(std::strtod(text.c_str(), &end));
    if (end == text.c_str()) {
        return {first, std::errc::invalid_argument};
    }
    // Carries the offset in the copy over to the caller's range: for "4.5abc" stop points at the
    // "a".
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) {
        return {stop, std::errc::result_out_of_range};
    }
    value = parsed;
    return {stop, std::errc()};
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, double value) {
    return Shortest(first, last, value, 17);
}

std::to_chars_result ToChars(char* first, char* last, float value) {
    return Shortest(first, last, value, 9);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return Parse(first, last, value);
}

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return Parse(first, last, value);
}

}  // namespace engine
#endif
