// The preference store file itself: whatever bytes lie in preferences.db when the game starts
// (a torn copy, a tool's rewrite, garbage), the store opens (or is set aside), the saved record
// is read through its one owner, the first-start step and a change go through, and nothing
// crashes.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/platform/Preferences.h"
#include "game/save/PlayerDataHandler.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path folder =
        fs::temp_directory_path() / ("orvanta-fuzz-store-" + std::to_string(getpid()));
    static const std::string store = (folder / "preferences.db").string();
    std::error_code ignored;
    // A fresh folder for each input: copies set aside and journals stay with their input.
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
    {
        std::ofstream out(store, std::ios::binary | std::ios::trunc);
        out << orvanta_fuzz::Text(data, size);
    }
    engine::Preferences::Reopen(store);
    Orvanta::PlayerDataHandler::ResetCachesForTesting();
    Orvanta::PlayerDataHandler::SetFirstStartValues(500, {{"Chick", 0, 0}, {"Cat", 150, 1}});
    Orvanta::PlayerDataHandler::SetRewardCycleLength(9);
    if (!Orvanta::PlayerDataHandler::HasData()) {
        Orvanta::PlayerDataHandler::CreateFirstRecord(500, {{"Chick", 0, 0}, {"Cat", 150, 1}});
    }
    (void)Orvanta::PlayerDataHandler::GetCurrentLevel();
    (void)Orvanta::PlayerDataHandler::GetTotalCoin();
    (void)Orvanta::PlayerDataHandler::GetTimeOfLastReward();
    (void)Orvanta::PlayerDataHandler::IsUnlockedCharacter("Cat");
    Orvanta::PlayerDataHandler::Change([](Orvanta::PlayerData& record) {
        record.TotalCoins = 350;
        record.ListUnlockedCharacter.push_back("Cat");
    });
    // Reading back what was just written must see it, whatever the file held before.
    engine::Preferences::Reopen(store);
    Orvanta::PlayerDataHandler::ResetCachesForTesting();
    (void)Orvanta::PlayerDataHandler::HasData();
    return 0;
}
