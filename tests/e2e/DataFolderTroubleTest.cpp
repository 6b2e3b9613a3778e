// The game started over a data folder in trouble: a store it cannot write, a folder it may not
// write, a store a tool has touched, a record edited by hand, a report aimed at the store, and
// a kill at every write of a run. Each case runs the real binary over its own data folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/GameProcess.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using orvanta_test::GameRun;
using orvanta_test::ReadFile;
using orvanta_test::RunGame;

constexpr const char* kKey = "ORVANTA_PLAYER_DATA";

// A data folder of the test's, removed afterwards.
struct Folder {
    fs::path dir = orvanta_test::MakeTempDir("orvanta-trouble");
    ~Folder() {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }
    fs::path Store() const { return dir / "preferences.db"; }
};

// Runs SQL on a store file, as a tool would; "" or SQLite's message.
std::string Sql(const fs::path& store, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string problem;
    if (sqlite3_open(store.c_str(), &db) != SQLITE_OK) {
        problem = sqlite3_errmsg(db);
    } else {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            problem = message ? message : "error";
        }
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return problem;
}

// The stored record of a store file, or null when there is none (or no store).
Json Record(const fs::path& store) {
    Json record;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &select,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(select, 1, kKey, -1, SQLITE_STATIC);
            if (sqlite3_step(select) == SQLITE_ROW) {
                record = Json::parse(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                     nullptr, false);
            }
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return record;
}

void WriteRecord(const fs::path& store, const Json& record) {
    ASSERT_EQ(Sql(store, "UPDATE preferences SET value = '" + record.dump() + "' WHERE key = '" +
                             kKey + "'"),
              "");
}

// A folder whose saved record is that of two levels played and a figure bought.
void PlayTwoLevels(const Folder& folder) {
    const GameRun first = RunGame(folder.dir, "--autoplay --levels 2 --seed 7");
    ASSERT_EQ(first.status, 0) << first.errors;
    ASSERT_EQ(first.report["savedLevel"], 3);
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

std::set<std::string> BrokenCopies(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("preferences.db.broken-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm")) {
            names.insert(name);
        }
    }
    return names;
}

// The game as a user that is not the folder's owner, so permissions hold even for root.
std::string AsAnotherUser() {
    return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
}

// Files may grow to `kilobytes` and no further: a write past that fails as on a full disk.
std::string FullDisk(int kilobytes) {
    return "sh -c 'trap \"\" XFSZ; ulimit -f " + std::to_string(kilobytes) +
           "; exec \"$0\" \"$@\"'";
}

// The run the kills interrupt: from a fresh folder, the daily claim, two levels banked and a
// figure bought.
constexpr const char* kRun = "--autoplay --levels 2 --seed 7";

std::map<std::string, int> Prices() {
    std::map<std::string, int> prices;
    const Json services =
        Json::parse(ReadFile(fs::path(ORVANTA_DATA_SOURCE_DIR) / "config" / "services.json"));
    for (const Json& entry : services["characterContainer"]["characterInforControllers"]) {
        prices[entry["characterName"]] = entry["characterPrice"];
    }
    return prices;
}

std::vector<int> Days() {
    std::vector<int> days;
    const Json rewards =
        Json::parse(ReadFile(fs::path(ORVANTA_DATA_SOURCE_DIR) / "config" / "dailyreward.json"));
    for (const Json& day : rewards["dailyRewardManager"]["dailyRewardConfigurations"]) {
        days.push_back(day["coinAmount"]);
    }
    return days;
}

TEST(DataFolderTroubleTest, AStoreThatCannotBeWrittenIsPlayedOnAndNeverReplaced) {
    struct Case {
        const char* what;
        std::function<void(const Folder&)> prepare;
        std::string wrapper;
        bool readable;  // the game sees the saved progress
    };
    const Case cases[] = {
        {"a full disk", [](const Folder&) {}, FullDisk(4), true},
        {"a read-only data folder, its lock file there",
         [](const Folder& f) {
             fs::permissions(f.dir, fs::perms::owner_all | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
         },
         AsAnotherUser(), true},
        {"a read-only data folder without a lock file",
         [](const Folder& f) {
             fs::remove(f.dir / "orvanta.lock");
             fs::permissions(f.dir, fs::perms::owner_all | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
         },
         AsAnotherUser(), true},
        {"a store the user may not read",
         [](const Folder& f) {
             fs::permissions(f.dir, fs::perms::all);
             fs::permissions(f.Store(), fs::perms::owner_read | fs::perms::owner_write);
         },
         AsAnotherUser(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        PlayTwoLevels(folder);
        const Json saved = Record(folder.Store());
        const std::string bytes = ReadFile(folder.Store());
        c.prepare(folder);

        const GameRun run = RunGame(folder.dir, "--autoplay --levels 1 --seed 7", c.wrapper);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.report["levels"][0]["level"], c.readable ? 3 : 1) << run.errors;
        EXPECT_EQ(Count(run.errors, "cannot write preference store") +
                      Count(run.errors, "cannot read preference store"),
                  1)
            << run.errors;
        EXPECT_EQ(Count(run.errors, "lock file"),
                  std::string(c.what).find("without a lock") != std::string::npos ? 1 : 0)
            << run.errors;
        // Nothing was written over what was saved, least of all a first-start record.
        EXPECT_EQ(ReadFile(folder.Store()), bytes);
        EXPECT_EQ(Record(folder.Store()), saved);
        EXPECT_TRUE(BrokenCopies(folder.dir).empty());
    }
}

TEST(DataFolderTroubleTest, ADataFolderThatCannotBeMadePlaysAsAFirstStartWithSavingOff) {
    Folder parent;
    fs::permissions(parent.dir, fs::perms::owner_all | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    // No report: the game could not write one beside a folder it cannot make.
    const GameRun run = RunGame(parent.dir / "data", "--frames 120", AsAnotherUser());
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Count(run.errors, "lock file"), 1) << run.errors;
    EXPECT_EQ(Count(run.errors, "cannot open preference store"), 1) << run.errors;
    EXPECT_FALSE(fs::exists(parent.dir / "data"));
}

TEST(DataFolderTroubleTest, ASecondCopyIsRefusedInAReadOnlyFolderToo) {
    Folder folder;
    PlayTwoLevels(folder);
    const int lock = ::open((folder.dir / "orvanta.lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    fs::permissions(folder.dir, fs::perms::owner_all | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    const GameRun run = RunGame(folder.dir, "--frames 5", AsAnotherUser());
    ::close(lock);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("another copy of the game is using the data folder"),
              std::string::npos)
        << run.errors;
}

TEST(DataFolderTroubleTest, OnlyAStoreThatIsNotOursIsSetAside) {
    struct Case {
        const char* what;
        std::string sql;  // run on the saved store; "garbage" overwrites the file instead
        bool setAside;
    };
    const Case cases[] = {
        {"ANALYZE", "ANALYZE", false},
        {"PRAGMA optimize", "PRAGMA optimize; ANALYZE preferences", false},
        {"a table of a tool", "CREATE TABLE notes (id INTEGER, text TEXT)", false},
        {"an index of a tool", "CREATE INDEX by_value ON preferences (value)", false},
        {"a file that is not SQLite", "garbage", true},
        {"the preference table of another shape",
         "DROP TABLE preferences; CREATE TABLE preferences (name TEXT, data BLOB)", true},
        {"another program's tables and none of ours",
         "DROP TABLE preferences; DROP TABLE IF EXISTS scheduled_notifications; "
         "DROP TABLE IF EXISTS notification_channels; CREATE TABLE songs (title TEXT)",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        PlayTwoLevels(folder);
        if (c.sql == "garbage") {
            std::ofstream(folder.Store(), std::ios::binary | std::ios::trunc)
                << std::string(5000, 'x');
        } else {
            ASSERT_EQ(Sql(folder.Store(), c.sql), "");
        }
        const GameRun run = RunGame(folder.dir, "--autoplay --levels 1 --seed 7");
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.report["levels"][0]["level"], c.setAside ? 1 : 3);
        EXPECT_EQ(BrokenCopies(folder.dir).size(), c.setAside ? 1u : 0u);
        EXPECT_EQ(Count(run.errors, "was not one of ours"), c.setAside ? 1 : 0) << run.errors;
    }
}

TEST(DataFolderTroubleTest, AnEditedRecordKeepsWhatReadsAndWarnsOnceForWhatDoesNot) {
    struct Case {
        const char* what;
        Json edit;          // merged into the saved record
        const char* field;  // named in the one warning
        int level;          // the level played next
        int coins;          // the saved coins the run starts from (-1: as saved)
    };
    const Case cases[] = {
        {"coins of a fraction", {{"TotalCoins", 500.5}}, "TotalCoins is of the wrong type", 3, 5},
        {"coins as text", {{"TotalCoins", "4229"}}, "TotalCoins is of the wrong type", 3, 5},
        {"a reward time as a number",
         {{"TimeOfLastReward", 12345}},
         "TimeOfLastReward is of the wrong type",
         3,
         -1},
        {"a level as text", {{"CurrentLevel", "3"}}, "CurrentLevel is of the wrong type", 1, -1},
        {"a locked figure selected", {{"SelectedCharacterIndex", 3}}, "is not unlocked", 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        PlayTwoLevels(folder);
        Json record = Record(folder.Store());
        const int saved = record["TotalCoins"];
        record.update(c.edit);
        WriteRecord(folder.Store(), record);

        const GameRun run = RunGame(folder.dir, "--autoplay --levels 1 --seed 7");
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(Count(run.errors, c.field), 1) << run.errors;
        EXPECT_EQ(run.report["levels"][0]["level"], c.level);
        // The rest of the record is kept: the run starts from the saved coins.
        int coins = c.coins < 0 ? saved : c.coins;
        coins += run.report["levels"][0]["coinsBanked"].get<int>();
        for (const Json& claim : run.report["dailyClaims"]) {
            coins += claim["coins"].get<int>();
        }
        for (const Json& name : run.report["unlocked"]) {
            coins -= Prices()[name];
        }
        EXPECT_EQ(run.report["totalCoins"], coins);
        const Json unlocked = Record(folder.Store())["ListUnlockedCharacter"];
        EXPECT_EQ(Json(std::vector<Json>(unlocked.begin(), unlocked.begin() + 3)),
                  (Json{"Chick", "Fox", "Cat"}));
    }
}

TEST(DataFolderTroubleTest, ARewardDayOutsideTheCycleReadsAsOutOfRangeAndTheCycleStartsOver) {
    struct Case {
        const char* what;
        int index;
        std::string time;
        bool outOfRange;
    };
    const Case cases[] = {
        {"a finished cycle with a damaged time", 9, "garbage", false},
        {"a finished cycle claimed long ago", 9, "2020:1:1:0:0:0", false},
        {"day 51 with a damaged time", 50, "garbage", true},
        {"day 11 claimed long ago", 10, "2020:1:1:0:0:0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        PlayTwoLevels(folder);
        Json record = Record(folder.Store());
        record["CurrentRewardIndex"] = c.index;
        record["TimeOfLastReward"] = c.time;
        WriteRecord(folder.Store(), record);

        const GameRun run = RunGame(folder.dir, "--autoplay --levels 1 --seed 7");
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.report["dailyClaims"], (Json::array({{{"day", 1}, {"coins", 5}}})));
        EXPECT_EQ(Record(folder.Store())["CurrentRewardIndex"], 1);
        EXPECT_EQ(Count(run.errors, "CurrentRewardIndex is out of range"), c.outOfRange ? 1 : 0)
            << run.errors;
    }
}

TEST(DataFolderTroubleTest, AReportOverTheDataFolderIsRefusedBeforeTheGameStarts) {
    Folder folder;
    PlayTwoLevels(folder);
    const std::string bytes = ReadFile(folder.Store());
    const std::string dir = folder.dir.string();
    for (const std::string& report :
         {dir + "/preferences.db", dir + "/preferences.db-wal", dir + "/preferences.db-journal",
          dir + "/orvanta.lock", dir + "/../" + folder.dir.filename().string() + "/preferences.db",
          dir + "/./preferences.db-shm"}) {
        SCOPED_TRACE(report);
        const fs::path errors = folder.dir.string() + "-errors.txt";
        const std::string command = "ORVANTA_DATA_DIR='" + dir + "' '" +
                                    (fs::path(ORVANTA_BINARY_DIR) / "app" / "orvanta").string() +
                                    "' --headless --autoplay --report '" + report + "' 2> '" +
                                    errors.string() + "'";
        const int raw = std::system(command.c_str());
        const std::string text = ReadFile(errors);
        fs::remove(errors);
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
        EXPECT_EQ(Count(text, "\n"), 1) << text;
        EXPECT_NE(text.find("would write over the data folder's files"), std::string::npos) << text;
        EXPECT_EQ(ReadFile(folder.Store()), bytes);
    }
}

// "" when `after` follows from `before` by one player action; else what disagrees.
std::string OneAction(const Json& before, const Json& after) {
    const int coins = after["TotalCoins"].get<int>() - before["TotalCoins"].get<int>();
    const int day = before["CurrentRewardIndex"];
    const bool claimed = after["CurrentRewardIndex"] != before["CurrentRewardIndex"] ||
                         after["TimeOfLastReward"] != before["TimeOfLastReward"];
    const bool bought = after["ListUnlockedCharacter"] != before["ListUnlockedCharacter"];
    if (claimed) {
        const bool whole = after["CurrentRewardIndex"] == day + 1 &&
                           after["TimeOfLastReward"] != before["TimeOfLastReward"] &&
                           coins == Days()[static_cast<std::size_t>(day)] && !bought;
        return whole ? "" : "a claim stored in part";
    }
    if (bought) {
        Json grown = before["ListUnlockedCharacter"];
        const std::string name = after["ListUnlockedCharacter"].back();
        grown.push_back(name);
        const bool whole = after["ListUnlockedCharacter"] == grown && coins == -Prices()[name];
        return whole ? "" : "an unlock stored in part";
    }
    return coins >= 0 ? "" : "coins spent on nothing";
}

TEST(DataFolderTroubleTest, AKillAtEveryWriteLeavesCoinsDaysAndFiguresInAgreement) {
    if (std::system("strace -V > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace is not installed (scripts/setup installs it)";
    }
    // Each write the game makes, in turn, is the one the process is killed at: SIGKILL before
    // the write reaches the file, which may be in the middle of one commit.
    std::vector<Json> states;
    int points = 0;
    for (int k = 1;; ++k) {
        Folder folder;
        // A leak check cannot run under a tracer, so sanitizer builds go without it here.
        const GameRun run =
            RunGame(folder.dir, kRun,
                    "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -qq -o /dev/null "
                    "-e trace=pwrite64 -e inject=pwrite64:signal=KILL:when=" +
                        std::to_string(k));
        if (run.status == 0) {
            points = k - 1;  // the run made fewer writes than k
            break;
        }
        // Killed: by the signal, or as the shell reports a command the signal ended.
        ASSERT_TRUE(run.status == -1 || run.status == 128 + SIGKILL)
            << "write " << k << ": status " << run.status << ": " << run.errors;
        ASSERT_LT(k, 1000);
        // What the next start reads: the store as the kill left it. Each run claims at its
        // own time of day, so only whether a claim was made is compared.
        Json record = Record(folder.Store());
        if (!record.is_null() && !record["TimeOfLastReward"].get<std::string>().empty()) {
            record["TimeOfLastReward"] = "claimed";
        }
        if (!record.is_null() && (states.empty() || states.back() != record)) {
            states.push_back(record);
        }
    }
    ASSERT_GT(points, 10);
    ASSERT_FALSE(states.empty());
    int disagreeing = 0;
    for (std::size_t i = 1; i < states.size(); ++i) {
        const std::string problem = OneAction(states[i - 1], states[i]);
        if (!problem.empty()) {
            ++disagreeing;
            ADD_FAILURE() << problem << ":\n" << states[i - 1].dump() << "\n" << states[i].dump();
        }
    }
    // The run does claim, buy and bank, so every kind of action was cut at each of its writes.
    const Json& last = states.back();
    EXPECT_EQ(last["CurrentRewardIndex"], 1);
    EXPECT_EQ(last["ListUnlockedCharacter"].size(), 3u);
    std::cout << "kill at every write: " << points << " write points, " << states.size()
              << " stored states, " << disagreeing << " disagreeing\n";
    EXPECT_EQ(disagreeing, 0);
}

}  // namespace
