// Device facts, paths and deployment settings: what the game learns from the machine and
// from settings.json, and the messages a deployment gets when a setting is wrong.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Settings.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Sets (or, for nullptr, unsets) environment variables and restores them when it goes.
class ScopedEnv {
public:
    // Notes each old value just before overwriting it. The value is copied because the pointer
    // from getenv may not outlive the setenv that follows, and nullopt records that the variable
    // was not set at all, which is not the same as set but empty.
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            Set(name, value);
        }
    }
    // Goes backwards so that a name listed twice ends up as it began: set to 1 and then to 2, it
    // has the original and 1 saved, and the original is written last.
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            Set(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
        }
    }
    // A copy would restore the same variables a second time, perhaps over values set since.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // The last argument of setenv makes it replace an existing value. An empty text sets the
    // variable to empty and does not unset it, which the empty LC_ALL case below depends on.
    static void Set(const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Gives each test its own folder and catches the log. The sink, the settings and the clock belong
// to the whole process, so TearDown puts them back for the next test. A loaded settings file
// outlives ResetForTesting, so a test that depends on the file's values has to load its own.
class DeviceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the six X's, so it needs a buffer it may change, and
        // the pattern is the finished path afterwards.
        std::string pattern = (fs::temp_directory_path() / "orvanta-device-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Errors are kept apart from the rest so that tests can count them exactly. The sink holds
        // `this`, so TearDown must take it off before the fixture goes.
        Log::SetSink([this](LogLevel level, std::string_view line) {
            (level == LogLevel::Error ? errors_ : notes_).emplace_back(line);
        });
    }
    void TearDown() override {
        Log::SetSink(nullptr);
        Settings::Instance().ResetForTesting();
        Device::SetClockForTesting(std::nullopt);
        // With an error code remove_all reports a failed clean-up there instead of throwing, so
        // leftovers do not fail a test.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // when the path is returned. Writing the same name again replaces the old text.
    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path dir_;
    std::vector<std::string> errors_;
    std::vector<std::string> notes_;  // infos and warnings
};

TEST_F(DeviceSettingsTest, LanguageCodeFromTheLocale) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* override;
        const char* expected;
    };
    // The part before the region counts, in lower case: pt_BR gives pt and FR gives fr. LC_ALL
    // goes before LC_MESSAGES and that before LANG, but an empty LC_ALL counts as unset, so that
    // row gives fr. ORVANTA_LANGUAGE wins over LANG.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", nullptr, "de"},
        {nullptr, nullptr, "pt_BR", nullptr, "pt"},
        {nullptr, nullptr, "sr_RS@latin", nullptr, "sr"},
        {nullptr, nullptr, "zh-Hant", nullptr, "zh"},
        {nullptr, nullptr, "FR", nullptr, "fr"},
        {nullptr, nullptr, "C", nullptr, "en"},
        {nullptr, nullptr, "C.UTF-8", nullptr, "en"},
        {nullptr, nullptr, "POSIX", nullptr, "en"},
        {nullptr, nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, "fil_PH.UTF-8", nullptr, "en"},  // no two-letter code exists
        {"es_ES.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", nullptr, "es"},
        {"", "fr_FR.UTF-8", "de_DE.UTF-8", nullptr, "fr"},
        {nullptr, nullptr, "de_DE.UTF-8", "vi", "vi"},
    };
    for (const Case& c : cases) {
        // A null pointer cannot be appended to a string, so an unset variable shows as "-" and an
        // empty one as nothing.
        SCOPED_TRACE(std::string("LC_ALL=") + (c.lcAll ? c.lcAll : "-") + " LC_MESSAGES=" +
                     (c.lcMessages ? c.lcMessages : "-") + " LANG=" + (c.lang ? c.lang : "-") +
                     " ORVANTA_LANGUAGE=" + (c.override ? c.override : "-"));
        // All four are set or unset in each case, so the locale of the machine running the test
        // cannot leak in.
        ScopedEnv env{{"LC_ALL", c.lcAll},
                      {"LC_MESSAGES", c.lcMessages},
                      {"LANG", c.lang},
                      {"ORVANTA_LANGUAGE", c.override}};
        EXPECT_EQ(Device::LanguageCode(), c.expected);
    }
}

TEST_F(DeviceSettingsTest, SettableClockAndSecondsAcrossMonthAndYearEnds) {
    Device::SetClockForTesting(LocalDateTime{2024, 12, 31, 23, 59, 30});
    EXPECT_EQ(Device::Now().ToString(), "2024-12-31 23:59:30");

    struct Case {
        LocalDateTime from;
        LocalDateTime to;
        std::int64_t seconds;
    };
    // The first row is 30 s up to midnight and 15 s after it, 45 in all. From 28 February to 1
    // March is two days in 2024 but one in 2023. The last row runs backwards, so the result must
    // keep its sign.
    const Case cases[] = {
        {{2024, 12, 31, 23, 59, 30}, {2025, 1, 1, 0, 0, 15}, 45},
        {{2025, 1, 31, 23, 0, 0}, {2025, 2, 1, 1, 0, 0}, 7200},
        {{2024, 2, 28, 12, 0, 0}, {2024, 3, 1, 12, 0, 0}, 2 * 86400},  // leap year
        {{2023, 2, 28, 12, 0, 0}, {2023, 3, 1, 12, 0, 0}, 86400},
        {{2025, 3, 1, 0, 0, 0}, {2025, 2, 28, 0, 0, 0}, -86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.ToString() + " -> " + c.to.ToString());
        EXPECT_EQ(LocalDateTime::SecondsBetween(c.from, c.to), c.seconds);
        // AddSeconds has to undo SecondsBetween, with negative counts too: 1 March 2025 less 86400
        // s is 28 February.
        EXPECT_EQ(c.from.AddSeconds(c.seconds).ToString(), c.to.ToString());
    }

    // From here the machine's own clock answers, so only ranges can be checked.
    Device::SetClockForTesting(std::nullopt);
    const LocalDateTime now = Device::Now();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
}

TEST_F(DeviceSettingsTest, ClockOffsetMovesTheClockFromTheEnvironmentOrTheSettings) {
    Device::SetClockForTesting(LocalDateTime{2025, 2, 28, 23, 0, 0});
    struct Case {
        const char* environment;
        const char* expected;
    };
    // 90000 s is 86400 + 3600: the day leads from 28 February 23:00 to 1 March 23:00, as 2025 is
    // no leap year, and the hour on to 2 March 00:00.
    const Case cases[] = {
        {nullptr, "2025-02-28 23:00:00"},
        {"90000", "2025-03-02 00:00:00"},  // a day and an hour ahead, over a month end
        {"-86400", "2025-02-27 23:00:00"},
        {"0", "2025-02-28 23:00:00"},
        {"soon", "2025-02-28 23:00:00"},  // not a number: the clock as it is, one error
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment ? c.environment : "-");
        ScopedEnv env{{"ORVANTA_CLOCK_OFFSET", c.environment}};
        // The clock is set once, before the loop, so Now must add the offset to a test clock as
        // well and notice a variable that changes between calls.
        EXPECT_EQ(Device::Now().ToString(), c.expected);
    }
    // The setting has the variable's name without ORVANTA_. An hour back from 23:00 is 22:00.
    Settings::Instance().SetForTesting("CLOCK_OFFSET", -3600);
    EXPECT_EQ(Device::Now().ToString(), "2025-02-28 22:00:00");
    Settings::Instance().ResetForTesting();
    Device::SetClockForTesting(std::nullopt);
}

TEST_F(DeviceSettingsTest, OpenAddressRecordsInTestModeAndFailsWithoutAHandler) {
    // The ampersand, quotes and space would mean something to a shell, so the recorded address
    // must match this one to the character.
    const std::string url = "https://example.org/orvanta?a=1&b='x y'";
    {
        ScopedEnv env{{"ORVANTA_TEST", "1"}};
        EXPECT_TRUE(Device::OpenAddress(url));
        EXPECT_EQ(Device::LastOpenedAddress(), url);
        // An address that is empty or looks like an option is refused even in test mode, and a
        // refusal leaves the last opened address as it was.
        EXPECT_FALSE(Device::OpenAddress(""));
        EXPECT_FALSE(Device::OpenAddress("--help"));
        EXPECT_EQ(Device::LastOpenedAddress(), url);
    }
    // The real path, with nothing on PATH to start: a warning and false, never a crash.
    ScopedEnv env{{"ORVANTA_TEST", nullptr}, {"PATH", dir_.c_str()}};
    // The count below is for this one attempt. PATH names just the test's own empty folder, so
    // xdg-open cannot be found.
    notes_.clear();
    EXPECT_FALSE(Device::OpenAddress(url));
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_THAT(notes_[0], HasSubstr("xdg-open"));
}

TEST_F(DeviceSettingsTest, PathsFollowTheEnvironment) {
    const std::string data = (dir_ / "data").string();
    {
        ScopedEnv env{{"ORVANTA_DATA_DIR", data.c_str()}, {"ORVANTA_ASSETS_DIR", "/opt/orvanta"}};
        // The game's own variable decides the data folder and takes the cache and the preferences
        // with it. The folders did not exist before: asking for the path creates them.
        EXPECT_EQ(Paths::DataDir(), data);
        EXPECT_EQ(Paths::CacheDir(), data + "/cache");
        EXPECT_TRUE(fs::is_directory(data + "/cache"));
        EXPECT_EQ(Preferences::DefaultPath(), data + "/preferences.db");
        EXPECT_EQ(Paths::Asset("config/settings.json"), "/opt/orvanta/config/settings.json");
    }
    const std::string xdg = (dir_ / "xdg").string();
    const std::string home = (dir_ / "home").string();
    {
        // ORVANTA_DATA_DIR must be unset here, or it would win. XDG folders have to be absolute,
        // so the relative cache folder is passed over and the one under HOME is used.
        ScopedEnv env{{"ORVANTA_DATA_DIR", nullptr},
                      {"XDG_DATA_HOME", xdg.c_str()},
                      {"XDG_CACHE_HOME", "relative/is/ignored"},
                      {"HOME", home.c_str()}};
        EXPECT_EQ(Paths::DataDir(), xdg + "/orvanta");
        EXPECT_EQ(Paths::CacheDir(), home + "/.cache/orvanta");
    }
    {
        ScopedEnv env{{"ORVANTA_DATA_DIR", nullptr},
                      {"XDG_DATA_HOME", nullptr},
                      {"HOME", home.c_str()},
                      {"ORVANTA_ASSETS_DIR", nullptr}};
        // The last resort is under HOME, and the folder is created together with the parents it
        // lacks.
        EXPECT_EQ(Paths::DataDir(), home + "/.local/share/orvanta");
        EXPECT_TRUE(fs::is_directory(home + "/.local/share/orvanta"));
        EXPECT_EQ(Paths::AssetsDir(), ORVANTA_DATA_SOURCE_DIR);
    }
}

TEST_F(DeviceSettingsTest, ShippedSettingsLoadCleanly) {
    // Either variable, if set on the machine, would put another file or another package name in
    // place of the shipped ones.
    ScopedEnv env{{"ORVANTA_ASSETS_DIR", nullptr}, {"ORVANTA_PACKAGE_ID", nullptr}};
    Settings::LoadDefault();
    Settings& settings = Settings::Instance();
    // The text after << is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_TRUE(notes_.empty());
    for (const char* key :
         {"LEADERBOARD_URL", "LEADERBOARD_PUBLIC_CODE", "LEADERBOARD_PRIVATE_CODE", "ADS_APP_ID",
          "ADS_BANNER_ID", "ADS_INTERSTITIAL_ID", "ADS_REWARDED_ID", "ADS_FILL_RATE",
          "ADS_LOAD_DELAY", "ADS_SHOW_FAILS", "ADS_AUTO_CLOSE", "PACKAGE_ID", "STORE_LINK"}) {
        // A lookup of an absent key just returns the caller's fallback, so a key dropped from the
        // shipped file has to be caught by asking for its presence.
        EXPECT_TRUE(settings.Has(key)) << key;
    }
    // No outside board is shipped: scripts/run starts the local one and points the game at it.
    EXPECT_EQ(settings.GetString("LEADERBOARD_URL"), "");
    EXPECT_EQ(Device::PackageId(), "com.orvanta.game");
    // PackageId has answered once already, so this shows that it looks the setting up again and
    // keeps no copy.
    settings.SetForTesting("PACKAGE_ID", "org.example.orvanta");
    EXPECT_EQ(Device::PackageId(), "org.example.orvanta");
}

// The order of lookup is a test's own value, then the environment, then the file, then the
// caller's fallback. The steps add these layers one at a time and take them away again.
TEST_F(DeviceSettingsTest, EnvironmentOverridesOneSettingAndSecretsStayHidden) {
    Settings::Load(WriteFile("settings.json", R"({"ADS_FILL_RATE": 1.0, "ADS_SHOW_FAILS": 0,
        "STORE_LINK": "https://example.org/store", "LEADERBOARD_PRIVATE_CODE": "hunter2"})"));
    Settings& settings = Settings::Instance();
    EXPECT_EQ(settings.GetNumber("ADS_FILL_RATE", -1), 1.0);
    {
        ScopedEnv env{{"ORVANTA_ADS_FILL_RATE", "0"}, {"ORVANTA_ADS_SHOW_FAILS", "1"}};
        // The file was loaded before the variable was set, so the environment has to be consulted
        // at lookup, not at load.
        EXPECT_EQ(settings.GetNumber("ADS_FILL_RATE", -1), 0.0);
        EXPECT_TRUE(settings.GetBool("ADS_SHOW_FAILS"));
        EXPECT_EQ(settings.GetString("ADS_FILL_RATE"), "0");
        settings.SetForTesting("ADS_FILL_RATE", 0.25);  // a test's own value wins over both
        EXPECT_EQ(settings.GetNumber("ADS_FILL_RATE", -1), 0.25);
        // Drops the test's value alone: the 0 from the environment shows again, and after this
        // block the file's 1.0.
        settings.ResetForTesting();
        EXPECT_EQ(settings.GetNumber("ADS_FILL_RATE", -1), 0.0);
    }
    EXPECT_EQ(settings.GetNumber("ADS_FILL_RATE", -1), 1.0);
    // The fallback is true on purpose: the file's 0 must count as a value and not as a missing
    // key.
    EXPECT_FALSE(settings.GetBool("ADS_SHOW_FAILS", true));
    EXPECT_EQ(settings.GetString("STORE_LINK"), "https://example.org/store");
    EXPECT_FALSE(settings.Has("NO_SUCH_KEY"));
    EXPECT_EQ(settings.GetString("NO_SUCH_KEY", "fallback"), "fallback");

    // An override that is not a number: one error naming the variable, then the fallback.
    {
        ScopedEnv env{{"ORVANTA_ADS_LOAD_DELAY", "soon"}};
        EXPECT_EQ(settings.GetNumber("ADS_LOAD_DELAY", 1.5), 1.5);
        // Asked twice, yet one error is expected: a bad override is reported once, not at each
        // lookup.
        EXPECT_EQ(settings.GetNumber("ADS_LOAD_DELAY", 1.5), 1.5);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_THAT(errors_[0], HasSubstr("ORVANTA_ADS_LOAD_DELAY"));
    }

    // Secrecy goes by the key's name alone, in capitals or small letters, and needs no such key in
    // the file. GetString still returns the real value; DisplayValue is the one to use for
    // anything shown.
    EXPECT_TRUE(Settings::IsSecret("LEADERBOARD_PRIVATE_CODE"));
    EXPECT_TRUE(Settings::IsSecret("api_secret"));
    EXPECT_FALSE(Settings::IsSecret("LEADERBOARD_PUBLIC_CODE"));
    EXPECT_EQ(settings.GetString("LEADERBOARD_PRIVATE_CODE"), "hunter2");
    EXPECT_EQ(settings.DisplayValue("LEADERBOARD_PRIVATE_CODE"), "<hidden>");
    EXPECT_EQ(settings.DisplayValue("STORE_LINK"), "https://example.org/store");
    {
        ScopedEnv env{{"ORVANTA_LEADERBOARD_PRIVATE_CODE", "x"}};
        settings.SetForTesting("LEADERBOARD_PRIVATE_CODE", "hunter3");
        // The secret is not a number, so the fallback comes back with an error, the second in this
        // test. That message must not quote the value it could not read.
        EXPECT_EQ(settings.GetNumber("LEADERBOARD_PRIVATE_CODE", 0), 0);
        ASSERT_EQ(errors_.size(), 2u);
        EXPECT_THAT(errors_[1], Not(HasSubstr("hunter3")));
    }
}

TEST_F(DeviceSettingsTest, BadSettingsFileGivesOneErrorNamingFileAndKey) {
    struct Case {
        const char* what;
        const char* text;
        const char* mentioned;
    };
    // In the broken JSON the secret stands right where parsing fails, the place a parser's message
    // tends to quote.
    const Case cases[] = {
        {"broken JSON", "{\"LEADERBOARD_PRIVATE_CODE\": \"hunter2\n, \"ADS_FILL_RATE\": 0.5,}",
         "not valid JSON"},
        {"text where a number belongs", R"({"ADS_FILL_RATE": "lots", "STORE_LINK": "kept"})",
         "\"ADS_FILL_RATE\""},
        {"number where a text belongs",
         R"({"LEADERBOARD_PRIVATE_CODE": 987654321, "STORE_LINK": "kept"})",
         "\"LEADERBOARD_PRIVATE_CODE\""},
        {"nested value", R"({"ADS_FILL_RATE": {"value": 0.5}, "STORE_LINK": "kept"})",
         "\"ADS_FILL_RATE\""},
        {"not an object", R"(["ADS_FILL_RATE", 0.5])", "one JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors_.clear();
        const std::string path = WriteFile("settings.json", c.text);
        Settings::Load(path);
        Settings& settings = Settings::Instance();
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_THAT(errors_[0], HasSubstr(path));
        EXPECT_THAT(errors_[0], HasSubstr(c.mentioned));
        EXPECT_THAT(errors_[0], Not(HasSubstr("hunter2")));
        EXPECT_THAT(errors_[0], Not(HasSubstr("987654321")));
        // No case contains 7, so this value can come only from the caller: a key of the wrong type
        // counts as absent.
        EXPECT_EQ(settings.GetNumber("ADS_FILL_RATE", 7.0), 7.0);
        EXPECT_EQ(settings.GetString("LEADERBOARD_PRIVATE_CODE", "default"), "default");
        // Rows with "kept" are those that parse as an object with one bad key, which must not cost
        // the others.
        if (std::string(c.text).find("kept") != std::string::npos) {
            EXPECT_EQ(settings.GetString("STORE_LINK"), "kept");  // the other keys still load
        }
    }
}

}  // namespace
}  // namespace engine
