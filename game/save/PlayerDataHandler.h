#pragma once
// The one owner of the saved player record under the preference key "ORVANTA_PLAYER_DATA":
// one read and one write per field, and Change() for a player action that changes several
// fields at once (a daily claim, an unlock): every write stores the whole record in one
// transaction, so a kill between two writes never leaves half an action stored. Every write is
// read-modify-write of the whole record, so two updaters in a row never lose each other's
// change. The record is parsed again whenever the
// preference store has changed since it was last read or written (by anyone), so a read sees
// exactly what is stored without parsing the text on every call. The coin total and the reward
// index are also cached on their own, loaded once.
//
// A stored record that cannot be read (not a JSON object) is moved aside to
// "ORVANTA_PLAYER_DATA.corrupt" with one logged error, and the game carries on as on a first
// start. A field of the wrong type (500.5 coins, a number for a text) or whose value the game
// cannot mean (a level of 0, negative coins) reads as its
// first-start value with one warning naming it; the rest is kept. Reads when no
// record exists (a breach of the first-start rule) answer the defaults of a new record and log one
// error; updaters then change nothing, so the home scene's first-start path still builds the real
// first record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/save/PlayerData.h"

namespace Orvanta {

/// One roster entry as the first record sees it (the character's name, price and sequence
/// number).
struct RosterCharacter {
    std::string characterName;
    int32_t characterPrice = 0;
    int32_t sequenceNumber = 0;
};

class PlayerDataHandler {
public:
    PlayerDataHandler() = delete;

    /// The preference key of the record.
    static constexpr std::string_view PLAYER_DATA = "ORVANTA_PLAYER_DATA";
    /// Where an unreadable record's text is kept for a developer to look at; an earlier one
    /// there moves to "ORVANTA_PLAYER_DATA.corrupt.<UTC time>" first.
    static constexpr std::string_view PLAYER_DATA_CORRUPT = "ORVANTA_PLAYER_DATA.corrupt";

    /// False when no readable record is stored; otherwise loads both caches and answers true.
    static bool HasData();
    /// Stores the record as compact JSON and sets both caches from it.
    static void SaveData(const PlayerData& playerData);

    /// First start: a new record with `initialCoins` coins in which every free
    /// roster entry (price 0) is unlocked in roster order and the last free one is selected by
    /// its sequence number; saved, and returned.
    static PlayerData CreateFirstRecord(int32_t initialCoins,
                                        const std::vector<RosterCharacter>& roster);
    /// The record a first start would make, without saving it; out-of-range fields of a stored
    /// record read as its values. Set at every start, before the record is first read.
    static void SetFirstStartValues(int32_t initialCoins,
                                    const std::vector<RosterCharacter>& roster);

    /// The days of the daily reward cycle: a stored day beyond them reads as out of range.
    static void SetRewardCycleLength(int32_t days);

    static int32_t GetCurrentLevel();
    static void UpdateCurrentLevel(int32_t newLevel);
    static std::string GetUserName();
    static void UpdateUserName(const std::string& userName);
    /// Served from the cache once loaded.
    static int32_t GetTotalCoin();
    static void UpdateTotalCoin(int32_t newCoin);
    /// True only when SoundState is 0.
    static bool IsSoundOff();
    static void UpdateSoundState(bool muted);
    /// True only when MusicState is 0.
    static bool IsMusicOff();
    static void UpdateMusicState(bool muted);
    static int32_t GetSelectedCharacterIndex();
    static void UpdateSelectedCharacterIndex(int32_t newIndex);
    /// Served from the cache once loaded.
    static int32_t GetCurrentRewardIndex();
    static void UpdateCurrentRewardIndex(int32_t newIndex);
    /// "" when no record exists; the reward-time text otherwise.
    static std::string GetTimeOfLastReward();
    static void UpdateTimeOfLastReward(const std::string& timeOfLastReward);
    /// True only when WatchedTutorial is exactly 1.
    static bool IsWatchedTutorial();
    static void UpdateWatchedTutorial();
    /// True when every bit of `hint` (Onboarding::...) is in OnboardingSeen.
    static bool IsOnboardingSeen(int32_t hint);
    /// Adds the bits of `hint` to OnboardingSeen; saves only when that changes the record.
    static void UpdateOnboardingSeen(int32_t hint);
    static int32_t GetBestScore();
    /// Keeps `score` as the best when it beats the stored one; saves only then.
    static void UpdateBestScore(int32_t score);
    /// Exact, case-sensitive match in ListUnlockedCharacter.
    static bool IsUnlockedCharacter(const std::string& characterName);
    /// Appends the name unless present; saves in either case.
    static void UpdateUnlockedCharacter(const std::string& characterName);

    /// One player action: `change` edits the record and the whole of it is stored in one
    /// write. Nothing happens without a record (see the first-start rule above).
    template <typename Edit>
    static void Change(Edit change) {
        if (PlayerData* data = Editable()) {
            change(*data);
            SaveData(*data);
        }
    }

    /// Both caches back to -1 ("not loaded"), the missing-record notice re-armed and the
    /// first-start values forgotten, as at process start. For tests that switch preference
    /// stores.
    static void ResetCachesForTesting();

private:
    /// The stored record, or nullptr (absent, or unreadable and moved aside).
    static const PlayerData* ReadStored();
    /// The stored record, or nullptr with one logged error when absent.
    static const PlayerData* ReadRequired();
    /// The stored record, or the defaults of a new record when absent (logged once).
    static const PlayerData& Current();
    /// The record to change in place, or nullptr (logged once) when none is stored.
    static PlayerData* Editable();

    static inline int32_t CurrentTotalCoin = -1;    // cache of TotalCoins; negative = not loaded
    static inline int32_t CurrentRewardIndex = -1;  // cache of CurrentRewardIndex
    static inline bool reportedMissing = false;     // the missing-record error was logged
    static inline PlayerData record;                // the record as last read or written
    static inline bool recordStored = false;        // whether a record was stored then
    static inline std::optional<uint64_t> recordRevision;  // the store's revision at that time
    static inline PlayerData firstStart;                   // what a first start would make
    static inline std::size_t rosterSize = 0;              // figures in the roster; 0 = unknown
    static inline int32_t rewardCycleLength = 0;           // days of the cycle; 0 = unknown
};

}  // namespace Orvanta
