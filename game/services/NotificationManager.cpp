#include "game/services/NotificationManager.h"

#include <algorithm>

#include "engine/platform/Device.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/Log.h"
#include "game/core/ServicesManager.h"
#include "game/economy/DailyRewardManager.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {

using engine::LocalNotifications;

// The icon resource every reminder shows, small and large.
constexpr const char* kIcon = "icon";

void CancelEverything() {
    LocalNotifications::CancelAllDisplayed();
    LocalNotifications::CancelAllScheduled();
}

// The reminder in the player's language; the designer's texts stand where the language has none.
void ScheduleIn(const std::string& channel, int32_t titleLine, const std::string& title,
                int32_t textLine, const std::string& text, int64_t seconds) {
    LocalNotifications::Schedule({channel, LocalizationManager::Format(titleLine, "", title),
                                  LocalizationManager::Format(textLine, "", text), kIcon, kIcon,
                                  engine::Device::Now().AddSeconds(seconds)});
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
    ScheduleIn(dailyNotificationChanelID, TextLine::DailyNotificationTitle, dailyNotificationTitle,
               TextLine::DailyNotificationText, dailyNotificationText, fireTime);

    DailyRewardManager* reward = ServicesManager::Get<DailyRewardManager>();
    if (!reward) {
        engine::Log::Warning("NotificationManager: no daily reward schedule; no reward reminder");
        return;
    }
    // When the reward is really due: with the clock set back behind the last claim, that is
    // further off than the countdown's one day.
    const int64_t remaining =
        std::max<int64_t>(reward->SecondsTillRewardIsDue(), kMinRewardReminderDelay);
    ScheduleIn(dailyRewardNotificationChanelID, TextLine::DailyRewardNotificationTitle,
               dailyRewardNotificationTitle, TextLine::DailyRewardNotificationText,
               dailyRewardNotificationText, remaining);
}

}  // namespace Orvanta
