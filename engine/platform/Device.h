#pragma once
// Facts about the device the game runs on: the user's language, the local clock, the
// application's package id, and handing an address to the desktop's default handler.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A local civil date and time, without a time zone. Arithmetic works on the civil fields as
/// if every day had 86400 seconds (daylight-saving changes are not seen), which is how the
/// game's reward schedule counts days.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;   // 0-23
    int minute = 0;
    int second = 0;

    /// This time moved by `seconds` (negative moves back); month and year ends carry over.
    LocalDateTime AddSeconds(std::int64_t seconds) const;
    /// `to` minus `from`, in seconds (negative when `to` is earlier).
    static std::int64_t SecondsBetween(const LocalDateTime& from, const LocalDateTime& to);
    /// Seconds since 1970-01-01 00:00:00 of the same civil calendar. Out-of-range fields
    /// (minute 75, day 0) are carried, so FromCivilSeconds(ToCivilSeconds()) normalises them.
    std::int64_t ToCivilSeconds() const;
    static LocalDateTime FromCivilSeconds(std::int64_t seconds);
    /// "2024-03-07 09:05:30", for logs and test messages.
    std::string ToString() const;

    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

class Device {
public:
    /// Two-letter lower-case ISO 639-1 code of the user's language: $ORVANTA_LANGUAGE if set,
    /// else the first non-empty of LC_ALL, LC_MESSAGES and LANG, read by LanguageCodeOf().
    static std::string LanguageCode();
    /// The language part of a locale name: "de_DE.UTF-8" -> "de", "pt-BR" -> "pt", "sr@latin"
    /// -> "sr". "C", "POSIX", an empty name and anything without a two-letter code give "en".
    static std::string LanguageCodeOf(std::string_view locale);

    /// The local date and time now (or the fixed time set for a test), moved by the setting
    /// CLOCK_OFFSET: seconds, negative moves back. Everything in the game that reads the date
    /// and time reads it here, so a tester can move a day ahead without touching the machine.
    static LocalDateTime Now();
    /// CLOCK_OFFSET in whole seconds (0 when unset), held to a century either way.
    static std::int64_t ClockOffsetSeconds();
    /// Fixes the clock Now() reports (std::nullopt returns to the real clock).
    static void SetClockForTesting(std::optional<LocalDateTime> fixedNow);

    /// The application's package identifier: setting PACKAGE_ID, else "com.orvanta.game".
    static std::string PackageId();

    /// Hands `url` to the desktop's default handler (xdg-open, started without a shell).
    /// False, with a warning logged, when the handler cannot be started or the address is
    /// unusable. With $ORVANTA_TEST set nothing is started: the address is logged, recorded
    /// for LastOpenedAddress() and the call returns true.
    static bool OpenAddress(const std::string& url);
    /// The last address OpenAddress() accepted in test mode; empty before the first.
    static const std::string& LastOpenedAddress();

    /// Whether the game runs with no window and no one watching (set by the App from its
    /// backend): nothing is handed to the desktop then.
    static bool Headless() { return headless_; }
    static void SetHeadless(bool headless) { headless_ = headless; }

private:
    static inline bool headless_ = false;
};

}  // namespace engine
