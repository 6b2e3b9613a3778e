#include "game/services/NotificationManager.h"

#include <algorithm>

#include "engine/platform/Device.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/Log.h"
#include "game/core/ServicesManager.h"
#include "game/economy/DailyRewardManager.h"

namespace Orvanta {

namespace {

using engine::LocalNotifications;

// The icon resource every reminder shows, small and large.
constexpr const char* kIcon = "icon";

void CancelEverything() {
    LocalNotifications::CancelAllDisplayed();
    LocalNotifications::CancelAllScheduled();
}

void ScheduleIn(const std::string& channel, const std::string& title, const std::string& text,
                int64_t seconds) {
    LocalNotifications::Schedule(
        {channel, title, text, kIcon, kIcon, engine::Device::Now().AddSeconds(seconds)});
}

}  // namespace

void NotificationManager::Start() {
    CancelEverything();
    LocalNotifications::RegisterChannel({dailyNotificationChanelID, "Daily Notification Channel",
                                         "Generic Notifications",
                                         engine::NotificationImportance::Default});
    LocalNotifications::RegisterChannel(
        {dailyRewardNotificationChanelID, "Rewar Coins Notification Channel",
         "Generic Notifications", engine::NotificationImportance::Default});
}

void NotificationManager::OnApplicationPause(bool paused) {
    if (!paused) {
        return;
    }
    CancelEverything();
    ScheduleIn(dailyNotificationChanelID, dailyNotificationTitle, dailyNotificationText, fireTime);

    DailyRewardManager* reward = ServicesManager::Get<DailyRewardManager>();
    if (!reward) {
        engine::Log::Warning("NotificationManager: no daily reward schedule; no reward reminder");
        return;
    }
    // When the reward is really due: with the clock set back behind the last claim, that is
    // further off than the countdown's one day.
    const int64_t remaining =
        std::max<int64_t>(reward->SecondsTillRewardIsDue(), kMinRewardReminderDelay);
    ScheduleIn(dailyRewardNotificationChanelID, dailyRewardNotificationTitle,
               dailyRewardNotificationText, remaining);
}

}  // namespace Orvanta
