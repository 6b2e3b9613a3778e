/*
 * Converts the saved player record to and from compact JSON text, and a reward time to and from
 * six colon-separated numbers. Writing builds one JSON object, while reading runs a chain of typed
 * readers over a local record that is handed out only when every reader succeeds. The readers
 * share one error string, filled by the first that fails. The reward-time functions stand apart
 * from the JSON code: the record carries that text as a plain string, and neither JSON function
 * checks its form.
 */
#include "game/others/PlayerData.h"

#include <charconv>
#include <chrono>

#include <nlohmann/json.hpp>

namespace Orvanta {

namespace {

using Json = nlohmann::ordered_json;

// Each reader leaves `out` alone when the member is absent and reports a wrong type.
bool ReadInt(const Json& object, const char* name, int32_t& out, std::string& error) {
    const auto it = object.find(name);
    if (it == object.end()) {
        return true;
    }
    if (it->is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so each kind is compared in its own
        // type. Read as signed, 18446744073709551615 would turn into -1 and pass; 3000000000 fails
        // here because it is above 2147483647.
        const bool fits = it->is_number_unsigned()
                              ? it->get<uint64_t>() <= uint64_t{INT32_MAX}
                              : it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX;
        if (fits) {
            out = static_cast<int32_t>(it->get<int64_t>());
            return true;
        }
    }
    // A decimal such as 500.0 is not an integer to the library and ends here too, as does null.
    error = std::string(name) + " is not a 32-bit integer";
    return false;
}

bool ReadString(const Json& object, const char* name, std::string& out, std::string& error) {
    const auto it = object.find(name);
    if (it == object.end()) {
        return true;
    }
    if (it->is_string()) {
        out = it->get<std::string>();
        return true;
    }
    error = std::string(name) + " is not a string";
    return false;
}

bool ReadStringList(const Json& object, const char* name, std::vector<std::string>& out,
                    std::string& error) {
    const auto it = object.find(name);
    if (it == object.end()) {
        return true;
    }
    // An empty array passes. Elements are checked before the conversion below, because get throws
    // on an element that is not a string.
    bool good = it->is_array();
    for (size_t i = 0; good && i < it->size(); ++i) {
        good = (*it)[i].is_string();
    }
    if (!good) {
        error = std::string(name) + " is not a list of strings";
        return false;
    }
    out = it->get<std::vector<std::string>>();
    return true;
}

std::string Decimal(int32_t value) {
    return std::to_string(value);
}

}  // namespace

std::string PlayerDataToJson(const PlayerData& playerData) {
    // ordered_json keeps members in insertion order, so the order of these assignments is the
    // order in the text.
    Json json = Json::object();
    json["SoundState"] = playerData.SoundState;
    json["MusicState"] = playerData.MusicState;
    json["CurrentLevel"] = playerData.CurrentLevel;
    json["TotalCoins"] = playerData.TotalCoins;
    json["WatchedTutorial"] = playerData.WatchedTutorial;
    json["CurrentRewardIndex"] = playerData.CurrentRewardIndex;
    json["SelectedCharacterIndex"] = playerData.SelectedCharacterIndex;
    json["UserName"] = playerData.UserName;
    json["TimeOfLastReward"] = playerData.TimeOfLastReward;
    json["ListUnlockedCharacter"] = playerData.ListUnlockedCharacter;
    // A user name typed on a phone keyboard is valid UTF-8, but a record must never fail to
    // save because of one bad byte: replace it with U+FFFD instead of throwing.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<PlayerData> PlayerDataFromJson(std::string_view text, std::string* error) {
    std::string reason;
    // With exceptions off, bad text gives a discarded value, which has to be tested before the
    // object is used.
    const Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    PlayerData data;
    if (json.is_discarded()) {
        reason = "the text is not valid JSON";
    } else if (!json.is_object()) {
        reason = "the text is not a JSON object";
    } else if (ReadInt(json, "SoundState", data.SoundState, reason) &&
               ReadInt(json, "MusicState", data.MusicState, reason) &&
               ReadInt(json, "CurrentLevel", data.CurrentLevel, reason) &&
               ReadInt(json, "TotalCoins", data.TotalCoins, reason) &&
               ReadInt(json, "WatchedTutorial", data.WatchedTutorial, reason) &&
               ReadInt(json, "CurrentRewardIndex", data.CurrentRewardIndex, reason) &&
               ReadInt(json, "SelectedCharacterIndex", data.SelectedCharacterIndex, reason) &&
               ReadString(json, "UserName", data.UserName, reason) &&
               ReadString(json, "TimeOfLastReward", data.TimeOfLastReward, reason) &&
               ReadStringList(json, "ListUnlockedCharacter", data.ListUnlockedCharacter, reason)) {
        // Reached only when all ten readers passed; absent members still hold their defaults from
        // PlayerData.
        return data;
    }
    if (error != nullptr) {
        *error = reason;
    }
    return std::nullopt;
}

std::string FormatRewardTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                             int32_t second) {
    return Decimal(year) + ":" + Decimal(month) + ":" + Decimal(day) + ":" + Decimal(hour) + ":" +
           Decimal(minute) + ":" + Decimal(second);
}

std::string FormatRewardTime(const RewardTime& time) {
    return FormatRewardTime(time.year, time.month, time.day, time.hour, time.minute, time.second);
}

std::optional<RewardTime> ParseRewardTime(std::string_view text) {
    int32_t parts[6];
    size_t count = 0;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(':', start);
        const std::string_view part = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // The count test comes first to keep a seventh part from being written past the array, and
        // the empty test guards front(). Demanding a leading digit rules out signs, so no part is
        // negative and the hour, minute and second need only upper limits below.
        if (count == 6 || part.empty() || part.front() < '0' || part.front() > '9') {
            return std::nullopt;
        }
        const auto result = std::from_chars(part.data(), part.data() + part.size(), parts[count]);
        // from_chars stops at the first non-digit, so "5x" parses as 5 with the pointer short of
        // the end and is refused; a number beyond int32_t sets ec.
        if (result.ec != std::errc() || result.ptr != part.data() + part.size()) {
            return std::nullopt;
        }
        ++count;
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    if (count != 6) {
        return std::nullopt;
    }
    const RewardTime time{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
    // Range checks first: chrono's month and day keep only the low bits of a large number.
    if (time.year < 1 || time.year > 9999 || time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > 31 || time.hour > 23 || time.minute > 59 || time.second > 59) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{time.year},
                                           std::chrono::month{static_cast<unsigned>(time.month)},
                                           std::chrono::day{static_cast<unsigned>(time.day)}};
    // Applies month lengths and leap years: 29 February passes for 2024 but not for 2023.
    if (!date.ok()) {
        return std::nullopt;  // 30 February and the like
    }
    return time;
}

}  // namespace Orvanta
