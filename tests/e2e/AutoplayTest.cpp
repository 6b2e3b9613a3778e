// The game binary played by its bot from a fresh data folder, as CI and a designer run it:
// level 1 reaches the tank for nearly every seed, a seed replays to the same report, and bad
// designer data stops the game with one message naming the file, the field and the rule.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const fs::path kGame = fs::path(ORVANTA_BINARY_DIR) / "app" / "orvanta";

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

TEST(AutoplayTest, TheBotReachesTheTankOnLevelOneForNearlyEverySeed) {
    ASSERT_TRUE(fs::exists(kGame)) << kGame;
    int reached = 0;
    for (int seed = 1; seed <= 10; ++seed) {
        const GameRun run = Play("--autoplay --seed " + std::to_string(seed));
        ASSERT_EQ(run.status, 0) << "seed " << seed << "\n" << run.errors;
        const Json& r = run.report;
        ASSERT_TRUE(r.is_object()) << "seed " << seed;
        EXPECT_EQ(Keys(r),
                  (std::vector<std::string>{"seed", "levels", "savedLevel", "totalCoins",
                                            "frameCpuUs", "heapAllocationsPerFrameAfterWarmup"}));
        EXPECT_EQ(r["seed"], seed);
        EXPECT_EQ(r["savedLevel"], 1) << "reaching the tank completes nothing yet";
        EXPECT_EQ(r["totalCoins"], 500) << "the first record's coins";
        EXPECT_EQ(Keys(r["frameCpuUs"]), (std::vector<std::string>{"mean", "p99", "max"}));
        ASSERT_EQ(r["levels"].size(), 1u);
        const Json& level = r["levels"][0];
        EXPECT_EQ(Keys(level),
                  (std::vector<std::string>{"level", "result", "reachedTank", "points", "platforms",
                                            "frames", "coinsCollected", "revived", "deaths"}));
        EXPECT_EQ(level["level"], 1);
        if (level["reachedTank"].get<bool>()) {
            ++reached;
            EXPECT_EQ(level["result"], "reached_tank");
            EXPECT_TRUE(level["deaths"].empty());
            EXPECT_GE(level["platforms"].get<int>(), 10);
        } else {
            EXPECT_EQ(level["result"], "failed") << "seed " << seed;
            EXPECT_EQ(level["deaths"].size(), 1u) << "seed " << seed;
        }
    }
    EXPECT_GE(reached, 9);
}

TEST(AutoplayTest, ASeedReplaysToTheSameReport) {
    GameRun first = Play("--autoplay --seed 5 --levels 2 --level 3");
    GameRun second = Play("--autoplay --seed 5 --levels 2 --level 3");
    ASSERT_EQ(first.status, 0) << first.errors;
    ASSERT_EQ(second.status, 0) << second.errors;
    ASSERT_EQ(first.report["levels"].size(), 2u);
    EXPECT_EQ(first.report["levels"][0]["level"], 3);
    EXPECT_EQ(first.report["levels"][1]["level"], 4);
    // Time is the one thing that may differ between two runs.
    first.report.erase("frameCpuUs");
    second.report.erase("frameCpuUs");
    EXPECT_EQ(first.report, second.report);
}

TEST(AutoplayTest, BadDesignerDataStopsTheGameWithOneMessage) {
    // A copy of the designer data with one wrong value.
    const fs::path assets = orvanta_test::MakeTempDir("orvanta-e2e-assets");
    fs::copy(ORVANTA_DATA_SOURCE_DIR, assets, fs::copy_options::recursive);
    Json ingame = Json::parse(Read(assets / "config" / "ingame.json"));
    ingame["ingameManager"]["listGroundColors"] = Json::array();
    std::ofstream(assets / "config" / "ingame.json") << ingame.dump(2);

    const GameRun run = Play("--autoplay --seed 1", "ORVANTA_ASSETS_DIR='" + assets.string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("config/ingame.json: ingameManager.listGroundColors: must be a list "
                              "of at least 1 colour"),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(run.report.is_null()) << "no level was played";
    std::error_code ec;
    fs::remove_all(assets, ec);
}

}  // namespace
