// The reminders a run of the game leaves behind, read back the way a tester does, with
// `orvanta --list-notifications` over the same data folder.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/GameProcess.h"
#include "tests/support/Harness.h"

namespace {

using Json = nlohmann::ordered_json;
using orvanta_test::RunGame;

std::vector<Json> Listed(const std::filesystem::path& dir) {
    const orvanta_test::GameRun list = RunGame(dir, "--list-notifications");
    EXPECT_EQ(list.status, 0) << list.errors;
    std::vector<Json> lines;
    std::istringstream in(list.output);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(Json::parse(line, nullptr, false));
    }
    return lines;
}

TEST(RemindersRunTest, ARunLeavesTheTwoRemindersAndASecondRunLeavesTwoAgain) {
    const std::filesystem::path dir = orvanta_test::MakeTempDir("orvanta-reminders");
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const orvanta_test::GameRun game = RunGame(dir, "--autoplay --seed " + std::to_string(run));
        ASSERT_EQ(game.status, 0) << game.errors;
        const std::vector<Json> lines = Listed(dir);
        ASSERT_EQ(lines.size(), 2u);
        std::map<std::string, Json> byChannel;
        for (const Json& line : lines) {
            EXPECT_EQ(line.size(), 4u) << line.dump();
            EXPECT_EQ(line["fireTime"].get<std::string>().size(), 19u) << line.dump();
            byChannel[line["channel"]] = line;
        }
        const Json& general = byChannel["daily_notification_chanel_id"];
        const Json& reward = byChannel["reward_coins_notification_chanel_id"];
        EXPECT_EQ(general["title"], "Hey. What's up !!!");
        EXPECT_EQ(general["text"], "Come back. There are new levels !!!");
        EXPECT_EQ(reward["title"], "Hey. What's up !!!");
        EXPECT_EQ(reward["text"], "Your reward is ready. Claim it now !!!");
        // The reward was claimed in the first run: its reminder is at most the general one's
        // day away (the text form of the times sorts like the times).
        EXPECT_LE(reward["fireTime"].get<std::string>(), general["fireTime"].get<std::string>());
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
