// The leaderboard client against a board on a free loopback port, as the game reaches it: the
// addresses it builds (a two-word name escaped, the private code never logged), reading and
// cutting the board, the case-sensitive name test, and what each answer means when the board
// is empty, unreachable, failing or answering garbage. Every answer comes once, in a later frame.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Settings.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/ServicesManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/LeaderboardSetup.h"
#include "game/services/LeaderboardManager.h"
#include "tests/support/BoardServers.h"
#include "tests/support/Harness.h"
#include "tools/leaderboard-server/BoardServer.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;
using orvanta_test::ScriptedServer;
using orvanta_test::StepInRealTimeUntil;

constexpr const char* kPrivate = "Pr1vateWriteCodeForTheTestBoard0123456789abcd";
constexpr const char* kPublic = "0123456789abcdef01234567";

std::vector<std::string> Names(const std::vector<LeaderboardParams>& list) {
    std::vector<std::string> names;
    for (const LeaderboardParams& entry : list) {
        names.push_back(entry.Username() + ":" + std::to_string(entry.Level()));
    }
    return names;
}

// A services object with the leaderboard client, pointed by the settings at `baseAddress`, and
// a saved record.
class Board {
public:
    explicit Board(const std::string& baseAddress) {
        ServicesManager::ResetForTesting();
        PlayerDataHandler::ResetCachesForTesting();
        engine::Settings& settings = engine::Settings::Instance();
        settings.SetForTesting("LEADERBOARD_URL", baseAddress);
        settings.SetForTesting("LEADERBOARD_PRIVATE_CODE", kPrivate);
        settings.SetForTesting("LEADERBOARD_PUBLIC_CODE", kPublic);
        PlayerDataHandler::CreateFirstRecord(500, {});
        engine::Scene::BuildScope scope(h.Scene());
        engine::SceneObject& root = h.Scene().CreateObject("Services");
        ServicesManager& registry = root.AddComponent<ServicesManager>();
        manager = &AddLeaderboardService(root, registry);
    }
    ~Board() {
        engine::Settings::Instance().ResetForTesting();
        ServicesManager::ResetForTesting();
    }

    // Each call checks that its answer did not come inside the call, then waits for it.
    bool Connected() {
        std::optional<bool> answer;
        manager->CheckConnectedToDreamloServices([&](bool ok) { Answer(answer, ok); });
        Wait(answer);
        return *answer;
    }
    std::vector<LeaderboardParams> List() {
        std::optional<std::vector<LeaderboardParams>> answer;
        manager->GetPlayerLeaderboardData(
            [&](const std::vector<LeaderboardParams>& list) { Answer(answer, list); });
        Wait(answer);
        return *answer;
    }
    bool Exists(const std::string& name) {
        std::optional<bool> answer;
        manager->CheckUsernameExists(name, [&](bool exists) { Answer(answer, exists); });
        Wait(answer);
        return *answer;
    }

    Harness h;
    LeaderboardManager* manager = nullptr;

private:
    template <typename T, typename V>
    void Answer(std::optional<T>& slot, const V& value) {
        EXPECT_FALSE(slot.has_value()) << "an answer came twice";
        slot = value;
    }
    template <typename T>
    void Wait(std::optional<T>& slot) {
        EXPECT_FALSE(slot.has_value()) << "an answer came inside the call";
        ASSERT_GE(StepInRealTimeUntil(
                      h, [&] { return slot.has_value(); }, 15.0),
                  1);
        h.Step(2);  // and nothing more comes later
    }
};

TEST(LeaderboardManagerTest, ABoardReplyIsSortedHighestFirstCutAndRidOfLinesThatAreNoEntry) {
    Harness h;  // collects the warnings
    const std::string reply = "Al|12\nBo|30\n\nCy|7\nDu\nEd|x\n|9\nFe|5|ignored|fields\n";
    const std::vector<LeaderboardParams> entries = LeaderboardManager::ParseEntries(reply);
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"Al:12", "Bo:30", "Cy:7", "Fe:5"}));
    int warnings = 0;
    for (const std::string& line : h.LogLines()) {
        warnings += line.rfind("warning: leaderboard: skipped", 0) == 0;
    }
    EXPECT_EQ(warnings, 3) << "one each for a missing level, a level that is no number, no name";

    const struct {
        int32_t max;
        std::vector<std::string> names;
    } cuts[] = {
        {100, {"Bo:30", "Al:12", "Cy:7", "Fe:5"}},
        {2, {"Bo:30", "Al:12"}},
        {-1, {"Bo:30", "Al:12", "Cy:7", "Fe:5"}},
    };
    for (const auto& cut : cuts) {
        EXPECT_EQ(Names(LeaderboardManager::SortAndCut(entries, cut.max)), cut.names) << cut.max;
    }
    EXPECT_EQ(LeaderboardComparer::Compare(entries[0], entries[1]), 1);
    EXPECT_EQ(LeaderboardComparer::Compare(entries[1], entries[0]), -1);
    EXPECT_EQ(LeaderboardComparer::Compare(entries[0], entries[0]), 0);
}

TEST(LeaderboardManagerTest, ATwoWordNameIsPostedEscapedAndTheLogHidesThePrivateCode) {
    ScriptedServer server;
    Board board(server.BaseAddress());
    PlayerDataHandler::UpdateUserName("Al Bo");
    PlayerDataHandler::UpdateCurrentLevel(14);
    EXPECT_TRUE(board.manager->IsSetUsername());
    board.manager->SetPlayerLeaderboardData();
    ASSERT_GE(StepInRealTimeUntil(
                  board.h, [&] { return !server.Targets().empty(); }, 10.0),
              0);
    EXPECT_EQ(server.Targets(),
              std::vector<std::string>{"/lb/" + std::string(kPrivate) + "/add-pipe/Al%20Bo/14"});
    EXPECT_TRUE(board.h.Logged("/lb/***/add-pipe/Al%20Bo/14"));

    // A failing board: the post is forgotten, the list read fails, and no line says the code.
    server.SetReply({500, std::string("no ") + kPrivate});
    board.manager->SetPlayerLeaderboardData();
    EXPECT_FALSE(board.Connected());
    for (const std::string& line : board.h.LogLines()) {
        EXPECT_EQ(line.find(kPrivate), std::string::npos) << line;
    }
}

TEST(LeaderboardManagerTest, TheLocalBoardIsReadSortedAndItsNamesTestedCaseSensitively) {
    const auto db = orvanta_test::MakeTempDir("orvanta-board");
    orvanta_board::BoardServer server((db / "board.sqlite").string(), kPrivate, kPublic);
    ASSERT_TRUE(server.Start()) << server.Error();
    Board board(server.BaseAddress());

    // An empty board is readable, lists nothing, and every name is free on it.
    EXPECT_TRUE(board.Connected());
    EXPECT_TRUE(board.List().empty());
    EXPECT_FALSE(board.Exists("Al"));

    server.Add("al bo", 12);
    server.Add("Bo", 30);
    server.Add("Cy", 7);
    PlayerDataHandler::UpdateUserName("Al Bo");
    PlayerDataHandler::UpdateCurrentLevel(9);
    // A read asked for right after a post finds the new entry (the board's, or the post's own
    // level while the board has not caught up).
    board.manager->SetPlayerLeaderboardData();
    EXPECT_EQ(Names(board.List()),
              (std::vector<std::string>{"Bo:30", "al bo:12", "Al Bo:9", "Cy:7"}));
    board.manager->maxUserAmount = 2;
    EXPECT_EQ(Names(board.List()), (std::vector<std::string>{"Bo:30", "al bo:12"}));
    EXPECT_TRUE(board.Exists("al bo"));
    EXPECT_TRUE(board.Exists("Al Bo"));
    EXPECT_FALSE(board.Exists("Al bo"));
    EXPECT_FALSE(board.Exists("Cy "));
    std::filesystem::remove_all(db);
}

TEST(LeaderboardManagerTest, AnUnreadableBoardListsNothingAndTakesEveryName) {
    struct Case {
        const char* what;
        std::optional<ScriptedServer::Reply> reply;  // none: nothing listens
        bool connected;
    };
    const Case cases[] = {
        {"unreachable", std::nullopt, false},
        {"a server error", ScriptedServer::Reply{500, "Al|3\n"}, false},
        {"garbage", ScriptedServer::Reply{200, "<html>\n<body>busy</body>\n</html>\n"}, true},
    };
    for (const Case& c : cases) {
        std::optional<ScriptedServer> server;
        if (c.reply) {
            server.emplace(*c.reply);
        }
        Board board(server ? server->BaseAddress() : orvanta_test::UnreachableBaseAddress());
        EXPECT_EQ(board.Connected(), c.connected) << c.what;
        EXPECT_TRUE(board.List().empty()) << c.what;
        EXPECT_TRUE(board.Exists("Al")) << c.what << ": no name is free on a board nobody reads";
    }
}

TEST(LeaderboardManagerTest, APlainHttpBoardOutsideThisMachineIsRefusedWithOneLine) {
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://board.example.org/lb/", true},
        {"HTTPS://board.example.org/lb/", true},
        {"http://127.0.0.1:8080/lb/", true},
        {"http://127.3.0.1/lb/", true},
        {"http://localhost:9/lb/", true},
        {"http://[::1]:9/lb/", true},
        {"http://board.example.org/lb/", false},
        {"http://127.0.0.1.example.org/lb/", false},
        {"http://localhost.example.org/lb/", false},
        {"http://127.0.0.1@board.example.org/lb/", false},
        {"http://10.0.0.2/lb/", false},
        {"http://127.0.0.256/lb/", false},
        {"ftp://127.0.0.1/lb/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeaderboardManager::IsAllowedBoardAddress(c.address), c.allowed) << c.address;
    }
    Board board("http://board.example.org/lb/");
    EXPECT_EQ(board.manager->dreamloBaseAddress, "");
    int lines = 0;
    for (const std::string& line : board.h.LogLines()) {
        lines += line.find("refused the board address") != std::string::npos;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(board.Connected());
}

TEST(LeaderboardManagerTest, ABoardWithCrlfLinesReadsAsTheSameBoard) {
    ScriptedServer server({200, "Al|12\r\nBo|30\r\n\r\nCy|7|0||date|2\r\n"});
    Board board(server.BaseAddress());
    EXPECT_EQ(Names(board.List()), (std::vector<std::string>{"Bo:30", "Al:12", "Cy:7"}));
    EXPECT_TRUE(board.Exists("Al"));
    EXPECT_FALSE(board.Exists("Du")) << "a CR at the end of a line takes no name";
}

TEST(LeaderboardManagerTest, AHangingPostHoldsNoReadAndAFailedOneIsLoggedOnce) {
    ScriptedServer server({200, "Bo|30\nAl Bo|4\n"});
    server.SetReplyFor("/add-pipe/", {200, "OK", 60.0});  // held until the test ends
    Board board(server.BaseAddress());
    PlayerDataHandler::UpdateUserName("Al Bo");
    PlayerDataHandler::UpdateCurrentLevel(40);
    board.manager->SetPlayerLeaderboardData();
    // The list comes while the post hangs, and shows the posted level the board has not yet.
    EXPECT_EQ(Names(board.List()), (std::vector<std::string>{"Al Bo:40", "Bo:30"}));
    EXPECT_TRUE(board.Connected());

    server.SetReplyFor("/add-pipe/", {500, "busy"});
    PlayerDataHandler::UpdateCurrentLevel(41);
    board.manager->SetPlayerLeaderboardData();
    ASSERT_GE(StepInRealTimeUntil(
                  board.h, [&] { return board.h.Logged("the post of level 41 failed"); }, 10.0),
              0);
    int lines = 0;
    for (const std::string& line : board.h.LogLines()) {
        lines += line.find("the post of level") != std::string::npos;
    }
    EXPECT_EQ(lines, 1);
    // A failed post is not shown: the board keeps what it had.
    EXPECT_EQ(Names(board.List()), (std::vector<std::string>{"Bo:30", "Al Bo:4"}));
}

TEST(LeaderboardManagerTest, AHugeReplyIsReadOverManyFramesWithAFewLogLines) {
    // 100,000 entries and as many lines that are none, short of the client's 1 MiB cap.
    std::string reply;
    for (int i = 0; i < 100'000; ++i) {
        reply += std::string("P") + char('a' + i % 26) + char('a' + i / 26 % 26) + "|" +
                 std::to_string(i * 7919 % 1000) + "\nx\n";
    }
    ASSERT_LT(reply.size(), size_t{1} << 20);
    const std::vector<LeaderboardParams> want =
        LeaderboardManager::SortAndCut(LeaderboardManager::ParseEntries(reply), 100);
    ScriptedServer server({200, reply});
    Board board(server.BaseAddress());
    const size_t linesBefore = board.h.LogLines().size();
    std::optional<std::vector<LeaderboardParams>> list;
    std::optional<bool> exists;
    board.manager->GetPlayerLeaderboardData(
        [&](const std::vector<LeaderboardParams>& got) { list = got; });
    board.manager->CheckUsernameExists("Zz", [&](bool taken) { exists = taken; });
    const int frames = StepInRealTimeUntil(
        board.h, [&] { return list.has_value() && exists.has_value(); }, 20.0);
    // Each reply takes a slice a frame: at least its size over the slice.
    EXPECT_GE(frames, static_cast<int>(2 * reply.size() / LeaderboardManager::kSliceBytes));
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(Names(*list), Names(want));
    EXPECT_EQ(exists, false);
    EXPECT_LT(board.h.LogLines().size() - linesBefore, 20u) << "no log line per entry";
}

}  // namespace
}  // namespace Orvanta
