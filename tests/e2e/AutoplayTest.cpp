// The game binary played by its bot from a fresh data folder, as CI and a designer run it:
// three levels in a row are mostly won and the saved level follows the wins, a seed replays to
// the same report, walls that cannot be shot down end in a crash, a death without an
// advertisement to watch ends the level, and bad designer data stops the game with one message
// naming the file, the field and the rule.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/bot/RunReport.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const fs::path kGame = fs::path(ORVANTA_BINARY_DIR) / "app" / "orvanta";
// The wallet of a first start, from the shipped services data.
constexpr int kInitialCoins = 500;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One run of the game in its own fresh data folder; the exit status, the report and stderr.
struct GameRun {
    int status = -1;
    Json report;
    std::string errors;
};

GameRun Play(const std::string& arguments, const std::string& environment = "") {
    const fs::path dir = orvanta_test::MakeTempDir("orvanta-e2e");
    const fs::path report = dir / "report.json";
    const fs::path errors = dir / "stderr.txt";
    const std::string command = "ORVANTA_DATA_DIR='" + dir.string() + "' " + environment + " '" +
                                kGame.string() + "' --headless " + arguments + " --report '" +
                                report.string() + "' 2> '" + errors.string() + "'";
    GameRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (fs::exists(report)) {
        run.report = Json::parse(Read(report), nullptr, false);
    }
    run.errors = Read(errors);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return run;
}

std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) {
        keys.push_back(key);
    }
    return keys;
}

// A windowed run also says how long the frames took as the player saw them, beside their cost.
TEST(AutoplayTest, AWindowedReportShowsWallTimesBesideCpuCosts) {
    Orvanta::RunReport report;
    report.frameWallMs = Orvanta::FrameWallMs{16.6674, 18.25, 31.5};
    const Json r = Json::parse(report.ToJson());
    EXPECT_EQ(Keys(r), (std::vector<std::string>{"seed", "startupMs", "levels", "savedLevel",
                                                 "totalCoins", "frameCpuUs", "frameWallMs",
                                                 "heapAllocationsPerFrameAfterWarmup"}));
    EXPECT_EQ(r["frameWallMs"], Json::parse(R"({"mean":16.667,"p99":18.25,"max":31.5})"));
}

TEST(AutoplayTest, FromTheHomeScreenTheBotPlaysThreeLevelsAndBanksWhatItCollected) {
    ASSERT_TRUE(fs::exists(kGame)) << kGame;
    int mostlyWon = 0;
    int reachedTankFirst = 0;
    for (int seed = 1; seed <= 10; ++seed) {
        const GameRun run = Play("--autoplay --levels 3 --seed " + std::to_string(seed));
        ASSERT_EQ(run.status, 0) << "seed " << seed << "\n" << run.errors;
        const Json& r = run.report;
        ASSERT_TRUE(r.is_object()) << "seed " << seed;
        EXPECT_EQ(Keys(r), (std::vector<std::string>{"seed", "startupMs", "levels", "savedLevel",
                                                     "totalCoins", "frameCpuUs",
                                                     "heapAllocationsPerFrameAfterWarmup"}));
        EXPECT_EQ(r["seed"], seed);
        // The run began by pressing play on the home screen.
        EXPECT_GT(r["startupMs"].get<int>(), 0);
        EXPECT_EQ(Keys(r["frameCpuUs"]), (std::vector<std::string>{"mean", "p99", "max"}));
        ASSERT_EQ(r["levels"].size(), 3u) << "seed " << seed;
        reachedTankFirst += r["levels"][0]["reachedTank"].get<bool>() ? 1 : 0;
        int completed = 0;
        int expectedLevel = 1;
        int banked = 0;
        for (const Json& level : r["levels"]) {
            EXPECT_EQ(Keys(level),
                      (std::vector<std::string>{"level", "result", "reachedTank", "points",
                                                "platforms", "frames", "coinsCollected", "revived",
                                                "deaths", "coinsBanked"}));
            // Every end screen's claim banks exactly what the level collected.
            EXPECT_EQ(level["coinsBanked"], level["coinsCollected"]) << "seed " << seed;
            banked += level["coinsBanked"].get<int>();
            // A lost level is played again; a won one moves on.
            EXPECT_EQ(level["level"], expectedLevel) << "seed " << seed;
            if (level["result"] == "completed") {
                ++completed;
                ++expectedLevel;
                EXPECT_TRUE(level["reachedTank"].get<bool>());
                EXPECT_GE(level["platforms"].get<int>(), 10);
                EXPECT_GE(level["coinsCollected"].get<int>(), 0);
            } else {
                EXPECT_EQ(level["result"], "failed") << "seed " << seed;
                // Lost on the run by a death, or in the tank phase by a crash.
                EXPECT_NE(level["reachedTank"].get<bool>(), level["deaths"].size() == 1u)
                    << "seed " << seed;
            }
        }
        EXPECT_EQ(r["savedLevel"], 1 + completed) << "seed " << seed;
        EXPECT_EQ(r["totalCoins"], kInitialCoins + banked) << "seed " << seed;
        if (completed >= 2) {
            ++mostlyWon;
        }
    }
    EXPECT_GE(mostlyWon, 8);
    EXPECT_GE(reachedTankFirst, 9);
}

// A copy of the designer data with `edit` applied to ingame.json; removed with the fixture.
class DesignerCopy : public ::testing::Test {
protected:
    void Edit(const std::function<void(Json&)>& edit) {
        fs::copy(ORVANTA_DATA_SOURCE_DIR, assets, fs::copy_options::recursive);
        Json ingame = Json::parse(Read(assets / "config" / "ingame.json"));
        edit(ingame);
        std::ofstream(assets / "config" / "ingame.json") << ingame.dump(2);
    }
    std::string Environment() const { return "ORVANTA_ASSETS_DIR='" + assets.string() + "'"; }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(assets, ec);
    }
    const fs::path assets = orvanta_test::MakeTempDir("orvanta-e2e-assets");
};

TEST_F(DesignerCopy, WallsThatCannotBeShotDownEndTheLevelInACrash) {
    Edit([](Json& ingame) {
        for (Json& band : ingame["ingameManager"]["listLevelConfiguration"]) {
            band["minWallHealthAmount"] = 1000000;
            band["maxWallHealthAmount"] = 1000001;
        }
    });
    const GameRun run = Play("--autoplay --seed 3", Environment());
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.report["levels"].size(), 1u);
    const Json& level = run.report["levels"][0];
    EXPECT_EQ(level["result"], "failed");
    EXPECT_TRUE(level["reachedTank"].get<bool>());
    EXPECT_TRUE(level["deaths"].empty()) << "a crash is not a death of the character";
    EXPECT_EQ(run.report["savedLevel"], 1);
}

TEST(AutoplayTest, ASeedReplaysToTheSameReport) {
    GameRun first = Play("--autoplay --seed 5 --levels 2 --level 3");
    GameRun second = Play("--autoplay --seed 5 --levels 2 --level 3");
    ASSERT_EQ(first.status, 0) << first.errors;
    ASSERT_EQ(second.status, 0) << second.errors;
    ASSERT_EQ(first.report["levels"].size(), 2u);
    EXPECT_EQ(first.report["levels"][0]["level"], 3);
    EXPECT_EQ(first.report["levels"][1]["level"], 4);
    // The measurements may differ between two runs: frame times, and the allocations, which
    // follow when the advertising stand-in's start-up thread finishes.
    for (Json* report : {&first.report, &second.report}) {
        report->erase("startupMs");
        report->erase("frameCpuUs");
        report->erase("heapAllocationsPerFrameAfterWarmup");
    }
    EXPECT_EQ(first.report, second.report);
}

TEST_F(DesignerCopy, BadDesignerDataStopsTheGameWithOneMessage) {
    struct Case {
        std::function<void(Json&)> edit;
        std::string message;
    };
    const std::vector<Case> cases{
        {[](Json& j) { j["ingameManager"]["listGroundColors"] = Json::array(); },
         "config/ingame.json: ingameManager.listGroundColors: must be a list of at least 1 "
         "colour"},
        // Walls that never lose health could never be shot down.
        {[](Json& j) {
             j["ingameManager"]["listLevelConfiguration"][1]["minWallHealthAmount"] = 0;
         },
         "config/ingame.json: ingameManager.listLevelConfiguration[1].minWallHealthAmount: must "
         "be 1 or more"},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        fs::remove_all(assets, ec);
        Edit(c.edit);
        const GameRun run = Play("--autoplay --seed 1", Environment());
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_TRUE(run.report.is_null()) << "no level was played";
    }
}

TEST(AutoplayTest, ADeathIsRevivedWhenAnAdvertisementFillsAndEndsTheLevelWhenNoneDoes) {
    // This seed falls early on a hard level. With every request filled the bot presses revive
    // and watches the advertisement (game time stands still meanwhile, as on a phone), the
    // character goes on from its last tile and the level is won; with none filled the same
    // fall ends it.
    struct Case {
        const char* fillRate;
        const char* result;
        bool revived;
    };
    for (const Case& c : {Case{"1", "completed", true}, Case{"0", "failed", false}}) {
        const GameRun run =
            Play("--autoplay --level 60 --seed 28",
                 std::string("ORVANTA_ADS_FILL_RATE=") + c.fillRate + " ORVANTA_ADS_LOAD_DELAY=0");
        ASSERT_EQ(run.status, 0) << run.errors;
        ASSERT_EQ(run.report["levels"].size(), 1u);
        const Json& level = run.report["levels"][0];
        EXPECT_EQ(level["result"], c.result) << "fill rate " << c.fillRate;
        EXPECT_EQ(level["revived"].get<bool>(), c.revived) << "fill rate " << c.fillRate;
        EXPECT_EQ(level["deaths"], Json::array({"fall"})) << "fill rate " << c.fillRate;
    }
}

}  // namespace
