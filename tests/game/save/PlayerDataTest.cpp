// The saved player record: its exact stored text, the reward-time text, and every
// operation of PlayerDataHandler against a real preference store in a temporary folder,
// including records damaged on disk.

#include "game/save/PlayerData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "game/save/PlayerDataHandler.h"

namespace Orvanta {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The stored text of a default PlayerData. It is compared byte for byte, so member order, the lack
// of spaces and the default values (500 coins, level 1, sound and music on) are all part of the
// contract.
constexpr const char* kNewRecord =
    R"({"SoundState":1,"MusicState":1,"CurrentLevel":1,"TotalCoins":500,"WatchedTutorial":0,)"
    R"("CurrentRewardIndex":0,"SelectedCharacterIndex":0,"UserName":"","TimeOfLastReward":"",)"
    R"("ListUnlockedCharacter":[],"OnboardingSeen":0,"BestScore":0})";

// --- the record and its text -----------------------------------------------------------------

TEST(PlayerDataTest, ANewRecordIsStoredAsExactlyThisText) {
    // Starts from a default-constructed record, so a changed member initialiser fails here as
    // surely as a changed writer does.
    EXPECT_EQ(PlayerDataToJson(PlayerData{}), kNewRecord);
}

// Each field gets a value that differs from its default. A field that the writer or the reader
// skipped would come back as the default and make the final comparison fail. Values such as -7
// coins and MusicState 2 also show that this text layer checks no ranges; that happens in
// PlayerDataHandler.
TEST(PlayerDataTest, EveryFieldRoundTripsIncludingNonAsciiText) {
    PlayerData data;
    data.SoundState = 0;
    data.MusicState = 2;
    data.CurrentLevel = 42;
    data.TotalCoins = -7;
    data.WatchedTutorial = 1;
    data.CurrentRewardIndex = 9;
    data.SelectedCharacterIndex = 3;
    data.UserName = "Zoë 🐼 \"quoted\" \\ ÷";
    data.TimeOfLastReward = "2024:3:7:9:5:30";
    data.ListUnlockedCharacter = {"Cat", "Ünicorn", "Cat2"};
    data.OnboardingSeen = Onboarding::Steer | Onboarding::Saw;
    data.BestScore = 4321;
    const std::string text = PlayerDataToJson(data);
    EXPECT_THAT(text, HasSubstr("\"UserName\":\"Zoë 🐼 \\\"quoted\\\" \\\\ ÷\""));  // raw UTF-8
    EXPECT_EQ(PlayerDataFromJson(text), data);
}

TEST(PlayerDataTest, InvalidUtf8InAUserNameIsReplacedInsteadOfFailingTheSave) {
    PlayerData data;
    // 0xFF can never occur in UTF-8, and 0xC3 opens a two-byte character that the end of the
    // string cuts off. Each becomes its own replacement character, so "ab" is followed by two of
    // them.
    data.UserName = "ab\xFF\xC3";
    std::string text;
    ASSERT_NO_THROW(text = PlayerDataToJson(data));
    const std::optional<PlayerData> back = PlayerDataFromJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->UserName, "ab\xEF\xBF\xBD\xEF\xBF\xBD");  // two U+FFFD
}

TEST(PlayerDataTest, TheWrittenTextIsTheJsonLibrarysForEveryKindOfCharacter) {
    // The record is written by hand into a reused buffer; its text must be the library's to
    // the byte, with the library itself taking over where bytes must be replaced.
    const struct {
        const char* text;
        bool wellFormed;
    } cases[] = {
        {"", true},
        {"quote \" backslash \\ slash /", true},
        {"\b\f\n\r\t \x01\x1f \x7f", true},
        {"Zo\xC3\xAB \xF0\x9F\x90\xBC \xC3\xB7", true},
        {"\xED\x9F\xBF \xEE\x80\x80 \xF4\x8F\xBF\xBF", true},  // around the surrogates, the last
        {"\xC0\xAF", false},                                   // overlong "/"
        {"\xED\xA0\x80", false},                               // a surrogate
        {"\xF4\x90\x80\x80", false},                           // past U+10FFFF
        {"ab\xE2\x82", false},                                 // cut short
        {"\x80", false},                                       // a lone continuation byte
    };
    // The same text goes into a plain string member and into a list element, so both places where
    // the writer emits strings are compared with the library.
    for (const auto& c : cases) {
        PlayerData data;
        data.UserName = c.text;
        data.ListUnlockedCharacter = {"Cat", c.text};
        // An ordered_json keeps members in the order given here. The plain json type sorts its
        // keys by name, and its dump could not match the record's fixed order.
        nlohmann::ordered_json json = {{"SoundState", 1},
                                       {"MusicState", 1},
                                       {"CurrentLevel", 1},
                                       {"TotalCoins", 500},
                                       {"WatchedTutorial", 0},
                                       {"CurrentRewardIndex", 0},
                                       {"SelectedCharacterIndex", 0},
                                       {"UserName", c.text},
                                       {"TimeOfLastReward", ""},
                                       {"ListUnlockedCharacter", {"Cat", c.text}},
                                       {"OnboardingSeen", 0},
                                       {"BestScore", 0}};
        // The buffer starts with old text because callers reuse it. If the writer appended instead
        // of starting over, the comparison below would see this sentence in front of the record.
        std::string text = "left over from the last save, and longer than the record is";
        // The result only says whether the strings were well-formed UTF-8. After false the buffer
        // still holds a complete record, with the bad bytes replaced, as the next check shows.
        EXPECT_EQ(WritePlayerDataJson(data, text), c.wellFormed) << c.text;
        EXPECT_EQ(text, json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))
            << c.text;
    }
}

TEST(PlayerDataTest, MissingMembersReadAsNewRecordDefaultsAndUnknownOnesAreIgnored) {
    EXPECT_EQ(PlayerDataFromJson("{}"), PlayerData{});
    PlayerData expected;
    expected.TotalCoins = 7;
    expected.ListUnlockedCharacter = {"Fox"};
    // Unknown members of different shapes stand before and after the known ones, a nested object
    // first and a null last, so the reader has to step over both without losing its place.
    EXPECT_EQ(
        PlayerDataFromJson(
            R"({"Future":{"x":[1]},"TotalCoins":7,"ListUnlockedCharacter":["Fox"],"Z":null})"),
        expected);
}

TEST(PlayerDataTest, OnlyTextThatIsNotAJsonObjectIsRejectedWithAReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "not valid JSON"},
        {"{\"SoundState\":1", "not valid JSON"},
        {"[1,2]", "not a JSON object"},
        {"\"text\"", "not a JSON object"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(PlayerDataFromJson(c.text, &reason), std::nullopt) << c.text;
        EXPECT_THAT(reason, HasSubstr(c.reason)) << c.text;
    }
    // The two ends of the 32-bit int range are still accepted. One step beyond the lower end,
    // -2147483649, counts as a wrong type in the next test.
    EXPECT_EQ(
        PlayerDataFromJson(R"({"TotalCoins":2147483647,"CurrentLevel":-2147483648})")->TotalCoins,
        2147483647);
}

TEST(PlayerDataTest, AMemberOfTheWrongTypeKeepsItsDefaultAndIsNamedTheRestIsRead) {
    const struct {
        const char* member;
        const char* value;
    } cases[] = {
        {"TotalCoins", R"("500")"},
        {"TotalCoins", "500.5"},
        {"TotalCoins", "3000000000"},
        {"TotalCoins", "-2147483649"},
        {"WatchedTutorial", "true"},
        {"UserName", "null"},
        {"TimeOfLastReward", "12345"},
        {"ListUnlockedCharacter", R"("Cat")"},
        {"ListUnlockedCharacter", R"(["Cat",1])"},
    };
    for (const auto& c : cases) {
        // Builds, for example, {"CurrentLevel":9,"TotalCoins":"500","MusicState":0}. The bad
        // member stands between two good ones whose values are not the defaults, so a reader that
        // gave up at the bad one would lose MusicState and return 1.
        const std::string text = std::string(R"({"CurrentLevel":9,")") + c.member +
                                 "\":" + c.value + R"(,"MusicState":0})";
        SCOPED_TRACE(text);
        std::vector<std::string_view> wrongType;
        const std::optional<PlayerData> data = PlayerDataFromJson(text, nullptr, &wrongType);
        ASSERT_TRUE(data.has_value());
        // One entry is expected even where a single element is at fault: ["Cat",1] names the list
        // once, and the whole list falls back to empty instead of keeping "Cat".
        EXPECT_EQ(wrongType, std::vector<std::string_view>{c.member});
        PlayerData expected;
        expected.CurrentLevel = 9;
        expected.MusicState = 0;
        EXPECT_EQ(*data, expected);
    }
}

TEST(PlayerDataTest, RewardTimeTextHasNoLeadingZerosAndReadsBack) {
    EXPECT_EQ(FormatRewardTime(2025, 1, 1, 0, 0, 5), "2025:1:1:0:0:5");
    EXPECT_EQ(FormatRewardTime(2024, 3, 7, 9, 5, 30), "2024:3:7:9:5:30");
    EXPECT_EQ(FormatRewardTime({2030, 12, 31, 23, 59, 59}), "2030:12:31:23:59:59");
    EXPECT_EQ(ParseRewardTime("2024:3:7:9:5:30"), (RewardTime{2024, 3, 7, 9, 5, 30}));
    // Reading is more lenient than writing: leading zeros are accepted here although
    // FormatRewardTime never produces them.
    EXPECT_EQ(ParseRewardTime("2024:03:07:09:05:30"), (RewardTime{2024, 3, 7, 9, 5, 30}));
    // 2024 is a leap year, so 29 February is a real day. The same day in 2023 is among the refused
    // texts below.
    EXPECT_EQ(ParseRewardTime("2024:2:29:0:0:0"), (RewardTime{2024, 2, 29, 0, 0, 0}));
    // The refused texts cover a wrong number of parts, empty parts, stray characters, and values
    // outside the calendar or the clock. Month 259 is 256 + 3, so it would pass as March if it
    // were cut to eight bits before the range check, and 99999999999 does not fit a 32-bit int.
    for (const char* bad :
         {"", "2024:3:7:9:5", "2024:3:7:9:5:30:1", "2024:3:7:9:5:", ":3:7:9:5:30",
          "2024:13:7:9:5:30", "2024:0:7:9:5:30", "2023:2:29:0:0:0", "2024:3:7:24:0:0",
          "2024:3:7:9:60:0", "2024:3:7:9:5:60", "2024:3:7:9:5:-1", "2024:3:7:9:5:3x",
          "2024:3:7: 9:5:30", "0:1:1:0:0:0", "2024:259:7:9:5:30", "99999999999:1:1:0:0:0"}) {
        EXPECT_EQ(ParseRewardTime(bad), std::nullopt) << bad;
    }
}

// --- PlayerDataHandler on a real store -------------------------------------------------------

class PlayerDataHandlerTest : public ::testing::Test {
protected:
    // Gives each test its own empty store. The handler's caches are static and outlive a test, so
    // they are reset once the store points at the new file; otherwise a coin total from the
    // previous test could answer the first read.
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // string, and that same string holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "orvanta-playerdata-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ASSERT_TRUE(engine::Preferences::Reopen(DbPath()));
        PlayerDataHandler::ResetCachesForTesting();
        // The sink captures this fixture by pointer, so it must not outlive it; TearDown removes
        // it. Lines of other levels are dropped, which lets the tests count errors and warnings
        // exactly.
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) {
                errors_.emplace_back(line);
            } else if (level == engine::LogLevel::Warning) {
                warnings_.emplace_back(line);
            }
        });
    }
    void TearDown() override {
        engine::Log::SetSink(nullptr);
        // With an error_code, remove_all reports a failure through it instead of throwing, so a
        // folder that cannot be deleted does not fail the test.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string DbPath() const { return (dir_ / "preferences.db").string(); }
    static engine::Preferences& Store() { return engine::Preferences::Instance(); }
    static std::string Key() { return std::string(PlayerDataHandler::PLAYER_DATA); }
    static std::string CorruptKey() { return std::string(PlayerDataHandler::PLAYER_DATA_CORRUPT); }
    // The marker keeps a missing key apart from a stored empty string, which is one of the damaged
    // records tested below.
    static std::string Stored() { return Store().GetString(Key()).value_or("<absent>"); }
    // Goes straight to the store, past PlayerDataHandler. Its caches do not learn of the change,
    // which is how tests imitate disk damage or a change made elsewhere.
    static void Write(const std::string& text) { Store().SetString(Key(), text); }
    // Parses the stored text without the handler's range checks and mending, so it shows what was
    // really written. If the text is missing or unreadable, value() throws and the test fails.
    static PlayerData StoredRecord() { return PlayerDataFromJson(Stored()).value(); }

    fs::path dir_;
    std::vector<std::string> errors_;
    std::vector<std::string> warnings_;
};

TEST_F(PlayerDataHandlerTest, KeyIsTheGamesPreferenceKey) {
    // The names are spelled out because existing saves lie under them. Under a changed key an
    // existing record would not be found, and the game would treat the player as new.
    EXPECT_EQ(PlayerDataHandler::PLAYER_DATA, "ORVANTA_PLAYER_DATA");
    EXPECT_EQ(PlayerDataHandler::PLAYER_DATA_CORRUPT, "ORVANTA_PLAYER_DATA.corrupt");
}

TEST_F(PlayerDataHandlerTest, FirstStartUnlocksTheFreeCharactersAndSelectsTheLastFreeOne) {
    EXPECT_FALSE(PlayerDataHandler::HasData());
    EXPECT_EQ(PlayerDataHandler::GetTimeOfLastReward(), "");
    const std::vector<RosterCharacter> roster = {
        {"Cat", 0, 0}, {"Dog", 100, 1}, {"Fox", 0, 2}, {"Owl", 250, 3}};
    // Cat and Fox have price 0, so both are unlocked, and the later of them, Fox at index 2,
    // becomes the selection. Dog and Owl cost coins and stay locked.
    const PlayerData first = PlayerDataHandler::CreateFirstRecord(300, roster);
    const std::string expected =
        R"({"SoundState":1,"MusicState":1,"CurrentLevel":1,"TotalCoins":300,"WatchedTutorial":0,)"
        R"("CurrentRewardIndex":0,"SelectedCharacterIndex":2,"UserName":"","TimeOfLastReward":"",)"
        R"("ListUnlockedCharacter":["Cat","Fox"],"OnboardingSeen":0,"BestScore":0})";
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(PlayerDataToJson(first), expected);
    EXPECT_TRUE(errors_.empty()) << "a first start is not an error";

    // It is on disk, not only in memory.
    ASSERT_TRUE(engine::Preferences::Reopen(DbPath()));
    // Without this reset the coin total below could come from memory, and the check would say
    // nothing about the file.
    PlayerDataHandler::ResetCachesForTesting();
    EXPECT_TRUE(PlayerDataHandler::HasData());
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 300);
    EXPECT_TRUE(PlayerDataHandler::IsUnlockedCharacter("Fox"));
    EXPECT_FALSE(PlayerDataHandler::IsUnlockedCharacter("Dog"));
}

TEST_F(PlayerDataHandlerTest, FirstRecordWithoutFreeCharactersSelectsIndexZero) {
    // No character has price 0, so nothing is unlocked and the selection stays 0, although the
    // roster's own indices are 4 and 5. With 500 coins the result equals a default record.
    PlayerDataHandler::CreateFirstRecord(500, {{"Dog", 100, 4}, {"Owl", 250, 5}});
    EXPECT_EQ(Stored(), kNewRecord);
    // An empty roster is allowed, and 0 coins is taken as a real amount, not as a request for the
    // default 500.
    PlayerDataHandler::CreateFirstRecord(0, {});
    EXPECT_EQ(StoredRecord().TotalCoins, 0);
}

TEST_F(PlayerDataHandlerTest, EachGetterReadsItsFieldAndEachUpdaterChangesOnlyThatField) {
    PlayerDataHandler::SaveData(PlayerData{});
    PlayerDataHandler::UpdateCurrentLevel(5);
    PlayerDataHandler::UpdateUserName("Zoë");
    PlayerDataHandler::UpdateSelectedCharacterIndex(3);
    PlayerDataHandler::UpdateTimeOfLastReward(FormatRewardTime(2025, 1, 1, 0, 0, 5));
    PlayerDataHandler::UpdateWatchedTutorial();
    PlayerDataHandler::UpdateTotalCoin(1234);
    PlayerDataHandler::UpdateCurrentRewardIndex(2);
    PlayerDataHandler::UpdateOnboardingSeen(Onboarding::Fire);
    PlayerDataHandler::UpdateBestScore(77);
    // Comparing the whole text catches an updater that disturbs a neighbouring field. SoundState
    // and MusicState were not updated and must still read 1. Onboarding::Fire appears as its bit
    // value, 32.
    EXPECT_EQ(Stored(),
              R"({"SoundState":1,"MusicState":1,"CurrentLevel":5,"TotalCoins":1234,)"
              R"("WatchedTutorial":1,"CurrentRewardIndex":2,"SelectedCharacterIndex":3,)"
              R"("UserName":"Zoë","TimeOfLastReward":"2025:1:1:0:0:5","ListUnlockedCharacter":[],)"
              R"("OnboardingSeen":32,"BestScore":77})");
    EXPECT_EQ(PlayerDataHandler::GetCurrentLevel(), 5);
    EXPECT_EQ(PlayerDataHandler::GetUserName(), "Zoë");
    EXPECT_EQ(PlayerDataHandler::GetSelectedCharacterIndex(), 3);
    EXPECT_EQ(PlayerDataHandler::GetTimeOfLastReward(), "2025:1:1:0:0:5");
    EXPECT_TRUE(PlayerDataHandler::IsWatchedTutorial());
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 1234);
    EXPECT_EQ(PlayerDataHandler::GetCurrentRewardIndex(), 2);
    EXPECT_TRUE(PlayerDataHandler::IsOnboardingSeen(Onboarding::Fire));
    EXPECT_EQ(PlayerDataHandler::GetBestScore(), 77);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PlayerDataHandlerTest, OnboardingHintsAreSeenOnceAndTheBestScoreOnlyRises) {
    PlayerDataHandler::SaveData(PlayerData{});
    EXPECT_FALSE(PlayerDataHandler::IsOnboardingSeen(Onboarding::Steer));
    PlayerDataHandler::UpdateOnboardingSeen(Onboarding::Steer);
    PlayerDataHandler::UpdateOnboardingSeen(Onboarding::ShotCard);
    // The revision moves when the store is written, so an equal number afterwards proves that the
    // repeated hint caused no write.
    const uint64_t revision = Store().Revision();
    PlayerDataHandler::UpdateOnboardingSeen(Onboarding::Steer);  // seen already: no write
    EXPECT_EQ(Store().Revision(), revision);
    EXPECT_TRUE(PlayerDataHandler::IsOnboardingSeen(Onboarding::Steer | Onboarding::ShotCard));
    // A combined mask counts as seen only when all of its bits are set. Steer is set and Ice is
    // not, so the answer is false.
    EXPECT_FALSE(PlayerDataHandler::IsOnboardingSeen(Onboarding::Steer | Onboarding::Ice));

    // Scores come in order against one stored record: 40 sets the best, 12 leaves it at 40, 41
    // raises it, and -5 leaves it at 41.
    for (const auto& [score, best] : {std::pair{40, 40}, {12, 40}, {41, 41}, {-5, 41}}) {
        PlayerDataHandler::UpdateBestScore(score);
        EXPECT_EQ(PlayerDataHandler::GetBestScore(), best) << score;
    }
    // Both are on disk.
    ASSERT_TRUE(engine::Preferences::Reopen(DbPath()));
    PlayerDataHandler::ResetCachesForTesting();
    EXPECT_EQ(StoredRecord().BestScore, 41);
    EXPECT_EQ(StoredRecord().OnboardingSeen, Onboarding::Steer | Onboarding::ShotCard);
}

TEST_F(PlayerDataHandlerTest, ARecordFromBeforeOnboardingAndScoresReadsThemAsNotSeenAndZero) {
    const std::string older =
        R"({"SoundState":0,"MusicState":1,"CurrentLevel":14,"TotalCoins":880,"WatchedTutorial":1,)"
        R"("CurrentRewardIndex":3,"SelectedCharacterIndex":1,"UserName":"Ann",)"
        R"("TimeOfLastReward":"2025:1:1:0:0:5","ListUnlockedCharacter":["Cat","Dog"]})";
    Write(older);
    ASSERT_TRUE(PlayerDataHandler::HasData());
    EXPECT_FALSE(PlayerDataHandler::IsOnboardingSeen(Onboarding::Steer));
    EXPECT_EQ(PlayerDataHandler::GetBestScore(), 0);
    // The next save keeps every older field as it was and adds the two new ones.
    PlayerDataHandler::UpdateBestScore(9);
    // Cutting off the closing brace and appending the two members works only because they come
    // last in the stored order. A new member placed earlier in the record would break this
    // expectation.
    EXPECT_EQ(Stored(),
              older.substr(0, older.size() - 1) + R"(,"OnboardingSeen":0,"BestScore":9})");
    // A missing member is normal for an older record and takes its default silently; a warning is
    // reserved for values that are present but unusable.
    EXPECT_TRUE(warnings_.empty());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PlayerDataHandlerTest, UpdatersReadTheStoreAnewSoNoChangeIsLost) {
    PlayerDataHandler::SaveData(PlayerData{});
    // Someone else (another screen's updater) changed the stored record meanwhile.
    PlayerData elsewhere = StoredRecord();
    // The handler last saved 500 coins. If an updater wrote back a remembered record instead of
    // reading the store again, the 999 would be overwritten with 500.
    elsewhere.TotalCoins = 999;
    Write(PlayerDataToJson(elsewhere));
    PlayerDataHandler::UpdateCurrentLevel(3);
    // The argument means "off", so true stores 0.
    PlayerDataHandler::UpdateMusicState(true);
    const PlayerData now = StoredRecord();
    EXPECT_EQ(now.TotalCoins, 999);
    EXPECT_EQ(now.CurrentLevel, 3);
    EXPECT_EQ(now.MusicState, 0);
    EXPECT_EQ(PlayerDataHandler::GetCurrentLevel(), 3);

    // A name saved with a bad byte reads back as it was stored, not as it was given, and the
    // stored "ab\uFFFD" is no name the form lets through: it reads as none chosen.
    PlayerDataHandler::UpdateUserName("ab\xFF");
    EXPECT_NE(Stored().find("ab\xEF\xBF\xBD"), std::string::npos);
    EXPECT_EQ(PlayerDataHandler::GetUserName(), "");
    // This copy was taken before the level rose to 3, so it still holds level 1, and the getter
    // has to return that older value.
    Write(PlayerDataToJson(elsewhere));
    EXPECT_EQ(PlayerDataHandler::GetCurrentLevel(), 1) << "a change made elsewhere is read";
}

TEST_F(PlayerDataHandlerTest, SwitchesReadZeroAsOffAndAnythingElseAsOn) {
    PlayerDataHandler::SaveData(PlayerData{});
    PlayerDataHandler::UpdateSoundState(true);
    EXPECT_EQ(StoredRecord().SoundState, 0);
    EXPECT_TRUE(PlayerDataHandler::IsSoundOff());
    PlayerDataHandler::UpdateSoundState(false);
    EXPECT_EQ(StoredRecord().SoundState, 1);
    EXPECT_FALSE(PlayerDataHandler::IsSoundOff());
    PlayerDataHandler::UpdateMusicState(true);
    EXPECT_EQ(StoredRecord().MusicState, 0);
    EXPECT_TRUE(PlayerDataHandler::IsMusicOff());

    // Only 0 switches sound or music off, so 2 and -1 both read as on. The tutorial counts as
    // watched only at 1, so 2 reads as not watched. Members missing from a row take the new-record
    // defaults.
    const struct {
        const char* stored;
        bool soundOff, musicOff, tutorialWatched;
    } cases[] = {
        {R"({"SoundState":2,"MusicState":-1,"WatchedTutorial":2})", false, false, false},
        {R"({"SoundState":0,"MusicState":0,"WatchedTutorial":1})", true, true, true},
        {R"({"WatchedTutorial":0})", false, false, false},
    };
    for (const auto& c : cases) {
        Write(c.stored);
        EXPECT_EQ(PlayerDataHandler::IsSoundOff(), c.soundOff) << c.stored;
        EXPECT_EQ(PlayerDataHandler::IsMusicOff(), c.musicOff) << c.stored;
        EXPECT_EQ(PlayerDataHandler::IsWatchedTutorial(), c.tutorialWatched) << c.stored;
    }
}

TEST_F(PlayerDataHandlerTest, UnlockingTwiceKeepsOneEntryButStillWritesTheRecord) {
    PlayerDataHandler::SaveData(PlayerData{});
    PlayerDataHandler::UpdateUnlockedCharacter("Fox");
    PlayerDataHandler::UpdateUnlockedCharacter("Cat");
    // An extra member proves the second unlock of Fox rewrites the record: a write drops it.
    Write(R"({"Extra":1,"ListUnlockedCharacter":["Fox","Cat"]})");
    PlayerDataHandler::UpdateUnlockedCharacter("Fox");
    // The order of unlocking is kept: unlocking Fox again neither adds a second entry nor moves it
    // behind Cat.
    EXPECT_EQ(StoredRecord().ListUnlockedCharacter, (std::vector<std::string>{"Fox", "Cat"}));
    EXPECT_THAT(Stored(), ::testing::Not(HasSubstr("Extra")));
    EXPECT_TRUE(PlayerDataHandler::IsUnlockedCharacter("Fox"));
    EXPECT_FALSE(PlayerDataHandler::IsUnlockedCharacter("fox"));  // case-sensitive
    EXPECT_FALSE(PlayerDataHandler::IsUnlockedCharacter("Fo"));
}

TEST_F(PlayerDataHandlerTest, CoinAndRewardCachesServeReadsOnceLoaded) {
    Write(R"({"TotalCoins":42,"CurrentRewardIndex":4})");
    // Caches start at "not loaded", so the first read goes to the store...
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 42);
    EXPECT_EQ(PlayerDataHandler::GetCurrentRewardIndex(), 4);
    // ...and later ones do not.
    Write(R"({"TotalCoins":1,"CurrentRewardIndex":1})");
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 42);
    EXPECT_EQ(PlayerDataHandler::GetCurrentRewardIndex(), 4);

    // An updater also refreshes its cache, so the getters return 777 and 6 even though the store
    // is changed behind the handler's back right after.
    PlayerDataHandler::UpdateTotalCoin(777);
    PlayerDataHandler::UpdateCurrentRewardIndex(6);
    Write(R"({"TotalCoins":2,"CurrentRewardIndex":2})");
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 777);
    EXPECT_EQ(PlayerDataHandler::GetCurrentRewardIndex(), 6);

    // HasData reloads both caches from the record it found; so does every save.
    EXPECT_TRUE(PlayerDataHandler::HasData());
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 2);
    EXPECT_EQ(PlayerDataHandler::GetCurrentRewardIndex(), 2);
    PlayerData saved;
    saved.TotalCoins = 10;
    saved.CurrentRewardIndex = 9;
    PlayerDataHandler::SaveData(saved);
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 10);
    EXPECT_EQ(PlayerDataHandler::GetCurrentRewardIndex(), 9);
}

TEST_F(PlayerDataHandlerTest, ARecordWithMissingFieldsReadsThemAsDefaultsAndKeepsUnknownOnesOut) {
    Write(R"({"CurrentLevel":7,"Unknown":"x","TotalCoins":80})");
    EXPECT_TRUE(PlayerDataHandler::HasData());
    EXPECT_EQ(PlayerDataHandler::GetCurrentLevel(), 7);
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 80);
    EXPECT_FALSE(PlayerDataHandler::IsSoundOff());
    EXPECT_EQ(PlayerDataHandler::GetUserName(), "");
    PlayerDataHandler::UpdateUserName("Ann");
    // The rewrite fills in every missing member with its default and drops "Unknown", because only
    // the fields of PlayerData are written.
    EXPECT_EQ(Stored(), R"({"SoundState":1,"MusicState":1,"CurrentLevel":7,"TotalCoins":80,)"
                        R"("WatchedTutorial":0,"CurrentRewardIndex":0,"SelectedCharacterIndex":0,)"
                        R"("UserName":"Ann","TimeOfLastReward":"","ListUnlockedCharacter":[],)"
                        R"("OnboardingSeen":0,"BestScore":0})");
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PlayerDataHandlerTest, AnUnreadableRecordIsMovedAsideAndTheGameStartsAfresh) {
    const char* damaged[] = {
        "",
        "{\"SoundState\":1,\"MusicSt",  // cut off mid-write by an older build
        "[]",
        "null",
    };
    for (const char* text : damaged) {
        errors_.clear();
        // Each round needs the backup key to be free. With a backup already there, the older text
        // would move to a time-stamped key, as a later test shows.
        Store().DeleteKey(CorruptKey());
        PlayerDataHandler::ResetCachesForTesting();
        Write(text);

        EXPECT_FALSE(PlayerDataHandler::HasData()) << text;
        // The record's own key must be gone, not just ignored, so that the game takes the
        // first-start path.
        EXPECT_FALSE(Store().HasKey(Key())) << text;
        EXPECT_EQ(Store().GetString(CorruptKey()), text);
        ASSERT_EQ(errors_.size(), 1u) << text;
        EXPECT_THAT(errors_[0], HasSubstr("ORVANTA_PLAYER_DATA.corrupt"));

        // The first-start path then builds a fresh record, and the bad text stays put.
        PlayerDataHandler::CreateFirstRecord(500, {{"Cat", 0, 0}});
        EXPECT_TRUE(PlayerDataHandler::HasData()) << text;
        EXPECT_EQ(Store().GetString(CorruptKey()), text);
        EXPECT_EQ(errors_.size(), 1u) << text;
    }
}

TEST_F(PlayerDataHandlerTest, AnUnreadableRecordMetByAnyReadGivesDefaultsWithOneError) {
    Write("{not json");
    EXPECT_EQ(PlayerDataHandler::GetCurrentLevel(), 1);
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 500);
    EXPECT_FALSE(PlayerDataHandler::IsSoundOff());
    // The first read already moved the bad text aside, so this updater finds no record. It writes
    // nothing and adds no second error.
    PlayerDataHandler::UpdateCurrentLevel(9);
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_EQ(Store().GetString(CorruptKey()), "{not json");
    EXPECT_FALSE(PlayerDataHandler::HasData()) << "the updater must not invent a record";
}

TEST_F(PlayerDataHandlerTest, ReadsWithoutARecordAnswerDefaultsAndLogOnce) {
    EXPECT_FALSE(PlayerDataHandler::HasData());
    EXPECT_EQ(PlayerDataHandler::GetTimeOfLastReward(), "");
    EXPECT_TRUE(errors_.empty()) << "HasData and GetTimeOfLastReward look for the key first";

    EXPECT_EQ(PlayerDataHandler::GetCurrentLevel(), 1);
    EXPECT_EQ(PlayerDataHandler::GetUserName(), "");
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 500);
    EXPECT_EQ(PlayerDataHandler::GetCurrentRewardIndex(), 0);
    EXPECT_EQ(PlayerDataHandler::GetSelectedCharacterIndex(), 0);
    EXPECT_FALSE(PlayerDataHandler::IsSoundOff());
    EXPECT_FALSE(PlayerDataHandler::IsMusicOff());
    EXPECT_FALSE(PlayerDataHandler::IsWatchedTutorial());
    EXPECT_FALSE(PlayerDataHandler::IsUnlockedCharacter("Cat"));
    PlayerDataHandler::UpdateTotalCoin(5);
    PlayerDataHandler::UpdateUnlockedCharacter("Cat");
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_THAT(errors_[0], HasSubstr("ORVANTA_PLAYER_DATA"));
    // Updaters did not create a record of defaults, which would skip the first-start step.
    EXPECT_FALSE(PlayerDataHandler::HasData());

    // Once a record exists and vanishes again, the notice comes back once.
    PlayerDataHandler::SaveData(PlayerData{});
    Store().DeleteKey(Key());
    EXPECT_EQ(PlayerDataHandler::GetCurrentLevel(), 1);
    EXPECT_EQ(PlayerDataHandler::GetCurrentLevel(), 1);
    EXPECT_EQ(errors_.size(), 2u);
}

TEST_F(PlayerDataHandlerTest,
       ValuesOutOfRangeOrOfTheWrongTypeReadAsFirstStartValuesWithOneWarning) {
    // Cat is free, Dog costs; a first start would give 300 coins with Cat unlocked and selected.
    PlayerDataHandler::SetFirstStartValues(300, {{"Cat", 0, 0}, {"Dog", 200, 1}});
    // With a cycle of 9, reward indices 0 to 9 are valid, where 9 means that the cycle is
    // finished. 10 is the first value that gets reset.
    PlayerDataHandler::SetRewardCycleLength(9);
    // Several rows mark a boundary. OnboardingSeen 511 sets the nine lowest bits and is kept,
    // while 1 << 9 sets the tenth and is reset. 500.0 is a whole number and is kept, 500.5 is not.
    // A list with only Dog is reset, while Dog with the free Cat is kept.
    const struct {
        const char* member;
        nlohmann::ordered_json stored;
        const char* field;  // "" = kept as stored
    } cases[] = {
        {"CurrentLevel", 0, "CurrentLevel"},
        {"CurrentLevel", -4, "CurrentLevel"},
        {"TotalCoins", -1, "TotalCoins"},
        {"SoundState", 7, "SoundState"},
        {"MusicState", -1, "MusicState"},
        {"WatchedTutorial", 2, "WatchedTutorial"},
        {"CurrentRewardIndex", -3, "CurrentRewardIndex"},
        {"CurrentRewardIndex", 10, "CurrentRewardIndex"},
        {"CurrentRewardIndex", 50, "CurrentRewardIndex"},
        {"TotalCoins", 500.5, "TotalCoins"},
        {"TotalCoins", "4229", "TotalCoins"},
        {"CurrentLevel", 2.5, "CurrentLevel"},
        {"WatchedTutorial", true, "WatchedTutorial"},
        {"UserName", 7, "UserName"},
        {"TimeOfLastReward", 12345, "TimeOfLastReward"},
        {"ListUnlockedCharacter", {nullptr}, "ListUnlockedCharacter"},
        {"SelectedCharacterIndex", 99999999999, "SelectedCharacterIndex"},
        {"SelectedCharacterIndex", 2, "SelectedCharacterIndex"},
        {"UserName", std::string(10'000'000, 'a'), "UserName"},
        {"UserName", "1abc", "UserName"},
        {"TimeOfLastReward", "yesterday", "TimeOfLastReward"},
        {"ListUnlockedCharacter", {"Dog"}, "ListUnlockedCharacter"},
        {"OnboardingSeen", 1 << 9, "OnboardingSeen"},
        {"OnboardingSeen", -1, "OnboardingSeen"},
        {"BestScore", -1, "BestScore"},
        {"OnboardingSeen", 511, ""},
        {"BestScore", 2147483647, ""},
        {"TotalCoins", 500.0, ""},
        {"CurrentRewardIndex", 9, ""},  // a finished cycle
        {"UserName", "Ann Lee", ""},
        {"ListUnlockedCharacter", {"Dog", "Cat"}, ""},
    };
    const PlayerData fresh =
        PlayerDataHandler::CreateFirstRecord(300, {{"Cat", 0, 0}, {"Dog", 200, 1}});
    for (const auto& c : cases) {
        // The dump is cut to 40 characters because one row stores a name of ten million letters,
        // which would otherwise flood the failure message.
        SCOPED_TRACE(std::string(c.member) + " " + c.stored.dump().substr(0, 40));
        // Going through JSON allows a value of any type to be put into one member, which a
        // PlayerData could not hold. The other members stay those of the valid first record.
        nlohmann::ordered_json record = nlohmann::ordered_json::parse(PlayerDataToJson(fresh));
        record["CurrentLevel"] = 12;  // kept whatever else is reset
        record[c.member] = c.stored;
        warnings_.clear();
        Write(record.dump());
        // This call also reloads the coin and reward caches, so the coin check below sees this
        // round's record and not the previous one.
        EXPECT_TRUE(PlayerDataHandler::HasData());
        EXPECT_EQ(PlayerDataHandler::GetCurrentLevel(),
                  std::string(c.member) == "CurrentLevel" ? 1 : 12);
        if (*c.field == '\0') {
            // The streamed message is evaluated only when the check fails, that is, when there is
            // a warning, so front() is never called on an empty vector.
            EXPECT_TRUE(warnings_.empty()) << warnings_.front();
            continue;
        }
        // HasData and GetCurrentLevel have both read the damaged record by now, yet only one
        // warning may appear.
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_THAT(warnings_[0], HasSubstr(c.field));
        PlayerData expected = fresh;
        expected.CurrentLevel = std::string(c.member) == "CurrentLevel" ? 1 : 12;
        EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), expected.TotalCoins);
        EXPECT_EQ(PlayerDataHandler::GetUserName(), expected.UserName);
        EXPECT_FALSE(PlayerDataHandler::IsSoundOff());
        EXPECT_EQ(PlayerDataHandler::GetSelectedCharacterIndex(), 0);
        EXPECT_TRUE(PlayerDataHandler::IsUnlockedCharacter("Cat"));
        // The next save writes the mended value; the damaged one is not written back.
        PlayerDataHandler::UpdateWatchedTutorial();
        expected.WatchedTutorial = 1;
        EXPECT_EQ(StoredRecord(), expected);
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PlayerDataHandlerTest, EveryDamagedRecordIsKeptAndNoBackupIsOverwritten) {
    // The brackets balance, so this is correct JSON and only its depth rules it out. The next text
    // hides the nesting inside a member of an object, so the depth limit has to hold there as
    // well.
    const std::string deep = std::string(10'000, '[') + std::string(10'000, ']');
    const std::string deepObject = R"({"TotalCoins":)" + std::string(100'000, '[');
    const std::string damaged[] = {"{first", deep, deepObject, "[\"third\"]"};
    for (const std::string& text : damaged) {
        Write(text);
        EXPECT_FALSE(PlayerDataHandler::HasData());
    }
    ASSERT_EQ(errors_.size(), 4u);
    EXPECT_THAT(errors_[1], HasSubstr("nested deeper"));
    // The plain backup key holds the newest damaged text; the three before it were moved to keys
    // with a time stamp.
    EXPECT_EQ(Store().GetString(CorruptKey()), damaged[3]);
    // The trailing dot leaves the plain backup key out of the result, so only the time-stamped
    // copies are counted.
    const std::vector<std::string> earlier = Store().KeysStartingWith(CorruptKey() + ".");
    ASSERT_EQ(earlier.size(), 3u);
    std::vector<std::string> kept;
    for (const std::string& key : earlier) {
        kept.push_back(Store().GetString(key).value());
        // "ORVANTA_PLAYER_DATA.corrupt.20261225T063000Z", a counter after it within one second.
        EXPECT_THAT(key.substr(CorruptKey().size()),
                    ::testing::MatchesRegex(R"(\.[0-9]{8}T[0-9]{6}Z(-[0-9]+)?)"));
    }
    // Both lists are sorted because only the set of kept texts matters, not the order in which the
    // store returns its keys.
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected(damaged, damaged + 3);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

}  // namespace
}  // namespace Orvanta
