#include "game/save/PlayerDataHandler.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"

namespace Orvanta {

namespace {

const std::string& Key() {
    static const std::string key(PlayerDataHandler::PLAYER_DATA);
    return key;
}

// Keeps `damaged` as the newest backup. An earlier backup is never overwritten: it moves to
// "<backup key>.<UTC time>" first (with a counter when two land in the same second).
void KeepBackup(engine::Preferences& preferences, const std::string& damaged) {
    const std::string newest(PlayerDataHandler::PLAYER_DATA_CORRUPT);
    // The earlier backup is moved before `newest` is written over. If its stamped key is taken,
    // the loop tries "-2", then "-3", until it finds a free one.
    if (const std::optional<std::string> earlier = preferences.GetString(newest)) {
        const std::string stamped = newest + "." + engine::Paths::UtcStamp();
        std::string key = stamped;
        for (int n = 2; preferences.HasKey(key); ++n) {
            key = stamped + "-" + std::to_string(n);
        }
        preferences.SetString(key, *earlier);
    }
    preferences.SetString(newest, damaged);
}

// A stored text is judged again when the first-start values or the reward cycle become known
// after it was read; what was said of it then is not said twice.
void WarnOnce(const std::string& text, std::string_view field, const char* problem) {
    static std::string judgedText;
    static std::vector<std::string> said;
    if (text != judgedText) {
        judgedText = text;
        said.clear();
    }
    std::string line = std::string(field) + problem;
    if (std::find(said.begin(), said.end(), line) != said.end()) {
        return;
    }
    engine::Log::Warning("saved player record: " + line);
    said.push_back(std::move(line));
}

}  // namespace

const PlayerData* PlayerDataHandler::ReadStored() {
    engine::Preferences& preferences = engine::Preferences::Instance();
    if (recordRevision == preferences.Revision()) {
        return recordStored ? &record : nullptr;
    }
    const std::string* text = preferences.Find(Key());
    std::string reason;
    std::vector<std::string_view> wrongType;
    std::optional<PlayerData> data;
    if (text) {
        data = PlayerDataFromJson(*text, &reason, &wrongType);
        if (!data) {
            // A damaged record must neither crash the game nor vanish: keep its text for
            // whoever wants to rescue it and carry on as on a first start, which builds a
            // fresh record.
            const std::string damaged = *text;
            KeepBackup(preferences, damaged);
            preferences.DeleteKey(Key());
            engine::Log::Error("saved player record unreadable (" + reason + "); moved it to " +
                               std::string(PLAYER_DATA_CORRUPT) +
                               " and starting with a new record");
            reportedMissing = true;  // this line already says what happens next
        }
    }
    if (data) {
        for (std::string_view field : wrongType) {
            ResetField(*data, firstStart, field);
            WarnOnce(*text, field, " is of the wrong type; reading it as on a first start");
        }
        for (std::string_view field :
             ResetOutOfRangeFields(*data, firstStart, rosterSize, rewardCycleLength)) {
            WarnOnce(*text, field, " is out of range; reading it as on a first start");
        }
    }
    recordStored = data.has_value();
    if (data) {
        record = std::move(*data);
    }
    recordRevision = preferences.Revision();
    return recordStored ? &record : nullptr;
}

const PlayerData* PlayerDataHandler::ReadRequired() {
    const PlayerData* data = ReadStored();
    if (!data && !reportedMissing) {
        reportedMissing = true;
        engine::Log::Error(
            "no saved player record under " + Key() +
            " (the home scene creates it on the first start); using the defaults of a new "
            "record and not saving changes until it exists");
    }
    return data;
}

const PlayerData& PlayerDataHandler::Current() {
    static const PlayerData defaults;
    const PlayerData* data = ReadRequired();
    return data ? *data : defaults;
}

PlayerData* PlayerDataHandler::Editable() {
    // Writing a record of defaults would make HasData() true and skip the first-start step
    // that unlocks the free characters and grants the initial coins.
    return ReadRequired() ? &record : nullptr;
}

// Besides answering, refreshes the two cached numbers from the record. Unlike ReadRequired, it
// does not report a missing record as an error.
bool PlayerDataHandler::HasData() {
    const PlayerData* data = ReadStored();
    if (!data) {
        return false;
    }
    CurrentTotalCoin = data->TotalCoins;
    CurrentRewardIndex = data->CurrentRewardIndex;
    return true;
}

void PlayerDataHandler::SaveData(const PlayerData& playerData) {
    // One buffer for every save: a save comes with each coin collected, and the text it
    // needs is the same size each time.
    static std::string text;
    const bool exact = WritePlayerDataJson(playerData, text);
    engine::Preferences& preferences = engine::Preferences::Instance();
    // Must come before the revision is taken below: the remembered number then includes this
    // write, and the next read can use `record` without parsing.
    preferences.SetString(Key(), text);
    if (&playerData != &record) {
        record = playerData;
    }
    recordStored = true;
    // With replaced bytes the stored text no longer says what `record` does: read it back.
    recordRevision = exact ? std::optional<uint64_t>(preferences.Revision()) : std::nullopt;
    CurrentTotalCoin = playerData.TotalCoins;
    CurrentRewardIndex = playerData.CurrentRewardIndex;
    reportedMissing = false;
}

namespace {

PlayerData FirstRecord(int32_t initialCoins, const std::vector<RosterCharacter>& roster) {
    PlayerData data;
    data.TotalCoins = initialCoins;
    for (const RosterCharacter& character : roster) {
        if (character.characterPrice == 0) {
            data.SelectedCharacterIndex = character.sequenceNumber;
            data.ListUnlockedCharacter.push_back(character.characterName);
        }
    }
    return data;
}

}  // namespace

void PlayerDataHandler::SetFirstStartValues(int32_t initialCoins,
                                            const std::vector<RosterCharacter>& roster) {
    PlayerData values = FirstRecord(initialCoins, roster);
    // The size is compared too, since a roster that gains a priced character gives the same values
    // but a wider index range.
    if (values == firstStart && roster.size() == rosterSize) {
        return;
    }
    firstStart = std::move(values);
    rosterSize = roster.size();
    recordRevision.reset();  // a record read before is judged again
}

void PlayerDataHandler::SetRewardCycleLength(int32_t days) {
    if (days != rewardCycleLength) {
        rewardCycleLength = days;
        recordRevision.reset();  // a record read before is judged again
    }
}

PlayerData PlayerDataHandler::CreateFirstRecord(int32_t initialCoins,
                                                const std::vector<RosterCharacter>& roster) {
    SetFirstStartValues(initialCoins, roster);
    PlayerData data = firstStart;
    SaveData(data);
    return data;
}

int32_t PlayerDataHandler::GetCurrentLevel() {
    return Current().CurrentLevel;
}

void PlayerDataHandler::UpdateCurrentLevel(int32_t newLevel) {
    Change([&](PlayerData& data) { data.CurrentLevel = newLevel; });
}

std::string PlayerDataHandler::GetUserName() {
    return Current().UserName;
}

void PlayerDataHandler::UpdateUserName(const std::string& userName) {
    Change([&](PlayerData& data) { data.UserName = userName; });
}

int32_t PlayerDataHandler::GetTotalCoin() {
    // Negative means not loaded yet; 0 is a real amount. Once filled, the cache answers without a
    // look at the preferences, and HasData and SaveData refresh it.
    if (CurrentTotalCoin < 0) {
        if (const PlayerData* data = ReadRequired()) {
            CurrentTotalCoin = data->TotalCoins;
        } else {
            return PlayerData{}.TotalCoins;  // nothing to cache without a record
        }
    }
    return CurrentTotalCoin;
}

void PlayerDataHandler::UpdateTotalCoin(int32_t newCoin) {
    Change([&](PlayerData& data) { data.TotalCoins = newCoin; });
}

bool PlayerDataHandler::IsSoundOff() {
    return Current().SoundState == 0;
}

void PlayerDataHandler::UpdateSoundState(bool muted) {
    Change([&](PlayerData& data) { data.SoundState = muted ? 0 : 1; });
}

bool PlayerDataHandler::IsMusicOff() {
    return Current().MusicState == 0;
}

void PlayerDataHandler::UpdateMusicState(bool muted) {
    Change([&](PlayerData& data) { data.MusicState = muted ? 0 : 1; });
}

int32_t PlayerDataHandler::GetSelectedCharacterIndex() {
    return Current().SelectedCharacterIndex;
}

void PlayerDataHandler::UpdateSelectedCharacterIndex(int32_t newIndex) {
    Change([&](PlayerData& data) { data.SelectedCharacterIndex = newIndex; });
}

int32_t PlayerDataHandler::GetCurrentRewardIndex() {
    if (CurrentRewardIndex < 0) {
        if (const PlayerData* data = ReadRequired()) {
            CurrentRewardIndex = data->CurrentRewardIndex;
        } else {
            return PlayerData{}.CurrentRewardIndex;
        }
    }
    return CurrentRewardIndex;
}

void PlayerDataHandler::UpdateCurrentRewardIndex(int32_t newIndex) {
    // SaveData sets the cache to the stored field, which is newIndex.
    Change([&](PlayerData& data) { data.CurrentRewardIndex = newIndex; });
}

std::string PlayerDataHandler::GetTimeOfLastReward() {
    // HasData goes first because Current alone would report a missing record as an error, and here
    // an empty text is a normal answer.
    if (!HasData()) {
        return {};
    }
    return Current().TimeOfLastReward;
}

void PlayerDataHandler::UpdateTimeOfLastReward(const std::string& timeOfLastReward) {
    Change([&](PlayerData& data) { data.TimeOfLastReward = timeOfLastReward; });
}

bool PlayerDataHandler::IsWatchedTutorial() {
    return Current().WatchedTutorial == 1;
}

void PlayerDataHandler::UpdateWatchedTutorial() {
    Change([](PlayerData& data) { data.WatchedTutorial = 1; });
}

bool PlayerDataHandler::IsOnboardingSeen(int32_t hint) {
    return (Current().OnboardingSeen & hint) == hint;
}

void PlayerDataHandler::UpdateOnboardingSeen(int32_t hint) {
    if (IsOnboardingSeen(hint)) {
        return;
    }
    Change([&](PlayerData& data) { data.OnboardingSeen |= hint & Onboarding::All; });
}

int32_t PlayerDataHandler::GetBestScore() {
    return Current().BestScore;
}

void PlayerDataHandler::UpdateBestScore(int32_t score) {
    if (score <= GetBestScore()) {
        return;
    }
    Change([&](PlayerData& data) { data.BestScore = score; });
}

bool PlayerDataHandler::IsUnlockedCharacter(const std::string& characterName) {
    const std::vector<std::string>& list = Current().ListUnlockedCharacter;
    return std::find(list.begin(), list.end(), characterName) != list.end();
}

void PlayerDataHandler::UpdateUnlockedCharacter(const std::string& characterName) {
    Change([&](PlayerData& data) {
        auto& list = data.ListUnlockedCharacter;
        if (std::find(list.begin(), list.end(), characterName) == list.end()) {
            list.push_back(characterName);
        }
    });
}

void PlayerDataHandler::ResetCachesForTesting() {
    recordRevision.reset();
    CurrentTotalCoin = -1;
    CurrentRewardIndex = -1;
    reportedMissing = false;
    firstStart = PlayerData{};
    rosterSize = 0;
    rewardCycleLength = 0;
}

}  // namespace Orvanta
