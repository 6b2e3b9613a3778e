// The desktop's stand-in for a phone's local notifications, as the game meets it: channels and
// a scheduled list that outlive the process, a due notification shown once by the running loop,
// and a damaged or missing list that costs one warning, not the game.

#include "engine/platform/LocalNotifications.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "engine/platform/Device.h"
#include "engine/platform/Preferences.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

using orvanta_test::Harness;

const LocalDateTime kNoon{2026, 12, 25, 12, 0, 0};

ScheduledNotification Reminder(const std::string& title, const LocalDateTime& at,
                               const std::string& channel = "daily") {
    return {channel, title, "Come back", "icon", "icon", at};
}

class LocalNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::SetClockForTesting(kNoon);
        LocalNotifications::CancelAllScheduled();
        LocalNotifications::RegisterChannel(
            {"daily", "Daily Notification Channel", "Generic Notifications"});
    }
    void TearDown() override { Device::SetClockForTesting(std::nullopt); }

    // Runs SQL on the preference file from a connection of its own, as another process would.
    void Sql(const std::string& sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Preferences::Instance().Path().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    Harness h_;
};

TEST_F(LocalNotificationsTest, ChannelsAndTheListOutliveTheConnectionSoonestFirst) {
    LocalNotifications::Schedule(Reminder("later", kNoon.AddSeconds(86400)));
    LocalNotifications::Schedule(Reminder("sooner", kNoon.AddSeconds(30)));
    LocalNotifications::Schedule(Reminder("nowhere", kNoon, "unregistered"));

    // The game ends and starts again: a new connection reads what the old one wrote.
    ASSERT_TRUE(Preferences::Reopen(Preferences::Instance().Path() + ".elsewhere"));
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    ASSERT_TRUE(Preferences::Reopen((h_.DataDir() / "preferences.db").string()));

    const auto list = LocalNotifications::Scheduled();
    ASSERT_EQ(list.size(), 2u) << "a notification for an unregistered channel is dropped";
    EXPECT_EQ(list[0].title, "sooner");
    EXPECT_EQ(LocalNotifications::FireTimeText(list[0].fireTime), "2026-12-25T12:00:30");
    EXPECT_EQ(list[1].title, "later");
    EXPECT_EQ(list[1].largeIcon, "icon");
    ASSERT_EQ(LocalNotifications::Channels().size(), 1u);
    EXPECT_EQ(LocalNotifications::Channels()[0].name, "Daily Notification Channel");
    EXPECT_TRUE(h_.Logged("not registered"));
}

TEST_F(LocalNotificationsTest, TheLoopShowsADueNotificationOnceAndTakesItOffTheList) {
    LocalNotifications::Schedule(Reminder("soon", kNoon.AddSeconds(2)));
    LocalNotifications::Schedule(Reminder("tomorrow", kNoon.AddSeconds(86400)));
    const int before = LocalNotifications::ShownCount();

    h_.StepSeconds(1.5);
    EXPECT_EQ(LocalNotifications::ShownCount(), before) << "nothing is due yet";
    Device::SetClockForTesting(kNoon.AddSeconds(3));
    h_.StepSeconds(3.0);

    EXPECT_EQ(LocalNotifications::ShownCount(), before + 1);
    const auto list = LocalNotifications::Scheduled();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "tomorrow");
    EXPECT_TRUE(h_.Logged("notification \"soon\": \"Come back\""));
}

TEST_F(LocalNotificationsTest, AnUnreadableRowOrAMissingTableCostsOneWarning) {
    LocalNotifications::Schedule(Reminder("good", kNoon.AddSeconds(60)));
    Sql("INSERT INTO scheduled_notifications (channel, title, text, small_icon, large_icon, "
        "fire_time) VALUES ('daily', 'bad', 'x', 'icon', 'icon', 'next tuesday')");
    ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);
    ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);
    int warnings = 0;
    for (const std::string& line : h_.LogLines()) {
        warnings += line.find("no readable fire time") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);

    // The next pause makes the list again from nothing.
    LocalNotifications::CancelAllScheduled();
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());

    Sql("DROP TABLE scheduled_notifications");
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    EXPECT_TRUE(h_.Logged("the list cannot be used"));
    LocalNotifications::Schedule(Reminder("again", kNoon.AddSeconds(60)));
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 1u) << "the table is made again";
}

}  // namespace
}  // namespace engine
