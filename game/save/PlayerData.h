#pragma once
// The saved player record and its stored JSON text, plus the reward-time text
// form of TimeOfLastReward ("2024:3:7:9:5:30").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvanta {

/// Everything the game remembers between runs. The field order is the stored member order, and
/// the initial values are a new record's. A new field is declared here and gets its one line
/// in the field table of PlayerData.cpp (its stored name and the values it may take); writing,
/// reading and mending the record all go through that table.
struct PlayerData {
    int32_t SoundState = 1;              // 1 = sound effects on, 0 = off (other values: on)
    int32_t MusicState = 1;              // 1 = music on, 0 = off (other values: on)
    int32_t CurrentLevel = 1;            // the level played next, from 1
    int32_t TotalCoins = 500;            // coins owned
    int32_t WatchedTutorial = 0;         // only exactly 1 counts as watched
    int32_t CurrentRewardIndex = 0;      // daily rewards claimed in this cycle
    int32_t SelectedCharacterIndex = 0;  // roster index of the played character
    std::string UserName;                // leaderboard name; empty = none chosen
    std::string TimeOfLastReward;        // reward-time text; empty = never claimed
    std::vector<std::string> ListUnlockedCharacter;  // CharacterName, in unlock order
    int32_t OnboardingSeen = 0;  // Onboarding bits of the hints already shown; 0 = none yet
    int32_t BestScore = 0;       // the most points a level has ended with; 0 = none yet

    bool operator==(const PlayerData&) const = default;
};

/// The onboarding hints a player meets once, one bit each in PlayerData::OnboardingSeen.
namespace Onboarding {
inline constexpr int32_t Steer = 1 << 0;       // the ghost finger that drags on the first bounces
inline constexpr int32_t Multiplier = 1 << 1;  // the call-out of the first × tile
inline constexpr int32_t Divider = 1 << 2;     // the first ÷ tile
inline constexpr int32_t Reverse = 1 << 3;     // the first Reverse tile
inline constexpr int32_t Spike = 1 << 4;       // the first of each obstacle kind
inline constexpr int32_t Fire = 1 << 5;
inline constexpr int32_t Ice = 1 << 6;
inline constexpr int32_t Saw = 1 << 7;
inline constexpr int32_t ShotCard = 1 << 8;  // the pointer at the shot cards of the upgrade panel
inline constexpr int32_t All = (1 << 9) - 1;
}  // namespace Onboarding

/// The stored text: one compact JSON object with the fields in declaration order and nothing
/// else. Invalid UTF-8 in a text is written as U+FFFD instead of failing.
std::string PlayerDataToJson(const PlayerData& playerData);
/// The same text written into `out`, reusing its storage. True when the text holds the fields
/// exactly as given; false when some invalid UTF-8 had to be replaced.
bool WritePlayerDataJson(const PlayerData& playerData, std::string& out);

/// Parses stored text. A missing member keeps the new-record default and unknown members are
/// ignored; a whole number may be written as a decimal (500.0). A member of the wrong type
/// (a string for a number, 500.5, an integer outside 32 bits) also keeps the default, and its
/// name is added to `wrongType` when that is given: one bad field never costs the others.
/// Only text that is not a JSON object, or nested too deep, gives nothing, with the reason in
/// `error` when it is given.
std::optional<PlayerData> PlayerDataFromJson(std::string_view text, std::string* error = nullptr,
                                             std::vector<std::string_view>* wrongType = nullptr);

/// Sets the field stored under `name` back to the value `firstStart` has; false when no field
/// has that name.
bool ResetField(PlayerData& data, const PlayerData& firstStart, std::string_view name);

/// Puts every field whose value the game cannot mean (a level below 1, negative coins, a switch
/// other than 0 or 1, a name that fails the form, a reward time that does not read, a
/// selected index outside the roster, a reward day outside the cycle, an unlocked list without any
/// of the free figures, a selected figure that is not unlocked, onboarding bits that name
/// no hint, a negative best score) back to the value `firstStart` has,
/// and answers the names of the fields it changed. The free figures are the ones unlocked in
/// `firstStart`; `roster` holds the figures' names by index, empty when the roster is unknown. A
/// reward index beyond `rewardCycleLength` days (0: the cycle is unknown) is out of range too; the
/// length itself means the cycle is finished.
std::vector<std::string_view> ResetOutOfRangeFields(PlayerData& data, const PlayerData& firstStart,
                                                    std::size_t rosterSize,
                                                    int32_t rewardCycleLength = 0);

/// A local date and time as the six integers of the reward-time text form.
struct RewardTime {
    int32_t year = 1;
    int32_t month = 1;   // 1–12
    int32_t day = 1;     // 1–31
    int32_t hour = 0;    // 0–23
    int32_t minute = 0;  // 0–59
    int32_t second = 0;  // 0–59

    bool operator==(const RewardTime&) const = default;
};

/// "year:month:day:hour:minute:second" in plain decimal without leading zeros:
/// 2025, 1, 1, 0, 0, 5 → "2025:1:1:0:0:5".
std::string FormatRewardTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                             int32_t second);
std::string FormatRewardTime(const RewardTime& time);

/// Reads the text back: exactly six ":"-separated decimal integers forming a real date
/// (year 1–9999) and time of day. Leading zeros are accepted. Anything else gives nothing.
std::optional<RewardTime> ParseRewardTime(std::string_view text);

}  // namespace Orvanta
