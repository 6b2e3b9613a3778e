// The preference store as the game meets it: values that stay put across runs, odd text that
// round-trips, a folder that cannot hold the file, a file that is not ours, a full disk, and a
// process killed in the middle of its writes.

#include "engine/platform/Preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orvanta-preferences-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) {
                errors_.emplace_back(line);
            }
        });
    }
    void TearDown() override {
        Log::SetSink(nullptr);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string DbPath() const { return (dir_ / "preferences.db").string(); }

    fs::path dir_;
    std::vector<std::string> errors_;
};

TEST_F(PreferencesTest, SetGetHasDelete) {
    ASSERT_TRUE(Preferences::Reopen(DbPath()));
    Preferences& store = Preferences::Instance();
    EXPECT_TRUE(store.SavingEnabled());
    EXPECT_EQ(store.Path(), DbPath());

    EXPECT_FALSE(store.HasKey("ORVANTA_PLAYER_DATA"));
    EXPECT_EQ(store.GetString("ORVANTA_PLAYER_DATA"), std::nullopt);
    EXPECT_EQ(store.GetString("ORVANTA_PLAYER_DATA", "none"), "none");

    store.SetString("ORVANTA_PLAYER_DATA", "first");
    store.SetString("ORVANTA_PLAYER_DATA", "second");
    EXPECT_TRUE(store.HasKey("ORVANTA_PLAYER_DATA"));
    EXPECT_EQ(store.GetString("ORVANTA_PLAYER_DATA", "none"), "second");

    store.DeleteKey("ORVANTA_PLAYER_DATA");
    store.DeleteKey("never set");
    store.Save();
    EXPECT_FALSE(store.HasKey("ORVANTA_PLAYER_DATA"));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PreferencesTest, ValuesRoundTripThroughReopen) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"ORVANTA_PLAYER_DATA", R"({"SoundState":1,"UserName":"Zoë","ListUnlockedCharacter":[]})"},
        {"SelectedLanguage", "de"},
        {"it's \"quoted\"", "O'Brien said \"hi\""},
        {"'; DROP TABLE preferences; --", "'); DELETE FROM preferences; --"},
        {"Ünïcödé ÷ 猫 🐸", "naïve café ÷2 🎮"},
        {"empty", ""},
        {"lines", "one\ntwo\r\nthree\t"},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
    };
    ASSERT_TRUE(Preferences::Reopen(DbPath()));
    for (const auto& [key, value] : pairs) {
        Preferences::Instance().SetString(key, value);
    }
    Preferences::Instance().SetString("deleted", "soon gone");
    Preferences::Instance().DeleteKey("deleted");
    // WAL journal: the log file sits beside the database while it is open.
    EXPECT_TRUE(fs::exists(DbPath() + "-wal"));

    ASSERT_TRUE(Preferences::Reopen(DbPath()));
    Preferences& store = Preferences::Instance();
    for (const auto& [key, value] : pairs) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.GetString(key), value);
    }
    EXPECT_FALSE(store.HasKey("deleted"));
    EXPECT_TRUE(errors_.empty());
}

// Root ignores file permissions, so the unusable places are ones no user can write to.
TEST_F(PreferencesTest, UnusableFileLogsOneErrorAndKeepsValuesInMemory) {
    { std::ofstream(dir_ / "afile") << "a regular file, not a folder"; }
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"folder under a regular file", (dir_ / "afile" / "sub" / "preferences.db").string()},
    };
    for (const auto& [what, path] : cases) {
        SCOPED_TRACE(what);
        errors_.clear();
        EXPECT_FALSE(Preferences::Reopen(path));
        Preferences& store = Preferences::Instance();
        EXPECT_FALSE(store.SavingEnabled());

        store.SetString("SelectedLanguage", "fr");
        store.SetString("ORVANTA_PLAYER_DATA", "{}");
        store.DeleteKey("ORVANTA_PLAYER_DATA");
        EXPECT_EQ(store.GetString("SelectedLanguage", "none"), "fr");
        EXPECT_FALSE(store.HasKey("ORVANTA_PLAYER_DATA"));

        ASSERT_EQ(errors_.size(), 1u) << "one error, not one per write";
        EXPECT_THAT(errors_[0], HasSubstr(path));
        EXPECT_THAT(errors_[0], HasSubstr("saving is off"));
    }
}

// Files in `dir` whose name starts with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            found.push_back(entry.path());
        }
    }
    return found;
}

TEST_F(PreferencesTest, AFileThatIsNotOursIsMovedAsideAndANewStoreIsMade) {
    std::vector<std::string> warnings;
    Log::SetSink([&](LogLevel level, std::string_view line) {
        (level == LogLevel::Warning ? warnings : errors_).emplace_back(line);
    });
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"garbage", [](const std::string& path) { std::ofstream(path) << std::string(4096, 'x'); }},
        {"another program's database",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE users (id INTEGER, name TEXT)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
        {"a preference table of other columns",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE preferences (name TEXT, setting TEXT)", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& old : FilesStartingWith(dir_, "preferences.db")) {
            fs::remove(old);
        }
        warnings.clear();
        errors_.clear();
        c.make(DbPath());
        const auto size = fs::file_size(DbPath());
        ASSERT_TRUE(Preferences::Reopen(DbPath()));
        Preferences& store = Preferences::Instance();
        EXPECT_TRUE(store.SavingEnabled());
        store.SetString("SelectedLanguage", "fr");
        ASSERT_TRUE(Preferences::Reopen(DbPath()));
        EXPECT_EQ(Preferences::Instance().GetString("SelectedLanguage", "none"), "fr");

        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], HasSubstr(DbPath()));
        EXPECT_TRUE(errors_.empty()) << errors_.front();
        const std::vector<fs::path> kept = FilesStartingWith(dir_, "preferences.db.broken-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(fs::file_size(kept[0]), size) << "kept as it was";
    }
}

TEST_F(PreferencesTest, AFailedWriteTurnsSavingOffUntilAWriteWorksAgain) {
    std::vector<std::string> warnings;
    Log::SetSink([&](LogLevel level, std::string_view line) {
        (level == LogLevel::Warning ? warnings : errors_).emplace_back(line);
    });
    ASSERT_TRUE(Preferences::Reopen(DbPath()));
    Preferences& store = Preferences::Instance();
    store.SetString("before", "kept");
    // The disk fills up: a large value no longer fits, nor do the small ones after it.
    store.LimitPagesForTesting(4);
    store.SetString("ORVANTA_PLAYER_DATA", std::string(200'000, 'r'));
    EXPECT_FALSE(store.SavingEnabled());
    store.SetString("during", "in memory");
    store.DeleteKey("before");
    ASSERT_EQ(errors_.size(), 1u) << "one error, not one per write";
    EXPECT_THAT(errors_[0], HasSubstr("saving is off until a write works again"));
    EXPECT_TRUE(warnings.empty());

    // Room again: the next write works, and the store on disk holds everything in memory.
    store.LimitPagesForTesting(1'000'000);
    store.SetString("after", "written");
    EXPECT_TRUE(store.SavingEnabled());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("saving is back on"));
    ASSERT_TRUE(Preferences::Reopen(DbPath()));
    Preferences& reopened = Preferences::Instance();
    EXPECT_EQ(reopened.GetString("ORVANTA_PLAYER_DATA", "").size(), 200'000u);
    EXPECT_EQ(reopened.GetString("during", ""), "in memory");
    EXPECT_EQ(reopened.GetString("after", ""), "written");
    EXPECT_FALSE(reopened.HasKey("before"));
    EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(PreferencesTest, ThreeDamagedStoresInOneSecondAreEachKept) {
    Log::SetSink([](LogLevel, std::string_view) {});
    for (int i = 0; i < 3; ++i) {
        // Each start finds the store damaged anew (the last one closed first).
        ASSERT_TRUE(Preferences::Reopen((dir_ / "elsewhere.db").string()));
        std::ofstream(DbPath(), std::ios::trunc) << std::string(4096, static_cast<char>('a' + i));
        ASSERT_TRUE(Preferences::Reopen(DbPath()));
    }
    const std::vector<fs::path> kept = FilesStartingWith(dir_, "preferences.db.broken-");
    std::vector<std::string> contents;
    for (const fs::path& file : kept) {
        std::ifstream in(file);
        contents.emplace_back(1, static_cast<char>(in.get()));
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"a", "b", "c"}));
}

// Files in this process may grow to `bytes` and no further, the way a full disk stops writes;
// restored when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

TEST_F(PreferencesTest, AStoreThatCannotBeWrittenAtTheStartIsReadAndSavedOnceWritingWorks) {
    std::vector<std::string> warnings;
    Log::SetSink([&](LogLevel level, std::string_view line) {
        (level == LogLevel::Warning ? warnings : errors_).emplace_back(line);
    });
    ASSERT_TRUE(Preferences::Reopen(DbPath()));
    Preferences::Instance().SetString("ORVANTA_PLAYER_DATA", "level 3, 456 coins");
    Preferences::Instance().SetString("gone", "deleted while full");
    ASSERT_TRUE(Preferences::Reopen((dir_ / "elsewhere.db").string()));  // closes the store
    {
        auto full = std::make_optional<FileSizeLimit>(4096);
        EXPECT_FALSE(Preferences::Reopen(DbPath()));
        Preferences& store = Preferences::Instance();
        EXPECT_FALSE(store.SavingEnabled());
        EXPECT_EQ(store.GetString("ORVANTA_PLAYER_DATA", ""), "level 3, 456 coins");
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_THAT(errors_[0], HasSubstr("playing on what it holds"));
        store.SetString("during", "in memory");
        store.DeleteKey("gone");
        EXPECT_FALSE(store.SavingEnabled());
        EXPECT_EQ(errors_.size(), 1u) << "one error, not one per write";
        EXPECT_TRUE(warnings.empty());
        full.reset();
        // Room again: the next change writes everything.
        store.SetString("after", "written");
        EXPECT_TRUE(store.SavingEnabled());
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], HasSubstr("saving is back on"));
    }
    ASSERT_TRUE(Preferences::Reopen(DbPath()));
    Preferences& reopened = Preferences::Instance();
    EXPECT_EQ(reopened.GetString("ORVANTA_PLAYER_DATA", ""), "level 3, 456 coins");
    EXPECT_EQ(reopened.GetString("during", ""), "in memory");
    EXPECT_EQ(reopened.GetString("after", ""), "written");
    EXPECT_FALSE(reopened.HasKey("gone"));
}

std::string KeyOf(std::int32_t i) {
    return "write." + std::to_string(i);
}
std::string ValueOf(std::int32_t i) {
    return "value " + std::to_string(i) + " ✓ 'quoted'";
}

// A child process writes numbered values and reports each one whose SetString returned; it
// is killed in the middle of the run. Every reported value must be in the reopened store.
TEST_F(PreferencesTest, KilledWriterLosesNothingThatReturned) {
    constexpr std::int32_t kMaxWrites = 20000;
    constexpr size_t kKillAfterReports = 300;
    const std::string path = DbPath();
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only the child opens the store, so no SQLite handle is shared across the fork.
        close(reports[0]);
        if (!Preferences::Reopen(path)) {
            _exit(2);
        }
        Preferences& store = Preferences::Instance();
        // Bounded in count and time, so a parent that fails to kill it leaves no stray process.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (std::int32_t i = 0; i < kMaxWrites && std::chrono::steady_clock::now() < deadline;
             ++i) {
            store.SetString(KeyOf(i), ValueOf(i));
            store.SetString("last", std::to_string(i));
            if (write(reports[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
                _exit(3);
            }
        }
        _exit(0);
    }

    close(reports[1]);
    std::vector<std::int32_t> returned;
    // Reads one report; waits at most `timeoutMs` (-1: until the child's end closes the pipe).
    auto readReport = [&](int timeoutMs) {
        pollfd wait{reports[0], POLLIN, 0};
        std::int32_t index = 0;
        if (poll(&wait, 1, timeoutMs) <= 0 ||
            read(reports[0], &index, sizeof index) != static_cast<ssize_t>(sizeof index)) {
            return false;
        }
        returned.push_back(index);
        return true;
    };
    // Let the child get well into its run (a slow disk gets 1.5 s instead), then kill it in
    // the middle of whatever write it is doing.
    const auto start = std::chrono::steady_clock::now();
    while (returned.size() < kKillAfterReports &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500)) {
        readReport(100);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Reports already in the pipe were written after their SetString returned: they count.
    while (readReport(-1)) {
    }
    close(reports[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with status "
                                     << WEXITSTATUS(status) << " before it could be killed";
    ASSERT_FALSE(returned.empty());

    ASSERT_TRUE(Preferences::Reopen(path));
    Preferences& store = Preferences::Instance();
    for (const std::int32_t i : returned) {
        ASSERT_EQ(store.GetString(KeyOf(i), "<missing>"), ValueOf(i)) << "write " << i;
    }
    // The write after the last report may have committed just before the kill.
    const int last = std::stoi(store.GetString("last", "-1"));
    EXPECT_GE(last, returned.back());
    EXPECT_LE(last, returned.back() + 1);
}

}  // namespace
}  // namespace engine
