// The daily reward schedule in the running game, on the shipped nine-day cycle: when a claim is
// due after what the saved record says about the last one, which day it pays, how a finished
// cycle starts over, and what a stored time that cannot be read does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Device.h"
#include "game/core/ServicesManager.h"
#include "game/economy/DailyRewardManager.h"
#include "game/save/PlayerDataHandler.h"
#include "tests/support/MenuGame.h"

namespace Orvanta {
namespace {

using orvanta_test::MenuGame;

// The shipped cycle's coins, day 1 to day 9.
const std::vector<int32_t> kDays{5, 10, 15, 20, 25, 30, 40, 50, 75};

// Looked up on every call and not kept, because the tests that loop over cases build a new
// MenuGame for each one. Call it only while a game is alive.
DailyRewardManager& Schedule() {
    return *ServicesManager::Instance()->DailyRewardManager();
}

// The reward-time text of the fixed clock moved by `seconds`.
std::string ClockText(std::int64_t seconds) {
    // Counts from the fixed noon, not from a clock moved by AdvanceClock. Negative seconds lie in
    // the past: -86400 gives "2025:3:9:12:0:0".
    return DailyRewardManager::RewardTimeText(MenuGame::kNoon.AddSeconds(seconds));
}

TEST(DailyRewardScheduleTest, AFreshInstallPaysDayOneAtOnceAndThenWaitsADay) {
    MenuGame game("Home");
    EXPECT_EQ(Schedule().DailyRewardConfigurations().size(), kDays.size());
    EXPECT_EQ(Schedule().TimeRemainsTillNextReward(), 0);
    EXPECT_EQ(Schedule().GetCoinAmountOfCurrentDailyReward(), kDays[0]);
    // The claim stores the clock's time and moves the index from 0 to 1, so the amount shown next
    // is already the second day's 10 coins, although it is not due for 86400 seconds.
    Schedule().HandleClaimedCurrentDailyReward();
    EXPECT_EQ(Schedule().TimeRemainsTillNextReward(), 86400);
    EXPECT_EQ(PlayerDataHandler::GetCurrentRewardIndex(), 1);
    EXPECT_EQ(PlayerDataHandler::GetTimeOfLastReward(), "2025:3:10:12:0:0");
    EXPECT_EQ(Schedule().GetCoinAmountOfCurrentDailyReward(), kDays[1]);
}

// The wait is 86400 minus the seconds since the last claim, held between 0 and 86400. A claim
// 86399 seconds ago leaves 1, and one ten days ago leaves 0. A claim dated a day ahead would give
// 172800 but is held at 86400, so a clock set back costs one day at most.
TEST(DailyRewardScheduleTest, TheWaitCountsFromTheLastClaimAndNoDayIsLostByWaiting) {
    struct Case {
        const char* what;
        std::int64_t lastClaim;  // seconds from now
        // The number of days claimed in this cycle, which is also the position of the next day in
        // kDays: 2 pays kDays[2], 15 coins. At 9 the cycle is finished and the amount shown is
        // that of day one again.
        int32_t index;
        int32_t remaining;
        int32_t dueCoins;
    };
    const Case cases[] = {
        {"23:59:59 ago", -86399, 2, 1, kDays[2]},
        {"exactly 24 h ago", -86400, 2, 0, kDays[2]},
        {"ten days ago, four days claimed", -10 * 86400, 4, 0, kDays[4]},
        {"the clock set back a day after the claim", 86400, 1, 86400, kDays[1]},
        {"a finished cycle, 3 h ago", -3 * 3600, 9, 21 * 3600, kDays[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuGame game("Home", [&] {
            PlayerDataHandler::UpdateTimeOfLastReward(ClockText(c.lastClaim));
            PlayerDataHandler::UpdateCurrentRewardIndex(c.index);
        });
        EXPECT_EQ(Schedule().TimeRemainsTillNextReward(), c.remaining);
        EXPECT_EQ(Schedule().GetCoinAmountOfCurrentDailyReward(), c.dueCoins);
        // Checked after both queries, because asking for the remaining time can itself reset the
        // index once a finished cycle's wait is over.
        EXPECT_EQ(PlayerDataHandler::GetCurrentRewardIndex(), c.index) << "nothing is reset";
    }
}

TEST(DailyRewardScheduleTest, AFinishedCycleStartsOverAtTheFirstQuery24HoursAfterItsLastClaim) {
    MenuGame game("Home", [] {
        PlayerDataHandler::UpdateTimeOfLastReward(ClockText(-3 * 3600));
        PlayerDataHandler::UpdateCurrentRewardIndex(9);
    });
    int restarts = 0;
    Schedule().cycleRestarted.Subscribe([&restarts] { ++restarts; });
    EXPECT_EQ(Schedule().TimeRemainsTillNextReward(), 21 * 3600);
    // One second short of the end: the cycle must still count as finished, with its index at 9.
    MenuGame::AdvanceClock(21 * 3600 - 1);
    EXPECT_EQ(Schedule().TimeRemainsTillNextReward(), 1);
    EXPECT_EQ(PlayerDataHandler::GetCurrentRewardIndex(), 9);
    MenuGame::AdvanceClock(1);
    // This query does the restart: it finds the index at 9 and no time left, sets the index to 0
    // and raises cycleRestarted. The checks below hold only after it has run.
    EXPECT_EQ(Schedule().TimeRemainsTillNextReward(), 0);
    EXPECT_EQ(PlayerDataHandler::GetCurrentRewardIndex(), 0);
    EXPECT_EQ(restarts, 1);
    // The last claim is still 24 hours old, but the index is now 0 and no longer 9, so the same
    // query must not raise the event again.
    EXPECT_EQ(Schedule().TimeRemainsTillNextReward(), 0);
    EXPECT_EQ(restarts, 1) << "a started cycle is not started again";
    EXPECT_EQ(Schedule().GetCoinAmountOfCurrentDailyReward(), kDays[0]);
}

TEST(DailyRewardScheduleTest, AStoredTimeThatDoesNotReadCountsAsDueWarnsOnceAndTheClaimMendsIt) {
    // One part too few, one too many, no numbers, a letter as the last part, an empty part and a
    // trailing colon. A reader that took the leading numbers and ignored the rest would let some
    // of these through.
    for (const std::string stored : {"2025:3:10:12:0", "2025:3:10:12:0:0:0", "yesterday",
                                     "2025:3:10:12:0:x", "2025::10:12:0:0", "2025:3:10:12:0:0:"}) {
        SCOPED_TRACE(stored);
        MenuGame game("Home", [&] {
            PlayerDataHandler::UpdateTimeOfLastReward(stored);
            PlayerDataHandler::UpdateCurrentRewardIndex(3);
        });
        EXPECT_EQ(Schedule().TimeRemainsTillNextReward(), 0);
        // Asked a second time so that a warning given on every query would be counted twice below.
        EXPECT_EQ(Schedule().TimeRemainsTillNextReward(), 0);
        // Read from the store the record names its unreadable time; a time that came into
        // the record otherwise is named by the schedule.
        int warnings = 0;
        for (const std::string& line : game.h.LogLines()) {
            // Either wording counts, and a line that holds both still adds only 1.
            warnings += line.find("\"" + stored + "\"") != std::string::npos ||
                                line.find("TimeOfLastReward is out of range") != std::string::npos
                            ? 1
                            : 0;
        }
        EXPECT_EQ(warnings, 1);
        EXPECT_EQ(Schedule().GetCoinAmountOfCurrentDailyReward(), kDays[3]);
        // Claiming overwrites the unreadable text with the clock's time, and the index goes on
        // from 3 to 4, so the player's progress in the cycle is kept.
        Schedule().HandleClaimedCurrentDailyReward();
        EXPECT_EQ(PlayerDataHandler::GetTimeOfLastReward(), "2025:3:10:12:0:0");
        EXPECT_EQ(Schedule().TimeRemainsTillNextReward(), 86400);
        EXPECT_EQ(PlayerDataHandler::GetCurrentRewardIndex(), 4);
    }
}

TEST(DailyRewardScheduleTest, TheRewardTimeTextHasNoLeadingZeros) {
    EXPECT_EQ(DailyRewardManager::RewardTimeText({2025, 1, 1, 0, 0, 5}), "2025:1:1:0:0:5");
    EXPECT_EQ(DailyRewardManager::ParseRewardTime("2024:3:7:9:5:30"),
              (engine::LocalDateTime{2024, 3, 7, 9, 5, 30}));
}

}  // namespace
}  // namespace Orvanta
