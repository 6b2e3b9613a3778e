/*
 * Answers typed lookups of deployment keys from three layers: test values, environment variables
 * and one JSON object read from disk. LoadFile() replaces the file layer and checks each entry as
 * it is read; the other two layers are consulted at lookup time. The getters go through Find(),
 * which picks the layer, and then convert what it found. GetNumber() and GetBool() pass a value
 * they cannot convert to ReportWrongType() and return the fallback. Instance() loads the default
 * file only if nothing has been loaded yet, so a call to Load() before it decides which file is
 * used.
 */
#include "engine/platform/Settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/platform/CharConv.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"

namespace engine {

namespace {

using nlohmann::json;

enum class Kind { Text, Number };

// The keys the game reads, with the type a deployment must give them. Other keys are kept as
// they are, so a tool can add its own without touching this list.
struct KnownKey {
    std::string_view name;
    Kind kind;
};
// The kinds bind file values only: LoadFile() checks against this table, while environment and
// test values reach the getters unchecked. A Number key also accepts true/false, which GetNumber()
// reads as 1 or 0.
constexpr KnownKey kKnownKeys[] = {
    {"LEADERBOARD_URL", Kind::Text},
    {"LEADERBOARD_PUBLIC_CODE", Kind::Text},
    {"LEADERBOARD_PRIVATE_CODE", Kind::Text},
    {"ADS_APP_ID", Kind::Text},
    {"ADS_BANNER_ID", Kind::Text},
    {"ADS_INTERSTITIAL_ID", Kind::Text},
    {"ADS_REWARDED_ID", Kind::Text},
    {"ADS_FILL_RATE", Kind::Number},
    {"ADS_LOAD_DELAY", Kind::Number},
    {"ADS_SHOW_FAILS", Kind::Number},
    {"ADS_AUTO_CLOSE", Kind::Number},
    {"PACKAGE_ID", Kind::Text},
    {"STORE_LINK", Kind::Text},
    {"CLOCK_OFFSET", Kind::Number},
    {"AUTOPLAY_MAX_FRAMES", Kind::Number},
};

// The match is exact, case included. A nullptr result means the key has no fixed kind, so
// LoadFile() accepts a text, a number or true/false for it.
const KnownKey* FindKnown(std::string_view key) {
    for (const KnownKey& known : kKnownKeys) {
        if (known.name == key) {
            return &known;
        }
    }
    return nullptr;
}

std::string Upper(std::string_view text) {
    std::string result(text);
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

std::string Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks has to leave here: substr() throws when it starts at npos.
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::optional<double> ParseNumber(std::string_view text) {
    const std::string trimmed = Trimmed(text);
    std::string_view digits = trimmed;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    double value = 0.0;
    // A number must use up the whole text, so "12px" is refused rather than read as 12. The view
    // points into the local string above, which has to stay alive until the end pointer has been
    // compared.
    const auto [end, error] = FromChars(digits.data(), digits.data() + digits.size(), value);
    // "nan" and "inf" parse, but no setting of ours means either.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string NumberText(const json& value) {
    // Integers skip the double path, which is exact only up to 2^53: 9007199254740993 would come
    // out as 9007199254740992. Unsigned values are read as such because those above the int64_t
    // maximum would turn negative.
    if (value.is_number_integer()) {
        return value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                          : std::to_string(value.get<std::int64_t>());
    }
    char text[32];
    const auto result = ToChars(text, text + sizeof text, value.get<double>());
    return std::string(text, result.ptr);
}

// "a string", "an object", "null": the type of a value, for messages that must not show it.
std::string TypeText(const json& value) {
    if (value.is_null()) {
        return "null";
    }
    if (value.is_boolean()) {
        return "true/false";
    }
    const std::string name = value.type_name();
    return (value.is_object() || value.is_array() ? "an " : "a ") + name;
}

std::string ScalarText(const json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "true" : "false";
    }
    if (value.is_number()) {
        return NumberText(value);
    }
    // Only null, an array or an object gets this far, and only from SetForTesting(), since
    // LoadFile() refuses them and environment values are strings.
    return value.dump();
}

}  // namespace

// Hands out the object without loading anything, so Load() can fill it without reading the default
// file first.
Settings& Settings::Storage() {
    static Settings settings;
    return settings;
}

Settings& Settings::Instance() {
    Settings& settings = Storage();
    if (!settings.loaded_) {
        settings.LoadFile(DefaultPath());
    }
    return settings;
}

std::string Settings::DefaultPath() {
    return Paths::Asset("config/settings.json");
}

void Settings::Load(const std::string& path) {
    Storage().LoadFile(path);
}

void Settings::LoadDefault() {
    Load(DefaultPath());
}

bool Settings::IsSecret(std::string_view key) {
    const std::string upper = Upper(key);
    return upper.find("PRIVATE") != std::string::npos || upper.find("SECRET") != std::string::npos;
}

void Settings::LoadFile(const std::string& path) {
    // Set before anything can fail, so a missing or broken file is not read again on every
    // Instance() call.
    loaded_ = true;
    path_ = path;
    file_.clear();
    reported_.clear();
    problem_.clear();
    // Every fault is logged, but only the first is kept for Problem().
    const auto fault = [this](const std::string& message) {
        Log::Error(message);
        if (problem_.empty()) {
            problem_ = message;
        }
    };

    std::error_code error;
    // With an error code this overload does not throw; a path that cannot be examined counts as
    // not found. That is a warning rather than a fault, so Problem() stays empty.
    if (!std::filesystem::exists(path, error)) {
        Log::Warning("settings file " + path + " not found; using the defaults");
        return;
    }
    std::string text;
    if (std::string reason = ReadWholeFile(path, text); !reason.empty()) {
        fault("settings file " + path + " " + reason);
        return;
    }
    json root;
    if (std::string reason = ParseJsonText(text, root); !reason.empty()) {
        fault("settings file " + path + " is not valid JSON (" + reason + ")");
        return;
    }
    if (!root.is_object()) {
        fault("settings file " + path + " must hold one JSON object of \"KEY\": value pairs");
        return;
    }

    // Messages below name the type found, never the value: the value may be a secret.
    for (const auto& [key, value] : root.items()) {
        // Stays empty for an acceptable value. For example, "ADS_FILL_RATE": "0.5" is refused as
        // "must be a number, not a string", although the same text in the environment is parsed by
        // GetNumber().
        std::string rule;
        if (!value.is_string() && !value.is_number() && !value.is_boolean()) {
            rule = "must be a text, a number or true/false";
        } else if (const KnownKey* known = FindKnown(key)) {
            if (known->kind == Kind::Text && !value.is_string()) {
                rule = "must be a text in quotes";
            } else if (known->kind == Kind::Number && !value.is_number() && !value.is_boolean()) {
                rule = "must be a number";
            }
        }
        if (!rule.empty()) {
            fault("settings file " + path + ": key \"" + key + "\" " + rule + ", not " +
                  TypeText(value));
            // Only this entry is dropped; the rest of the file still loads.
            continue;
        }
        file_[key] = value;
    }
}

bool Settings::Find(const std::string& key, Found& found) const {
    if (const auto test = test_.find(key); test != test_.end()) {
        found = {test->second, "test value"};
        return true;
    }
    const std::string variable = "ORVANTA_" + key;
    // A variable set to the empty string counts as unset, so it cannot blank out a file value.
    if (const char* value = std::getenv(variable.c_str()); value && *value) {
        found = {json(value), "environment variable " + variable};
        return true;
    }
    if (const auto file = file_.find(key); file != file_.end()) {
        found = {file->second, "settings file " + path_};
        return true;
    }
    return false;
}

bool Settings::ReportWrongType(const std::string& key, const Found& found,
                               std::string_view kind) const {
    // insert() reports true only the first time, which keeps a getter called every frame from
    // flooding the log. LoadFile() and the test setters clear the record, so a new value can be
    // reported again.
    if (reported_.insert(key).second) {
        const std::string shown =
            IsSecret(key) ? std::string("a hidden value") : "\"" + ScalarText(found.value) + "\"";
        Log::Error(found.source + ": key \"" + key + "\" must be " + std::string(kind) + ", not " +
                   shown + "; using the default");
    }
    return false;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
    Found found;
    // Every value has a text form, so no type error arises here.
    return Find(key, found) ? ScalarText(found.value) : fallback;
}

double Settings::GetNumber(const std::string& key, double fallback) const {
    Found found;
    if (!Find(key, found)) {
        return fallback;
    }
    if (found.value.is_number()) {
        return found.value.get<double>();
    }
    if (found.value.is_boolean()) {
        return found.value.get<bool>() ? 1.0 : 0.0;
    }
    if (found.value.is_string()) {
        if (const std::optional<double> number = ParseNumber(found.value.get<std::string>())) {
            return *number;
        }
    }
    ReportWrongType(key, found, "a number");
    return fallback;
}

bool Settings::GetBool(const std::string& key, bool fallback) const {
    Found found;
    if (!Find(key, found)) {
        return fallback;
    }
    if (found.value.is_boolean()) {
        return found.value.get<bool>();
    }
    if (found.value.is_number()) {
        return found.value.get<double>() != 0.0;
    }
    if (found.value.is_string()) {
        // The words are tried before the number, so " yes " becomes "YES" and is true, while "0.0"
        // falls through to ParseNumber() and is false. Upper case does no harm there: "1e3" and
        // "1E3" are the same number.
        const std::string text = Upper(Trimmed(found.value.get<std::string>()));
        if (text == "TRUE" || text == "YES" || text == "ON") {
            return true;
        }
        if (text == "FALSE" || text == "NO" || text == "OFF") {
            return false;
        }
        if (const std::optional<double> number = ParseNumber(text)) {
            return *number != 0.0;
        }
    }
    ReportWrongType(key, found, "true or false");
    return fallback;
}

// Tells only that some layer holds the key; GetNumber() may still fall back on its value.
bool Settings::Has(const std::string& key) const {
    Found found;
    return Find(key, found);
}

std::string Settings::DisplayValue(const std::string& key) const {
    Found found;
    // Absence is tested before secrecy, so a diagnostic can tell a missing secret from a hidden
    // one.
    if (!Find(key, found)) {
        return "<unset>";
    }
    return IsSecret(key) ? "<hidden>" : ScalarText(found.value);
}

void Settings::SetForTesting(const std::string& key, nlohmann::json value) {
    test_[key] = std::move(value);
    reported_.erase(key);
}

void Settings::ResetForTesting() {
    test_.clear();
    // Lets a wrong value in the environment or file be reported again after the tests that ran
    // before.
    reported_.clear();
}

}  // namespace engine
