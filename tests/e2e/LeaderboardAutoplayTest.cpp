// The game binary's bot with a player name, against the local board server started here on a
// free loopback port: after its first won level it goes home, chooses the name on the
// leaderboard screen, waits for the list and plays on; the board then holds the name with the
// saved level, the report's rank and entries match the board, and no line of the game's output
// carries the private code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/Harness.h"
#include "tools/leaderboard-server/BoardServer.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const fs::path kGame = fs::path(ORVANTA_BINARY_DIR) / "app" / "orvanta";
constexpr const char* kPrivate = "Pr1vateWriteCodeForTheTestBoard0123456789abcd";
constexpr const char* kPublic = "0123456789abcdef01234567";

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LeaderboardAutoplayTest, TheBotChoosesItsNameAfterAWonLevelAndTheReportMatchesTheBoard) {
    ASSERT_TRUE(fs::exists(kGame)) << kGame;
    const fs::path dir = orvanta_test::MakeTempDir("orvanta-e2e-board");
    orvanta_board::BoardServer server((dir / "board.sqlite").string(), kPrivate, kPublic);
    ASSERT_TRUE(server.Start()) << server.Error();
    server.Add("Zed", 9);
    server.Add("Cy", 1);

    const fs::path report = dir / "report.json";
    const fs::path errors = dir / "stderr.txt";
    const std::string command =
        "ORVANTA_DATA_DIR='" + (dir / "data").string() + "' ORVANTA_LEADERBOARD_URL='" +
        server.BaseAddress() + "' ORVANTA_LEADERBOARD_PRIVATE_CODE='" + kPrivate +
        "' ORVANTA_LEADERBOARD_PUBLIC_CODE='" + kPublic + "' '" + kGame.string() +
        "' --headless --autoplay --levels 2 --player-name 'Al Bo' --seed 3 --report '" +
        report.string() + "' 2> '" + errors.string() + "'";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << Read(errors);
    const Json r = Json::parse(Read(report), nullptr, false);
    ASSERT_TRUE(r.is_object());
    ASSERT_EQ(r["levels"].size(), 2u);
    ASSERT_EQ(r["levels"][0]["result"], "completed") << "seed 3 wins its first level";

    // The field sits after the saved state and before the measurements.
    std::vector<std::string> keys;
    for (const auto& [key, value] : r.items()) {
        keys.push_back(key);
    }
    const auto at = std::find(keys.begin(), keys.end(), "leaderboard");
    ASSERT_NE(at, keys.end());
    EXPECT_GT(at - keys.begin(), std::find(keys.begin(), keys.end(), "totalCoins") - keys.begin());
    EXPECT_EQ(*(at + 1), "frameCpuUs");

    // The board holds the name with the saved level (posted after each won level).
    const std::vector<orvanta_board::BoardEntry> board = server.Entries();
    int rank = 0;
    for (size_t i = 0; i < board.size(); ++i) {
        if (board[i].name == "Al Bo") {
            rank = static_cast<int>(i + 1);
            EXPECT_EQ(board[i].score, r["savedLevel"].get<int>());
        }
    }
    ASSERT_GT(rank, 0) << "the name reached the board";
    const Json& seen = r["leaderboard"];
    EXPECT_EQ(seen["panel"], "list");
    EXPECT_EQ(seen["rank"], rank);
    EXPECT_EQ(seen["entries"], static_cast<int>(board.size()));

    const std::string log = Read(errors);
    EXPECT_NE(log.find("/lb/***/add-pipe/Al%20Bo/"), std::string::npos);
    EXPECT_EQ(log.find(kPrivate), std::string::npos);
    server.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
