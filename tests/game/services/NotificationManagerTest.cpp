// The two reminders in the running game: what a start clears and registers, and what going to
// the background schedules, against the daily reward schedule as the saved record leaves it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Device.h"
#include "engine/platform/LocalNotifications.h"
#include "game/economy/DailyRewardManager.h"
#include "game/save/PlayerDataHandler.h"
#include "localization/LocalizationManager.h"
#include "tests/support/MenuGame.h"

namespace Orvanta {
namespace {

using engine::LocalNotifications;
using orvanta_test::MenuGame;

// Both ids are compared as whole strings with the ids the game registers and schedules under, so
// they must match the game's spelling letter for letter.
const std::string kGeneral = "daily_notification_chanel_id";
const std::string kReward = "reward_coins_notification_chanel_id";

// Seconds from the fixed clock to each scheduled reminder, by channel.
std::vector<std::pair<std::string, int64_t>> Scheduled() {
    std::vector<std::pair<std::string, int64_t>> list;
    for (const engine::ScheduledNotification& n : LocalNotifications::Scheduled()) {
        // Positive while the reminder is still to come. The order of the underlying list is kept,
        // so an index found here also fits LocalNotifications::Scheduled().
        list.emplace_back(n.channel,
                          engine::LocalDateTime::SecondsBetween(engine::Device::Now(), n.fireTime));
    }
    return list;
}

// A saved record whose last reward was claimed `secondsAgo` before the fixed clock.
std::function<void()> LastClaim(int64_t secondsAgo) {
    // Captured by value, since the callable runs after this function has returned. A negative
    // `secondsAgo` puts the claim after the fixed clock.
    return [secondsAgo] {
        PlayerDataHandler::UpdateTimeOfLastReward(
            DailyRewardManager::RewardTimeText(MenuGame::kNoon.AddSeconds(-secondsAgo)));
        PlayerDataHandler::UpdateCurrentRewardIndex(1);
    };
}

TEST(NotificationManagerTest, AStartClearsWhatAnEarlierRunLeftAndRegistersBothChannels) {
    MenuGame game("Home", [] {
        LocalNotifications::RegisterChannel({"old", "Old", "from an earlier version"});
        // Ten minutes ahead of the fixed clock, so two frames later it is still pending and only a
        // clearing can have removed it.
        LocalNotifications::Schedule(
            {"old", "left over", "x", "icon", "icon", MenuGame::kNoon.AddSeconds(600)});
    });
    game.h.Step(2);

    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    std::vector<std::string> names;
    for (const engine::NotificationChannel& c : LocalNotifications::Channels()) {
        // Other channels are passed over: the test makes no claim about whether "old" stays
        // registered.
        if (c.id == kGeneral || c.id == kReward) {
            names.push_back(c.name);
            EXPECT_EQ(c.description, "Generic Notifications");
            EXPECT_EQ(c.importance, engine::NotificationImportance::Default);
        }
    }
    // Comparing the whole list also demands that each channel appears once, the general one first.
    EXPECT_EQ(names, (std::vector<std::string>{"Daily Notification Channel",
                                               "Rewar Coins Notification Channel"}));
}

TEST(NotificationManagerTest, EveryPauseLeavesExactlyTheTwoRemindersAndResumingChangesNothing) {
    struct Case {
        const char* what;
        int64_t claimedAgo;
        int64_t rewardIn;
    };
    // The expected wait is a day minus the time since the claim, but at least 30 s: 86400 - 68400
    // = 18000, 86400 - 108000 is negative and gives 30, 10 gives 30, and 86400 + 172800 = 259200.
    const Case cases[] = {
        {"a reward due in 5 hours", 19 * 3600, 5 * 3600},
        {"a reward due now fires 30 s after leaving", 30 * 3600, 30},
        {"a reward due in 10 s still waits 30 s", 86400 - 10, 30},
        {"a clock set back two days behind the last claim: due in three", -2 * 86400, 3 * 86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuGame game("Home", LastClaim(c.claimedAgo));
        game.h.Step(2);
        // The second round shows that a pause replaces the reminders of the one before; piling up
        // would leave four. The list is read after a resume, so resuming must not clear it either.
        for (int pause = 0; pause < 2; ++pause) {
            game.h.App().SetApplicationPaused(true);
            game.h.App().SetApplicationPaused(false);
        }
        // Soonest first, so the reward's comes first unless it lies beyond the general one.
        const auto list = Scheduled();
        ASSERT_EQ(list.size(), 2u);
        // Index 1 only in the last case, where three days lie beyond the general reminder's one.
        // The channel checks below catch a list holding the same channel twice.
        const std::size_t reward = list[0].first == kReward ? 0 : 1;
        EXPECT_EQ(list[reward].first, kReward);
        EXPECT_EQ(list[reward].second, c.rewardIn);
        EXPECT_EQ(list[1 - reward].first, kGeneral);
        EXPECT_EQ(list[1 - reward].second, 86400);
        const engine::ScheduledNotification general = LocalNotifications::Scheduled()[1 - reward];
        EXPECT_EQ(general.title, "Hey. What's up !!!");
        EXPECT_EQ(general.text, "Come back. There are new levels !!!");
        EXPECT_EQ(general.largeIcon, "icon");
        EXPECT_EQ(LocalNotifications::Scheduled()[reward].text,
                  "Your reward is ready. Claim it now !!!");
    }
}

TEST(NotificationManagerTest, TheRemindersSpeakThePlayersLanguage) {
    MenuGame game("Home", LastClaim(19 * 3600));
    game.h.Step(2);
    // Switched after the start and before the pause, so the texts have to be looked up when the
    // reminders are scheduled.
    LocalizationManager::Instance()->SetLanguage("de");
    game.h.App().SetApplicationPaused(true);
    const std::vector<engine::ScheduledNotification> list = LocalNotifications::Scheduled();
    ASSERT_EQ(list.size(), 2u);
    // The reward, due in 5 hours, sorts ahead of the general reminder, due in 24.
    EXPECT_EQ(list[0].title, "Hey, was geht?");
    EXPECT_EQ(list[0].text, "Deine Belohnung ist bereit. Hol sie dir jetzt!");
    EXPECT_EQ(list[1].text, "Komm zurück. Es gibt neue Level!");
}

TEST(NotificationManagerTest, LeavingTheGameSchedulesThemAsAPauseDoes) {
    MenuGame game("Home", LastClaim(19 * 3600));
    game.h.Step(2);
    // No pause is signalled here, so both reminders must come from the quit itself.
    game.h.App().Quit(0);
    game.h.App().Run();
    EXPECT_EQ(Scheduled().size(), 2u);
}

}  // namespace
}  // namespace Orvanta
