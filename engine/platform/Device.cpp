#include "engine/platform/Device.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"

#if defined(__EMSCRIPTEN__)
#include "engine/platform/web/Browser.h"
#endif

namespace engine {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    return value / divisor - ((value % divisor != 0 && (value < 0) != (divisor < 0)) ? 1 : 0);
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil). Works
// for any day number, so day 0 or 32 simply lands in the neighbouring month.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    // Carry the month into the year first, so month 13 is January of the next year.
    const std::int64_t carry = FloorDiv(month - 1, 12);
    year += carry;
    month -= carry * 12;
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t days, LocalDateTime& out) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    out.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    out.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    out.year = static_cast<int>(yearOfEra + era * 400 + (out.month <= 2 ? 1 : 0));
}

std::optional<LocalDateTime>& FixedClock() {
    static std::optional<LocalDateTime> fixed;
    return fixed;
}

std::string& LastAddress() {
    static std::string address;
    return address;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool InTestMode() {
    const std::string value = Env("ORVANTA_TEST");
    return !value.empty() && value != "0";
}

}  // namespace

std::int64_t LocalDateTime::ToCivilSeconds() const {
    return DaysFromCivil(year, month, day) * kSecondsPerDay + std::int64_t{hour} * 3600 +
           std::int64_t{minute} * 60 + second;
}

LocalDateTime LocalDateTime::FromCivilSeconds(std::int64_t seconds) {
    LocalDateTime result;
    const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
    const std::int64_t ofDay = seconds - days * kSecondsPerDay;
    CivilFromDays(days, result);
    result.hour = static_cast<int>(ofDay / 3600);
    result.minute = static_cast<int>(ofDay % 3600 / 60);
    result.second = static_cast<int>(ofDay % 60);
    return result;
}

LocalDateTime LocalDateTime::AddSeconds(std::int64_t seconds) const {
    return FromCivilSeconds(ToCivilSeconds() + seconds);
}

std::int64_t LocalDateTime::SecondsBetween(const LocalDateTime& from, const LocalDateTime& to) {
    return to.ToCivilSeconds() - from.ToCivilSeconds();
}

std::string LocalDateTime::ToString() const {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    return text;
}

std::string Device::LanguageCodeOf(std::string_view locale) {
    // Locale names look like language[_territory][.codeset][@modifier]; BCP 47 tags use "-".
    const size_t end = locale.find_first_of("_-.@");
    const std::string_view language = locale.substr(0, end);
    if (language.size() != 2) {
        return "en";  // "C", "POSIX", "" and three-letter languages without a 639-1 code
    }
    std::string code;
    for (const char c : language) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return "en";
        }
        code += static_cast<char>(c | 0x20);  // ASCII lower case
    }
    return code;
}

std::string Device::LanguageCode() {
    if (std::string chosen = Env("ORVANTA_LANGUAGE"); !chosen.empty()) {
        return LanguageCodeOf(chosen);
    }
#if defined(__EMSCRIPTEN__)
    // A page's environment is made up; the browser knows the user's language.
    return LanguageCodeOf(web::BrowserLanguage());
#endif
    // The POSIX order of precedence for the messages category.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (std::string locale = Env(variable); !locale.empty()) {
            return LanguageCodeOf(locale);
        }
    }
    return "en";
}

std::int64_t Device::ClockOffsetSeconds() {
    // A century either way is more than any tester needs, and keeps the sum far from overflow.
    constexpr double kLongest = 100.0 * 366.0 * kSecondsPerDay;
    const double offset = Settings::Instance().GetNumber("CLOCK_OFFSET", 0.0);
    return static_cast<std::int64_t>(std::clamp(offset, -kLongest, kLongest));
}

LocalDateTime Device::Now() {
    LocalDateTime now;
    if (FixedClock()) {
        now = *FixedClock();
    } else {
        const std::time_t seconds = std::time(nullptr);
        std::tm local{};
        localtime_r(&seconds, &local);
        now = LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                            local.tm_hour,        local.tm_min,     local.tm_sec};
    }
    const std::int64_t offset = ClockOffsetSeconds();
    return offset == 0 ? now : now.AddSeconds(offset);
}

void Device::SetClockForTesting(std::optional<LocalDateTime> fixedNow) {
    FixedClock() = fixedNow;
}

std::string Device::PackageId() {
    std::string id = Settings::Instance().GetString("PACKAGE_ID", "");
    return id.empty() ? "com.orvanta.game" : id;
}

bool Device::OpenAddress(const std::string& url) {
    // xdg-open would read a leading "-" as an option, and a NUL would cut the address short.
    if (url.empty() || url.front() == '-' || url.find('\0') != std::string::npos) {
        Log::Warning("cannot open address \"" + url + "\": not a usable address");
        return false;
    }
    if (InTestMode()) {
        Log::Info("open address (test mode, nothing started): " + url);
        LastAddress() = url;
        return true;
    }
#if defined(__EMSCRIPTEN__)
    if (!web::OpenInNewTab(url)) {
        Log::Warning("cannot open address " + url + ": the browser refused a new tab");
        return false;
    }
    Log::Info("opened address " + url);
    return true;
#endif

    // Everything the children need is prepared before fork: after it only async-signal-safe
    // calls are made, because other threads (audio, HTTP) may hold locks at that moment.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    int report[2];  // the grandchild writes errno here when exec fails; exec closes it
    if (pipe2(report, O_CLOEXEC) != 0) {
        Log::Warning("cannot open address " + url + ": " + std::strerror(errno));
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        Log::Warning("cannot open address " + url + ": " + std::strerror(error));
        return false;
    }
    if (child == 0) {
        // Fork twice so the handler is adopted by init and never left as our zombie; the
        // browser it starts may outlive the game.
        close(report[0]);
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            execvp(argv[0], argv);
            const int error = errno;
            [[maybe_unused]] const ssize_t written = write(report[1], &error, sizeof error);
            _exit(127);
        }
        if (grandchild < 0) {
            const int error = errno;
            [[maybe_unused]] const ssize_t written = write(report[1], &error, sizeof error);
        }
        _exit(0);
    }
    close(report[1]);
    int execError = 0;
    ssize_t got;
    do {
        got = read(report[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got > 0) {
        Log::Warning("cannot open address " + url +
                     ": cannot start xdg-open: " + std::strerror(execError));
        return false;
    }
    Log::Info("opened address " + url);
    return true;
}

const std::string& Device::LastOpenedAddress() {
    return LastAddress();
}

}  // namespace engine
