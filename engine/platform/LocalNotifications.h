#pragma once
// The phone's local notifications: channels the game registers, and notifications it schedules
// on a channel for a local date and time, shown by the system when that time comes (also when
// the game is not running). The desktop has no such service; its stand-in keeps the channels
// and the scheduled list in the preference database (tables of their own, every write
// committed), so they outlive the game like a phone's do, and while the game runs it shows a
// notification whose time has come through the desktop's notification service (one log line
// when there is none) and takes it off the list. A phone build replaces LocalNotifications.cpp.

#include <string>
#include <vector>

#include "engine/platform/Device.h"

namespace engine {

enum class NotificationImportance : int { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

struct ScheduledNotification {
    std::string channel;  // id of a registered channel
    std::string title;
    std::string text;
    std::string smallIcon;  // icon resource names ("icon")
    std::string largeIcon;
    LocalDateTime fireTime;  // local date and time; no repeat
};

class LocalNotifications {
public:
    /// Closes every notification of the game that is on screen.
    static void CancelAllDisplayed();
    /// Forgets every scheduled notification.
    static void CancelAllScheduled();
    /// Registers (or updates) a channel by its id.
    static void RegisterChannel(const NotificationChannel& channel);
    /// Adds a notification to the scheduled list. One whose channel is not registered is
    /// refused with a warning, as a phone drops it.
    static void Schedule(const ScheduledNotification& notification);

    /// The scheduled list, soonest first (equal times in the order they were scheduled). A row
    /// that cannot be read is left out with one warning; the next cancel clears it.
    static std::vector<ScheduledNotification> Scheduled();
    /// The registered channels, by id.
    static std::vector<NotificationChannel> Channels();

    /// Shows every scheduled notification whose fire time is at or before `now` and takes it
    /// off the list. The loop calls it about once a second of real time.
    static void ShowDue(const LocalDateTime& now);
    /// How many notifications ShowDue() has shown in this process (tests).
    static int ShownCount();

    /// The file the icon resource "icon" stands for on this desktop (the game's own icon).
    static std::string IconPath();

    /// "2026-12-26T09:30:00": the fire time as the list prints it.
    static std::string FireTimeText(const LocalDateTime& t);
};

}  // namespace engine
