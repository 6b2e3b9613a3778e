// The game binary played by its bot over one data folder three times, the way a tester checks
// the daily reward without touching the machine's clock: a fresh start claims day 1 and buys a
// figure, a run a day and an hour later (ORVANTA_CLOCK_OFFSET=90000) claims day 2, and a run
// with the clock set a day back claims nothing. After each run the saved record agrees with the
// report. Bad roster or reward data stops the game with one message naming the file, the field
// and the rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Device.h"
#include "engine/platform/Preferences.h"
#include "game/economy/DailyRewardManager.h"
#include "tests/support/GameProcess.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const fs::path kGame = fs::path(ORVANTA_BINARY_DIR) / "app" / "orvanta";
using orvanta_test::GameRun;
const fs::path kData = ORVANTA_DATA_SOURCE_DIR;

// One run of the game over `dataDir`, with `environment` in front of the command.
GameRun Play(const fs::path& dataDir, const std::string& arguments,
             const std::string& environment = "") {
    return orvanta_test::RunGame(dataDir, arguments, environment);
}

// The saved record the runs left in `dataDir`.
Json StoredRecord(const fs::path& dataDir) {
    engine::Preferences::Reopen((dataDir / "preferences.db").string());
    const std::string text =
        engine::Preferences::Instance().GetString("ORVANTA_PLAYER_DATA", std::string("null"));
    engine::Preferences::Reopen(":memory:");
    return Json::parse(text, nullptr, false);
}

std::vector<std::string> RosterNames() {
    std::vector<std::string> names;
    const Json services = Json::parse(orvanta_test::ReadFile(kData / "config" / "services.json"));
    for (const Json& entry : services["characterContainer"]["characterInforControllers"]) {
        names.push_back(entry["characterName"]);
    }
    return names;
}

// Checks the record against the report and what the runs so far claimed and unlocked.
void ExpectRecordAgrees(const fs::path& dataDir, const Json& report, int rewardIndex,
                        std::int64_t clockOffset, const std::vector<std::string>& unlocked) {
    const Json record = StoredRecord(dataDir);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["TotalCoins"], report["totalCoins"]);
    EXPECT_EQ(record["CurrentLevel"], report["savedLevel"]);
    EXPECT_EQ(record["CurrentRewardIndex"], rewardIndex);
    // The last claim was made at the run's clock: the machine's moved by the offset.
    const auto claimed =
        Orvanta::DailyRewardManager::ParseRewardTime(record["TimeOfLastReward"].get<std::string>());
    ASSERT_TRUE(claimed.has_value()) << record["TimeOfLastReward"];
    const std::int64_t since = engine::LocalDateTime::SecondsBetween(
        *claimed, engine::Device::Now().AddSeconds(clockOffset));
    EXPECT_GE(since, 0);
    EXPECT_LT(since, 600);
    std::vector<std::string> expected{"Chick", "Fox"};  // the free figures
    expected.insert(expected.end(), unlocked.begin(), unlocked.end());
    EXPECT_EQ(record["ListUnlockedCharacter"].get<std::vector<std::string>>(), expected);
    const std::vector<std::string> roster = RosterNames();
    const auto selected = std::find(roster.begin(), roster.end(), expected.back()) - roster.begin();
    EXPECT_EQ(record["SelectedCharacterIndex"], selected) << "the last figure bought is played";
}

TEST(DailyRewardRunTest, ADayLaterTheNextDayIsClaimedAndWithTheClockSetBackNothingIs) {
    ASSERT_TRUE(fs::exists(kGame)) << kGame;
    const fs::path dir = orvanta_test::MakeTempDir("orvanta-e2e-daily");

    const GameRun first = Play(dir, "--autoplay --levels 5 --seed 3");
    ASSERT_EQ(first.status, 0) << first.errors;
    std::vector<std::string> keys;
    for (const auto& [key, value] : first.report.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "seed", "bot", "startupMs", "levels", "savedLevel", "totalCoins",
                        "dailyClaims", "unlocked", "frameCpuUs", "frameWorkUs", "worstFrameMs",
                        "heapAllocationsPerFrameAfterWarmup", "heapAllocationsAfterWarmup"}));
    EXPECT_EQ(first.report["dailyClaims"], Json::parse(R"([{"day":1,"coins":5}])"));
    std::vector<std::string> unlocked = first.report["unlocked"];
    ASSERT_FALSE(unlocked.empty());
    ExpectRecordAgrees(dir, first.report, 1, 0, unlocked);

    const GameRun second =
        Play(dir, "--autoplay --levels 2 --seed 4", "ORVANTA_CLOCK_OFFSET=90000");
    ASSERT_EQ(second.status, 0) << second.errors;
    EXPECT_EQ(second.report["dailyClaims"], Json::parse(R"([{"day":2,"coins":10}])"));
    for (const Json& name : second.report["unlocked"]) {
        unlocked.push_back(name);
    }
    ExpectRecordAgrees(dir, second.report, 2, 90000, unlocked);

    const GameRun third =
        Play(dir, "--autoplay --levels 1 --seed 5", "ORVANTA_CLOCK_OFFSET=-86400");
    ASSERT_EQ(third.status, 0) << third.errors;
    EXPECT_EQ(third.report["dailyClaims"], Json::array());
    for (const Json& name : third.report["unlocked"]) {
        unlocked.push_back(name);
    }
    // The claim of the second run still stands, a day and an hour ahead of this clock.
    ExpectRecordAgrees(dir, third.report, 2, 90000, unlocked);

    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(DailyRewardRunTest, BadRosterOrRewardDataStopsTheGameWithOneMessage) {
    struct Case {
        const char* file;
        std::function<void(Json&)> edit;
        std::string message;
    };
    const auto roster = [](Json& j) -> Json& {
        return j["characterContainer"]["characterInforControllers"];
    };
    const auto days = [](Json& j) -> Json& {
        return j["dailyRewardManager"]["dailyRewardConfigurations"];
    };
    const std::vector<Case> cases{
        {"services.json", [&](Json& j) { roster(j)[2]["characterPrice"] = -5; },
         "config/services.json: characterContainer.characterInforControllers[2].characterPrice: "
         "must be from 0 to 1000000000 (got -5)"},
        {"services.json", [&](Json& j) { roster(j)[3]["characterName"] = "Cat"; },
         "config/services.json: characterContainer.characterInforControllers[3].characterName: "
         "must be unique ('Cat' is used twice); it is the saved key"},
        {"dailyreward.json", [&](Json& j) { days(j) = Json::array(); },
         "config/dailyreward.json: dailyRewardManager.dailyRewardConfigurations: must hold at "
         "least one day"},
        {"dailyreward.json", [&](Json& j) { days(j)[3]["coinAmount"] = -1; },
         "config/dailyreward.json: dailyRewardManager.dailyRewardConfigurations[3].coinAmount: "
         "must be from 0 to 1000000 (got -1)"},
        {"dailyreward.json", [&](Json& j) { days(j)[1]["dayType"] = "DAY_3"; },
         "config/dailyreward.json: dailyRewardManager.dailyRewardConfigurations[1].dayType: must "
         "be DAY_2: the days run in order from DAY_1 (got DAY_3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const fs::path assets = orvanta_test::MakeTempDir("orvanta-e2e-assets");
        fs::copy(kData, assets, fs::copy_options::recursive);
        const fs::path file = assets / "config" / c.file;
        Json json = Json::parse(orvanta_test::ReadFile(file));
        c.edit(json);
        std::ofstream(file) << json.dump(2);
        const fs::path dir = orvanta_test::MakeTempDir("orvanta-e2e-data");
        const GameRun run =
            Play(dir, "--autoplay --seed 1", "ORVANTA_ASSETS_DIR='" + assets.string() + "'");
        EXPECT_EQ(run.status, 1);
        const std::size_t at = run.errors.find(c.message);
        EXPECT_NE(at, std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find(c.message, at + 1), std::string::npos) << "said once";
        EXPECT_TRUE(run.report.is_null()) << "no level was played";
        std::error_code ec;
        fs::remove_all(assets, ec);
        fs::remove_all(dir, ec);
    }
}

}  // namespace
