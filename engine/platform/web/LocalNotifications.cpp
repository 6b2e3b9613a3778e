// The browser build's local notifications: the channels and the scheduled list are kept in the
// preference store (the page's localStorage, so they outlive the tab like a phone's do), and a
// notification whose time has come while the game runs is shown through the browser's
// Notification API when the page may show notifications, else it is logged. The page never
// asks for that permission by itself: a browser only grants it to a player's own choice.

#include "engine/platform/LocalNotifications.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"

// clang-format off
// Shows a notification when the page may; 0 when it may not (or the browser has none).
EM_JS(int, orvanta_notify, (const char* title, const char* text), {
    try {
        if (typeof Notification === "undefined" || Notification.permission !== "granted") return 0;
        new Notification(UTF8ToString(title), {body: UTF8ToString(text)});
        return 1;
    } catch (e) {
        console.error("Notification: " + e);
        return 0;
    }
});
// clang-format on

namespace engine {

namespace {

using Json = nlohmann::json;

constexpr const char* kChannelsKey = "LocalNotifications.Channels";
constexpr const char* kScheduledKey = "LocalNotifications.Scheduled";

int gShown = 0;

std::optional<LocalDateTime> ParseFireTime(const std::string& text) {
    LocalDateTime t;
    char tail = 0;
    const int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day,
                              &t.hour, &t.minute, &t.second, &tail);
    if (n != 6 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 ||
        t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59) {
        return std::nullopt;
    }
    return t;
}

// The stored array under `key`; an absent or unreadable one is empty.
Json ReadArray(const char* key) {
    const std::optional<std::string> text = Preferences::Instance().GetString(key);
    if (!text) {
        return Json::array();
    }
    Json value = Json::parse(*text, nullptr, false);
    if (!value.is_array()) {
        Log::Warning(std::string("notifications: the stored ") + key +
                     " cannot be read; it is started anew");
        return Json::array();
    }
    return value;
}

void WriteArray(const char* key, const Json& value) {
    Preferences::Instance().SetString(key, value.dump());
}

std::string Text(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Every readable entry of the stored list, soonest first (equal times in the order scheduled).
std::vector<ScheduledNotification> ReadList() {
    std::vector<ScheduledNotification> list;
    for (const Json& entry : ReadArray(kScheduledKey)) {
        if (!entry.is_object()) {
            continue;
        }
        const std::optional<LocalDateTime> fire = ParseFireTime(Text(entry, "fireTime"));
        if (!fire) {
            continue;
        }
        list.push_back({Text(entry, "channel"), Text(entry, "title"), Text(entry, "text"),
                        Text(entry, "smallIcon"), Text(entry, "largeIcon"), *fire});
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const ScheduledNotification& a, const ScheduledNotification& b) {
                         return a.fireTime < b.fireTime;
                     });
    return list;
}

void WriteList(const std::vector<ScheduledNotification>& list) {
    Json array = Json::array();
    for (const ScheduledNotification& n : list) {
        array.push_back({{"channel", n.channel},
                         {"title", n.title},
                         {"text", n.text},
                         {"smallIcon", n.smallIcon},
                         {"largeIcon", n.largeIcon},
                         {"fireTime", LocalNotifications::FireTimeText(n.fireTime)}});
    }
    WriteArray(kScheduledKey, array);
}

void Show(const ScheduledNotification& n) {
    ++gShown;
    if (orvanta_notify(n.title.c_str(), n.text.c_str())) {
        Log::Info("notification \"" + n.title + "\" shown by the browser");
    } else {
        Log::Info("notification \"" + n.title + "\": \"" + n.text + "\"");
    }
}

}  // namespace

void LocalNotifications::CancelAllDisplayed() {
    // The browser closes a shown notification itself; the page keeps no handle on it.
}

void LocalNotifications::CancelAllScheduled() {
    WriteArray(kScheduledKey, Json::array());
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    Json channels = ReadArray(kChannelsKey);
    const Json entry = {{"id", channel.id},
                        {"name", channel.name},
                        {"description", channel.description},
                        {"importance", static_cast<int>(channel.importance)}};
    const auto same = std::find_if(channels.begin(), channels.end(), [&](const Json& c) {
        return c.is_object() && Text(c, "id") == channel.id;
    });
    if (same != channels.end()) {
        *same = entry;
    } else {
        channels.push_back(entry);
    }
    WriteArray(kChannelsKey, channels);
}

void LocalNotifications::Schedule(const ScheduledNotification& n) {
    const std::vector<NotificationChannel> channels = Channels();
    if (std::none_of(channels.begin(), channels.end(),
                     [&](const NotificationChannel& c) { return c.id == n.channel; })) {
        Log::Warning("notifications: \"" + n.title + "\" is for channel \"" + n.channel +
                     "\", which is not registered; it is dropped");
        return;
    }
    std::vector<ScheduledNotification> list = ReadList();
    list.push_back(n);
    WriteList(list);
}

std::vector<ScheduledNotification> LocalNotifications::Scheduled() {
    return ReadList();
}

std::vector<NotificationChannel> LocalNotifications::Channels() {
    std::vector<NotificationChannel> channels;
    for (const Json& c : ReadArray(kChannelsKey)) {
        if (!c.is_object()) {
            continue;
        }
        const auto importance = c.find("importance");
        channels.push_back(
            {Text(c, "id"), Text(c, "name"), Text(c, "description"),
             static_cast<NotificationImportance>(
                 importance != c.end() && importance->is_number_integer() ? importance->get<int>()
                                                                          : 3)});
    }
    std::sort(
        channels.begin(), channels.end(),
        [](const NotificationChannel& a, const NotificationChannel& b) { return a.id < b.id; });
    return channels;
}

void LocalNotifications::ShowDue() {
    std::vector<ScheduledNotification> list = ReadList();
    if (list.empty()) {
        return;
    }
    const LocalDateTime now = Device::Now();
    const auto due = std::find_if(list.begin(), list.end(),
                                  [&](const ScheduledNotification& n) { return now < n.fireTime; });
    if (due == list.begin()) {
        return;
    }
    const std::vector<ScheduledNotification> shown(list.begin(), due);
    list.erase(list.begin(), due);
    // Off the list before they are shown: a tab closed while showing never shows one twice.
    WriteList(list);
    for (const ScheduledNotification& n : shown) {
        Show(n);
    }
}

int LocalNotifications::ShownCount() {
    return gShown;
}

std::string LocalNotifications::IconPath() {
    // The browser shows the page's own icon beside a notification.
    return {};
}

}  // namespace engine
