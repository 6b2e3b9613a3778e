#include "game/save/PlayerData.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/platform/JsonText.h"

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
        const bool fits = it->is_number_unsigned()
                              ? it->get<uint64_t>() <= uint64_t{INT32_MAX}
                              : it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX;
        if (fits) {
            out = static_cast<int32_t>(it->get<int64_t>());
            return true;
        }
    } else if (it->is_number_float()) {
        // Tools that rewrite JSON like to turn 500 into 500.0; a whole number is still one.
        const double number = it->get<double>();
        if (number == std::trunc(number) && number >= INT32_MIN && number <= INT32_MAX) {
            out = static_cast<int32_t>(number);
            return true;
        }
    }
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

// Well-formed UTF-8: no stray or missing continuation bytes, overlong forms, surrogates or
// code points past U+10FFFF.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;  // the range of the first continuation byte
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (text.size() - i <= extra) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

void AppendNumber(std::string& out, int32_t value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// A JSON string the way the JSON library writes one: quotes, backslashes and control
// characters escaped, everything else (well-formed UTF-8) as it is.
void AppendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

std::string LibraryJson(const PlayerData& playerData) {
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
    json["OnboardingSeen"] = playerData.OnboardingSeen;
    json["BestScore"] = playerData.BestScore;
    // A user name typed on a phone keyboard is valid UTF-8, but a record must never fail to
    // save because of one bad byte: replace it with U+FFFD instead of throwing.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

bool WritePlayerDataJson(const PlayerData& playerData, std::string& out) {
    bool wellFormed = IsUtf8(playerData.UserName) && IsUtf8(playerData.TimeOfLastReward);
    for (const std::string& name : playerData.ListUnlockedCharacter) {
        wellFormed = wellFormed && IsUtf8(name);
    }
    if (!wellFormed) {
        out = LibraryJson(playerData);
        return false;
    }
    // Written by hand into the caller's buffer: the record is saved on every coin collected,
    // and a reused buffer keeps those saves off the heap.
    out.clear();
    const auto number = [&out](const char* key, int32_t value) {
        out += key;
        AppendNumber(out, value);
    };
    number("{\"SoundState\":", playerData.SoundState);
    number(",\"MusicState\":", playerData.MusicState);
    number(",\"CurrentLevel\":", playerData.CurrentLevel);
    number(",\"TotalCoins\":", playerData.TotalCoins);
    number(",\"WatchedTutorial\":", playerData.WatchedTutorial);
    number(",\"CurrentRewardIndex\":", playerData.CurrentRewardIndex);
    number(",\"SelectedCharacterIndex\":", playerData.SelectedCharacterIndex);
    out += ",\"UserName\":";
    AppendString(out, playerData.UserName);
    out += ",\"TimeOfLastReward\":";
    AppendString(out, playerData.TimeOfLastReward);
    out += ",\"ListUnlockedCharacter\":[";
    for (std::size_t i = 0; i < playerData.ListUnlockedCharacter.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendString(out, playerData.ListUnlockedCharacter[i]);
    }
    out += ']';
    number(",\"OnboardingSeen\":", playerData.OnboardingSeen);
    number(",\"BestScore\":", playerData.BestScore);
    out += '}';
    return true;
}

std::string PlayerDataToJson(const PlayerData& playerData) {
    std::string text;
    WritePlayerDataJson(playerData, text);
    return text;
}

std::optional<PlayerData> PlayerDataFromJson(std::string_view text, std::string* error) {
    std::string reason;
    Json json;
    const std::string parseError = engine::ParseJsonText(text, json);
    PlayerData data;
    if (!parseError.empty()) {
        reason = "the text is not valid JSON (" + parseError + ")";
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
               ReadStringList(json, "ListUnlockedCharacter", data.ListUnlockedCharacter, reason) &&
               ReadInt(json, "OnboardingSeen", data.OnboardingSeen, reason) &&
               ReadInt(json, "BestScore", data.BestScore, reason)) {
        return data;
    }
    if (error != nullptr) {
        *error = reason;
    }
    return std::nullopt;
}

bool IsUserNameForm(std::string_view name) {
    const auto letter = [](char c) { return c >= 'A' && c <= 'z'; };
    const auto more = [&letter](char c) {
        return letter(c) || c == '|' || c == '.' || c == ' ' || (c >= '\t' && c <= '\r');
    };
    return name.size() >= 2 && name.size() <= kMaxUserNameLength && letter(name.front()) &&
           std::all_of(name.begin() + 1, name.end(), more);
}

std::vector<std::string_view> ResetOutOfRangeFields(PlayerData& data, const PlayerData& firstStart,
                                                    std::size_t rosterSize) {
    std::vector<std::string_view> reset;
    const auto keep = [&reset](bool good, std::string_view name, auto& field, const auto& value) {
        if (!good) {
            field = value;
            reset.push_back(name);
        }
    };
    const auto isSwitch = [](int32_t value) { return value == 0 || value == 1; };
    keep(isSwitch(data.SoundState), "SoundState", data.SoundState, firstStart.SoundState);
    keep(isSwitch(data.MusicState), "MusicState", data.MusicState, firstStart.MusicState);
    keep(data.CurrentLevel >= 1, "CurrentLevel", data.CurrentLevel, firstStart.CurrentLevel);
    keep(data.TotalCoins >= 0, "TotalCoins", data.TotalCoins, firstStart.TotalCoins);
    keep(isSwitch(data.WatchedTutorial), "WatchedTutorial", data.WatchedTutorial,
         firstStart.WatchedTutorial);
    keep(data.CurrentRewardIndex >= 0, "CurrentRewardIndex", data.CurrentRewardIndex,
         firstStart.CurrentRewardIndex);
    keep(
        data.SelectedCharacterIndex >= 0 &&
            (rosterSize == 0 || static_cast<std::size_t>(data.SelectedCharacterIndex) < rosterSize),
        "SelectedCharacterIndex", data.SelectedCharacterIndex, firstStart.SelectedCharacterIndex);
    // An empty name is "none chosen yet", which the form never produces but the record means.
    keep(data.UserName.empty() || IsUserNameForm(data.UserName), "UserName", data.UserName,
         std::string());
    keep(data.TimeOfLastReward.empty() || ParseRewardTime(data.TimeOfLastReward).has_value(),
         "TimeOfLastReward", data.TimeOfLastReward, firstStart.TimeOfLastReward);
    const std::vector<std::string>& free = firstStart.ListUnlockedCharacter;
    const bool listsAFreeFigure =
        free.empty() || std::any_of(free.begin(), free.end(), [&data](const std::string& name) {
            const auto& list = data.ListUnlockedCharacter;
            return std::find(list.begin(), list.end(), name) != list.end();
        });
    keep(listsAFreeFigure, "ListUnlockedCharacter", data.ListUnlockedCharacter, free);
    keep((data.OnboardingSeen & ~Onboarding::All) == 0, "OnboardingSeen", data.OnboardingSeen,
         firstStart.OnboardingSeen);
    keep(data.BestScore >= 0, "BestScore", data.BestScore, firstStart.BestScore);
    return reset;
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
        if (count == 6 || part.empty() || part.front() < '0' || part.front() > '9') {
            return std::nullopt;
        }
        const auto result = std::from_chars(part.data(), part.data() + part.size(), parts[count]);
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
    if (!date.ok()) {
        return std::nullopt;  // 30 February and the like
    }
    return time;
}

}  // namespace Orvanta
