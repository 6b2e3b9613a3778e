#include "game/save/PlayerData.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/platform/JsonText.h"
#include "game/core/UserNameRule.h"

namespace Orvanta {

namespace {

using Json = nlohmann::ordered_json;

// What a field's value is judged against: the record a first start makes, the figures in the
// roster and the days of the reward cycle (each 0 when unknown).
struct Limits {
    const PlayerData& firstStart;
    std::size_t rosterSize;
    int32_t rewardCycleLength;
};

// One stored field: its member name in the text, where it lives in the record and which of
// its values the game can mean.
template <typename T>
struct Field {
    const char* name;
    T PlayerData::*member;
    bool (*valid)(const T& value, const Limits& limits);
};

bool IsSwitch(const int32_t& value, const Limits&) {
    return value == 0 || value == 1;
}

bool ListsAFreeFigure(const std::vector<std::string>& list, const Limits& limits) {
    const std::vector<std::string>& free = limits.firstStart.ListUnlockedCharacter;
    return free.empty() || std::any_of(free.begin(), free.end(), [&list](const std::string& name) {
               return std::find(list.begin(), list.end(), name) != list.end();
           });
}

// The record's fields in stored order: the only list of them. Switches are 0 or 1 ("on" for
// anything else would be a guess); an empty name is "none chosen yet", which the form never
// produces but the record means; an empty reward time is "never claimed".
constexpr auto kFields = std::make_tuple(
    Field<int32_t>{"SoundState", &PlayerData::SoundState, IsSwitch},
    Field<int32_t>{"MusicState", &PlayerData::MusicState, IsSwitch},
    Field<int32_t>{"CurrentLevel", &PlayerData::CurrentLevel,
                   [](const int32_t& v, const Limits&) { return v >= 1; }},
    Field<int32_t>{"TotalCoins", &PlayerData::TotalCoins,
                   [](const int32_t& v, const Limits&) { return v >= 0; }},
    Field<int32_t>{"WatchedTutorial", &PlayerData::WatchedTutorial, IsSwitch},
    Field<int32_t>{"CurrentRewardIndex", &PlayerData::CurrentRewardIndex,
                   [](const int32_t& v, const Limits& l) {
                       return v >= 0 && (l.rewardCycleLength == 0 || v <= l.rewardCycleLength);
                   }},
    Field<int32_t>{"SelectedCharacterIndex", &PlayerData::SelectedCharacterIndex,
                   [](const int32_t& v, const Limits& l) {
                       return v >= 0 &&
                              (l.rosterSize == 0 || static_cast<std::size_t>(v) < l.rosterSize);
                   }},
    Field<std::string>{
        "UserName", &PlayerData::UserName,
        [](const std::string& v, const Limits&) { return v.empty() || IsLeaderboardName(v); }},
    Field<std::string>{"TimeOfLastReward", &PlayerData::TimeOfLastReward,
                       [](const std::string& v, const Limits&) {
                           return v.empty() || ParseRewardTime(v).has_value();
                       }},
    Field<std::vector<std::string>>{"ListUnlockedCharacter", &PlayerData::ListUnlockedCharacter,
                                    ListsAFreeFigure},
    Field<int32_t>{"OnboardingSeen", &PlayerData::OnboardingSeen,
                   [](const int32_t& v, const Limits&) { return (v & ~Onboarding::All) == 0; }},
    Field<int32_t>{"BestScore", &PlayerData::BestScore,
                   [](const int32_t& v, const Limits&) { return v >= 0; }});

template <typename Visit>
void ForEachField(Visit&& visit) {
    std::apply([&visit](const auto&... field) { (visit(field), ...); }, kFields);
}

// Each reader answers false, leaving `out` alone, when the member has another type.
bool ReadValue(const Json& member, int32_t& out) {
    if (member.is_number_integer()) {
        const bool fits =
            member.is_number_unsigned()
                ? member.get<uint64_t>() <= uint64_t{INT32_MAX}
                : member.get<int64_t>() >= INT32_MIN && member.get<int64_t>() <= INT32_MAX;
        if (fits) {
            out = static_cast<int32_t>(member.get<int64_t>());
        }
        return fits;
    }
    if (member.is_number_float()) {
        // Tools that rewrite JSON like to turn 500 into 500.0; a whole number is still one.
        const double number = member.get<double>();
        if (number == std::trunc(number) && number >= INT32_MIN && number <= INT32_MAX) {
            out = static_cast<int32_t>(number);
            return true;
        }
    }
    return false;
}

bool ReadValue(const Json& member, std::string& out) {
    if (!member.is_string()) {
        return false;
    }
    out = member.get<std::string>();
    return true;
}

bool ReadValue(const Json& member, std::vector<std::string>& out) {
    if (!member.is_array() ||
        !std::all_of(member.begin(), member.end(), [](const Json& e) { return e.is_string(); })) {
        return false;
    }
    out = member.get<std::vector<std::string>>();
    return true;
}

std::string Decimal(int32_t value) {
    return std::to_string(value);
}

// Well-formed UTF-8: no stray or missing continuation bytes, overlong forms, surrogates or
// code points past U+10FFFF.
bool IsUtf8(std::string_view text) {
    // Each pass consumes one whole character, so i stands where a lead byte must be. The euro sign
    // E2 82 AC gives extra = 2, both followers lie in 80 to BF, and i moves on by 3.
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
            // E0 followed by less than A0 would be overlong, and ED followed by more than 9F would
            // be a surrogate: ED A0 80 stands for U+D800.
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            // The same idea for four bytes: F0 80 would be overlong, and F4 90 would begin
            // U+110000.
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The character needs extra + 1 bytes. With two bytes left and extra = 2, the test 2 <= 2
        // reports a truncated character before the loop can read past the end.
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
    // The longest value, -2147483648, takes 11 characters, so to_chars has room for every int32_t
    // and its error code needs no test. It writes no terminator, which is why append gets the end
    // pointer.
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
        // Unsigned, because a plain char may be signed: a UTF-8 byte such as C3 would then be
        // negative, count as below 0x20 and be escaped.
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

void AppendValue(std::string& out, int32_t value) {
    AppendNumber(out, value);
}

void AppendValue(std::string& out, const std::string& text) {
    AppendString(out, text);
}

void AppendValue(std::string& out, const std::vector<std::string>& list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendString(out, list[i]);
    }
    out += ']';
}

bool WellFormed(int32_t) {
    return true;
}

bool WellFormed(const std::string& text) {
    return IsUtf8(text);
}

bool WellFormed(const std::vector<std::string>& list) {
    return std::all_of(list.begin(), list.end(), [](const std::string& t) { return IsUtf8(t); });
}

std::string LibraryJson(const PlayerData& playerData) {
    Json json = Json::object();
    ForEachField([&](const auto& field) { json[field.name] = playerData.*field.member; });
    // A user name typed on a phone keyboard is valid UTF-8, but a record must never fail to
    // save because of one bad byte: replace it with U+FFFD instead of throwing.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

bool WritePlayerDataJson(const PlayerData& playerData, std::string& out) {
    bool wellFormed = true;
    ForEachField([&](const auto& field) {
        wellFormed = wellFormed && WellFormed(playerData.*field.member);
    });
    if (!wellFormed) {
        out = LibraryJson(playerData);
        return false;
    }
    // Written by hand into the caller's buffer: the record is saved on every coin collected,
    // and a reused buffer keeps those saves off the heap. The names need no escaping.
    out.clear();
    ForEachField([&](const auto& field) {
        out += out.empty() ? "{\"" : ",\"";
        out += field.name;
        out += "\":";
        AppendValue(out, playerData.*field.member);
    });
    out += '}';
    return true;
}

std::string PlayerDataToJson(const PlayerData& playerData) {
    std::string text;
    WritePlayerDataJson(playerData, text);
    return text;
}

std::optional<PlayerData> PlayerDataFromJson(std::string_view text, std::string* error,
                                             std::vector<std::string_view>* wrongType) {
    Json json;
    const std::string parseError = engine::ParseJsonText(text, json);
    std::string reason;
    if (!parseError.empty()) {
        reason = "the text is not valid JSON (" + parseError + ")";
    } else if (!json.is_object()) {
        reason = "the text is not a JSON object";
    }
    if (!reason.empty()) {
        if (error != nullptr) {
            *error = reason;
        }
        return std::nullopt;
    }
    PlayerData data;
    ForEachField([&](const auto& field) {
        const auto it = json.find(field.name);
        if (it != json.end() && !ReadValue(*it, data.*field.member) && wrongType != nullptr) {
            wrongType->push_back(field.name);
        }
    });
    return data;
}

bool ResetField(PlayerData& data, const PlayerData& firstStart, std::string_view name) {
    bool found = false;
    ForEachField([&](const auto& field) {
        if (field.name == name) {
            data.*field.member = firstStart.*field.member;
            found = true;
        }
    });
    return found;
}

std::vector<std::string_view> ResetOutOfRangeFields(PlayerData& data, const PlayerData& firstStart,
                                                    std::size_t rosterSize,
                                                    int32_t rewardCycleLength) {
    std::vector<std::string_view> reset;
    const Limits limits{firstStart, rosterSize, rewardCycleLength};
    ForEachField([&](const auto& field) {
        if (!field.valid(data.*field.member, limits)) {
            data.*field.member = firstStart.*field.member;
            reset.push_back(field.name);
        }
    });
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
        // A trailing colon makes start equal the text's size, where substr gives an empty part, so
        // "2024:3:7:9:5:30:" is refused. Testing count before parsing keeps parts[6] from being
        // written.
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
    // Hour, minute and second get no lower limit below, because the digit test above already kept
    // out a minus sign.
    const RewardTime time{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
    // Range checks first: chrono's month and day keep only the low bits of a large number.
    if (time.year < 1 || time.year > 9999 || time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > 31 || time.hour > 23 || time.minute > 59 || time.second > 59) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{time.year},
                                           std::chrono::month{static_cast<unsigned>(time.month)},
                                           std::chrono::day{static_cast<unsigned>(time.day)}};
    // Day 31 passes the range test in any month; ok() applies the month's real length, so 31 April
    // ends here.
    if (!date.ok()) {
        return std::nullopt;  // 30 February and the like
    }
    return time;
}

}  // namespace Orvanta
