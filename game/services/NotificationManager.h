#pragma once
// The two reminders the game leaves behind when it goes to the background: one to come back a
// day later, and one for the daily reward at the moment it becomes due. A start clears what an
// earlier run left scheduled and registers the two channels; every pause schedules both again,
// so at most two are ever waiting. Coming back changes nothing.

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"

namespace Orvanta {

class NotificationManager : public engine::Component {
public:
    // Designer-set.
    std::string dailyNotificationTitle = "Hey. What's up !!!";
    std::string dailyNotificationText = "Come back. There are new levels !!!";
    int32_t fireTime = 86400;  // seconds from the pause to the general reminder
    std::string dailyRewardNotificationTitle = "Hey. What's up !!!";
    std::string dailyRewardNotificationText = "Your reward is ready. Claim it now !!!";
    std::string dailyNotificationChanelID = "daily_notification_chanel_id";
    std::string dailyRewardNotificationChanelID = "reward_coins_notification_chanel_id";

    /// The least delay of the reward reminder, in seconds: a reward already due is still
    /// announced a little after the player left.
    static constexpr int32_t kMinRewardReminderDelay = 30;

    /// Cancels everything shown or scheduled, and registers the two channels.
    void Start() override;
    /// Going to the background: cancels everything and schedules both reminders.
    void OnApplicationPause(bool paused) override;
};

}  // namespace Orvanta
