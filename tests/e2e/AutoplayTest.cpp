// The game binary played by its bot from a fresh data folder, as CI and a designer run it:
// three levels in a row are mostly won and the saved level follows the wins, the day's reward
// is claimed and figures are bought, a seed replays to the same report, walls that cannot be
// shot down end in a crash, a death without an advertisement to watch ends the level, and bad
// designer data stops the game with one message naming the file, the field and the rule.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/bot/RunReport.h"
#include "tests/support/GameProcess.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const fs::path kGame = fs::path(ORVANTA_BINARY_DIR) / "app" / "orvanta";
// The wallet of a first start, from the shipped services data.
constexpr int kInitialCoins = 5;

using orvanta_test::GameRun;

std::string Read(const fs::path& file) {
    return orvanta_test::ReadFile(file);
}

// One run of the game in its own fresh data folder; the exit status, the report and stderr.
GameRun Play(const std::string& arguments, const std::string& environment = "") {
    const fs::path dir = orvanta_test::MakeTempDir("orvanta-e2e");
    GameRun run = orvanta_test::RunGame(dir, arguments, environment);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return run;
}

// The figures' prices, from the shipped services data.
const std::map<std::string, int>& Prices() {
    static const std::map<std::string, int> prices = [] {
        std::map<std::string, int> out;
        const Json services =
            Json::parse(Read(fs::path(ORVANTA_DATA_SOURCE_DIR) / "config" / "services.json"));
        for (const Json& entry : services["characterContainer"]["characterInforControllers"]) {
            out[entry["characterName"]] = entry["characterPrice"];
        }
        return out;
    }();
    return prices;
}

// The most coins one level of the shipped data can pay: walls and coins per wall are drawn
// below their bands' maximums, and the points left at the finish pay at most their cap.
int MostCoinsOfALevel() {
    const Json ingame =
        Json::parse(Read(fs::path(ORVANTA_DATA_SOURCE_DIR) / "config" / "ingame.json"));
    const Json services =
        Json::parse(Read(fs::path(ORVANTA_DATA_SOURCE_DIR) / "config" / "services.json"));
    int most = 0;
    for (const Json& band : ingame["ingameManager"]["listLevelConfiguration"]) {
        most = std::max(most, (band["maxWallAmount"].get<int>() - 1) *
                                  (band["maxCoinItemAmount"].get<int>() - 1));
    }
    return most + services["coinManager"].value("maxCoinsFromPoints", 0);
}

std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) {
        keys.push_back(key);
    }
    return keys;
}

// A windowed run also says how long the frames took as the player saw them, beside their cost;
// a single allocation shows in the count where the rate rounds it away.
TEST(AutoplayTest, AWindowedReportShowsWallTimesBesideCpuCosts) {
    Orvanta::RunReport report;
    report.frameWallMs = Orvanta::FrameWallMs{16.6674, 18.25, 31.5};
    report.frameWorkUsMean = 2400.4;
    report.frameWorkUsP99 = 5100.0;
    report.frameWorkUsMax = 9200.6;
    report.worstFrameMs = 385.25;
    report.heapAllocationsPerFrameAfterWarmup = 3.0 / 4800.0;
    report.heapAllocationsAfterWarmup = 3;
    const Json r = Json::parse(report.ToJson());
    EXPECT_EQ(Keys(r),
              (std::vector<std::string>{
                  "seed", "bot", "startupMs", "levels", "savedLevel", "totalCoins", "dailyClaims",
                  "unlocked", "frameCpuUs", "frameWorkUs", "frameWallMs", "worstFrameMs",
                  "heapAllocationsPerFrameAfterWarmup", "heapAllocationsAfterWarmup"}));
    EXPECT_EQ(r["frameWallMs"], Json::parse(R"({"mean":16.667,"p99":18.25,"max":31.5})"));
    EXPECT_EQ(r["frameWorkUs"], Json::parse(R"({"mean":2400,"p99":5100,"max":9201})"));
    EXPECT_EQ(r["worstFrameMs"], 385.25);
    EXPECT_EQ(r["heapAllocationsPerFrameAfterWarmup"], 0.001);
    EXPECT_EQ(r["heapAllocationsAfterWarmup"], 3);
}

TEST(AutoplayTest, FromTheHomeScreenTheBotPlaysThreeLevelsAndBanksWhatItCollected) {
    ASSERT_TRUE(fs::exists(kGame)) << kGame;
    int mostlyWon = 0;
    int reachedTankFirst = 0;
    int collectedInAll = 0;
    for (int seed = 1; seed <= 10; ++seed) {
        const GameRun run = Play("--autoplay --levels 3 --seed " + std::to_string(seed));
        ASSERT_EQ(run.status, 0) << "seed " << seed << "\n" << run.errors;
        const Json& r = run.report;
        ASSERT_TRUE(r.is_object()) << "seed " << seed;
        EXPECT_EQ(Keys(r),
                  (std::vector<std::string>{
                      "seed", "bot", "startupMs", "levels", "savedLevel", "totalCoins",
                      "dailyClaims", "unlocked", "frameCpuUs", "frameWorkUs", "worstFrameMs",
                      "heapAllocationsPerFrameAfterWarmup", "heapAllocationsAfterWarmup"}));
        // A fresh start has day 1 of the daily reward due, and the bot claims it.
        EXPECT_EQ(r["dailyClaims"], Json::parse(R"([{"day":1,"coins":5}])")) << "seed " << seed;
        EXPECT_EQ(r["seed"], seed);
        EXPECT_EQ(r["bot"], "expert") << "the bot of every existing command";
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
                      (std::vector<std::string>{
                          "level", "result", "reachedTank", "points", "pointsAtTank", "platforms",
                          "frames", "coinsCollected", "revived", "deaths", "coinsBanked"}));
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
                // The coins come from the walls: at most every wall's largest draw of them.
                EXPECT_LE(level["coinsCollected"].get<int>(), MostCoinsOfALevel())
                    << "seed " << seed;
                collectedInAll += level["coinsCollected"].get<int>();
            } else {
                EXPECT_EQ(level["result"], "failed") << "seed " << seed;
                // Lost on the run by a death, or in the tank phase by a crash.
                EXPECT_NE(level["reachedTank"].get<bool>(), level["deaths"].size() == 1u)
                    << "seed " << seed;
            }
        }
        EXPECT_EQ(r["savedLevel"], 1 + completed) << "seed " << seed;
        int spent = 0;
        for (const Json& name : r["unlocked"]) {
            spent += Prices().at(name.get<std::string>());
        }
        EXPECT_EQ(r["totalCoins"], kInitialCoins + banked + 5 - spent) << "seed " << seed;
        if (completed >= 2) {
            ++mostlyWon;
        }
    }
    EXPECT_GT(collectedInAll, 0) << "the tank drives through the coins of the walls it breaks";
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
    /// Replaces one file of the copy (or, with `text` absent, puts a folder in its place).
    void Put(const std::string& relative, const std::optional<std::string>& text) {
        if (!fs::exists(assets / "config")) {
            fs::copy(ORVANTA_DATA_SOURCE_DIR, assets, fs::copy_options::recursive);
        }
        fs::remove(assets / relative);
        if (text) {
            std::ofstream(assets / relative) << *text;
        } else {
            fs::create_directory(assets / relative);
        }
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
    // The casual player's hesitations and misses are rolled from the seed too.
    for (const std::string bot : {"expert", "casual"}) {
        const std::string command = "--autoplay --seed 5 --levels 2 --level 3 --bot " + bot;
        GameRun first = Play(command);
        GameRun second = Play(command);
        ASSERT_EQ(first.status, 0) << first.errors;
        ASSERT_EQ(second.status, 0) << second.errors;
        EXPECT_EQ(first.report["bot"], bot);
        ASSERT_EQ(first.report["levels"].size(), 2u);
        EXPECT_EQ(first.report["levels"][0]["level"], 3);
        EXPECT_EQ(first.report["levels"][1]["level"], 4);
        // The measurements may differ between two runs: frame times, and the allocations,
        // which follow when the advertising stand-in's start-up thread finishes.
        for (Json* report : {&first.report, &second.report}) {
            report->erase("startupMs");
            for (const char* measured :
                 {"frameCpuUs", "frameWorkUs", "worstFrameMs", "heapAllocationsPerFrameAfterWarmup",
                  "heapAllocationsAfterWarmup"}) {
                report->erase(measured);
            }
        }
        EXPECT_EQ(first.report, second.report) << bot;
    }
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
         "be from 1 to 9999999 (got 0)"},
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

TEST_F(DesignerCopy, OddFilesStopTheGameWithOneLineInsteadOfACrash) {
    const std::string ingame = Read(fs::path(ORVANTA_DATA_SOURCE_DIR) / "config" / "ingame.json");
    const std::string huge = std::string(ingame).replace(ingame.find("\"reviveWaitTime\": 5"), 20,
                                                         "\"reviveWaitTime\": 1e400");
    const struct {
        const char* file;
        std::optional<std::string> text;
        const char* message;
    } cases[] = {
        {"config/ingame.json", huge,
         "config/ingame.json: is not valid JSON (a number out of range)"},
        {"config/ads.json", std::nullopt, "config/ads.json: cannot be read (not a regular file)"},
        {"config/services.json", std::string(10'000, '[') + std::string(10'000, ']'),
         "config/services.json: is not valid JSON (lists or objects nested deeper than 64"},
        {"config/settings.json", "{\"ADS_FILL_RATE\": 1e400}",
         "config/settings.json is not valid JSON (a number out of range)"},
        {"config/settings.json", "{ broken", "config/settings.json is not valid JSON (syntax"},
        {"config/settings.json", R"({"ADS_FILL_RATE": "lots"})", "key \"ADS_FILL_RATE\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::error_code ec;
        fs::remove_all(assets, ec);
        Put(c.file, c.text);
        const GameRun run = Play("--autoplay --seed 1", Environment());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // One line about the file: no second complaint, no "terminate called".
        EXPECT_EQ(run.errors.find(c.file), run.errors.rfind(c.file)) << run.errors;
        EXPECT_EQ(run.errors.find("terminate"), std::string::npos) << run.errors;
        EXPECT_TRUE(run.report.is_null()) << "no level was played";
    }
}

TEST(AutoplayTest, ALevelPastTheFrameLimitEndsTheRunAsATimeoutWithItsReport) {
    const GameRun run = Play("--autoplay --levels 3 --seed 2", "ORVANTA_AUTOPLAY_MAX_FRAMES=200");
    EXPECT_EQ(run.status, 3) << run.errors;
    ASSERT_EQ(run.report["levels"].size(), 1u) << run.errors;
    EXPECT_EQ(run.report["levels"][0]["result"], "timeout");
    EXPECT_EQ(run.report["levels"][0]["frames"], 201);
    EXPECT_EQ(run.report["savedLevel"], 1);
}

TEST(AutoplayTest, TheLargestLevelCountStartsARunLikeAnyOther) {
    // Stopped after a few frames, before its first level ends: nothing was asked for up front.
    const GameRun run = Play("--autoplay --levels 2147483647 --frames 100");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(run.report.is_object()) << run.errors;
}

TEST(AutoplayTest, AReportThatCannotBeWrittenIsOneLineAndStatusOne) {
    const fs::path game = kGame;
    const fs::path dir = orvanta_test::MakeTempDir("orvanta-e2e");
    const std::string command = "ORVANTA_DATA_DIR='" + dir.string() + "' '" + game.string() +
                                "' --headless --autoplay --seed 1 --report '" + dir.string() +
                                "/no/such/folder/report.json' 2> '" + dir.string() + "/err.txt'";
    const int raw = std::system(command.c_str());
    const std::string errors = Read(dir / "err.txt");
    std::error_code ec;
    fs::remove_all(dir, ec);
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << errors;
    EXPECT_NE(errors.find("autoplay: cannot write the report to"), std::string::npos) << errors;
}

// Whether some process holds the lock of the data folder `dir`.
bool FolderLocked(const fs::path& dir) {
    const int fd = ::open((dir / "orvanta.lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

TEST(AutoplayTest, ASecondCopyOnOneDataFolderRefusesUntilTheFirstIsGone) {
    const fs::path dir = orvanta_test::MakeTempDir("orvanta-e2e");
    const std::string env = "ORVANTA_DATA_DIR='" + dir.string() + "' ";
    // The first copy runs until it is killed. Its environment is made before the fork: the
    // child only calls exec.
    // A data folder the caller's environment names gives way to the test's own (the first of
    // two names is the one a program reads).
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v) {
        if (std::string_view(*v).rfind("ORVANTA_DATA_DIR=", 0) != 0) {
            variables.emplace_back(*v);
        }
    }
    variables.push_back("ORVANTA_DATA_DIR=" + dir.string());
    std::vector<char*> envp;
    for (std::string& v : variables) {
        envp.push_back(v.data());
    }
    envp.push_back(nullptr);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        execle(kGame.c_str(), kGame.c_str(), "--headless", static_cast<char*>(nullptr),
               envp.data());
        _exit(127);
    }
    // However the test ends, the first copy does not outlive it (it would hold the test's
    // output open, and the test runner would wait for it).
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid > 0 && kill(pid, SIGKILL) == 0) {
                waitpid(pid, nullptr, 0);
            }
        }
    } reaper{first};
    for (int i = 0; i < 200 && !FolderLocked(dir); ++i) {
        usleep(50'000);
    }
    ASSERT_TRUE(FolderLocked(dir));
    const std::string second =
        env + "'" + kGame.string() + "' --headless --frames 5 2> '" + dir.string() + "/err.txt'";
    int raw = std::system(second.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_EQ(Read(dir / "err.txt"),
              "orvanta: another copy of the game is using the data folder " + dir.string() + "\n");

    // A copy that dies, however it dies, leaves the folder free.
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    reaper.pid = 0;
    raw = std::system(second.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << Read(dir / "err.txt");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(AutoplayTest, ARevivePressedUntilItsTimeRunsOutStillLeadsOnToTheNextLevel) {
    // Every advertisement fails to show: the bot presses revive until the revive time runs
    // out, and the end screen must still take its presses.
    const GameRun run =
        Play("--autoplay --level 60 --seed 60018 --levels 2",
             "ORVANTA_ADS_FILL_RATE=1 ORVANTA_ADS_LOAD_DELAY=0 ORVANTA_ADS_SHOW_FAILS=1");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.report["levels"].size(), 2u);
    EXPECT_EQ(run.report["levels"][0]["result"], "failed");
    EXPECT_FALSE(run.report["levels"][0]["revived"].get<bool>());
    EXPECT_EQ(run.report["levels"][1]["level"], 61);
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
            Play("--autoplay --level 60 --seed 60018",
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
