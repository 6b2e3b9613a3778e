/*
 * Keeps registered channels and scheduled reminders in two SQLite tables and shows a reminder once
 * its time has come, on the desktop or as a log line. Schedule() accepts a reminder only after
 * RegisterChannel() has stored its channel; ShowDue() later reads the rows back through
 * ReadRows(), deletes each due one and hands it to Show(). The public calls that touch the list
 * get their connection from Db(), which reopens it when the preference path changes. The
 * connection and the cached soonest time live in one static Store, the desktop probe and open
 * popups in one static Desktop. Neither is locked, so calls must not overlap between threads.
 */
#include "engine/platform/LocalNotifications.h"

#include <libnotify/notify.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"

namespace engine {

namespace {

// sqlite3_close() refuses to close while a statement is unfinalized, so statements here are locals
// that end before Db() next replaces the connection.
struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// Safe to run repeatedly: IF NOT EXISTS leaves existing tables and their rows alone, which lets
// Db() and Trouble() both use it. AUTOINCREMENT never hands out a serial again after its row is
// deleted, so serials follow the order of scheduling and settle ties between equal fire times.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS notification_channels ("
    " id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, description TEXT NOT NULL,"
    " importance INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scheduled_notifications ("
    " serial INTEGER PRIMARY KEY AUTOINCREMENT, channel TEXT NOT NULL, title TEXT NOT NULL,"
    " text TEXT NOT NULL, small_icon TEXT NOT NULL, large_icon TEXT NOT NULL,"
    " fire_time TEXT NOT NULL);";

// The list lives beside the preferences, in the same database file, on a connection of its own
// (the file is in WAL mode, so the two never wait on each other). When the preferences moved to
// another file (tests reopen them), so does the list; when the file cannot be used, the list is
// kept in memory like the preferences themselves.
struct Store {
    // The preference path the connection was opened for, kept even when the list fell back to
    // memory; otherwise Db() would reopen on every call and lose the in-memory list.
    std::string path;
    std::unique_ptr<sqlite3, DbClose> db;
    // The soonest fire time on the list, so the loop's check reads no database while nothing
    // is due; empty when the list is empty.
    std::optional<LocalDateTime> soonest;
    int shown = 0;
    // Limits the unreadable-row warning to one; cleared when the list is emptied or another file
    // is opened.
    bool warnedUnreadable = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Runs one or more statements whose rows are of no interest. SQLite may fail without supplying a
// message, hence the fallback to the text of the result code; a message it did supply is freed
// here.
bool Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        Log::Warning(std::string("notifications: ") + (message ? message : sqlite3_errstr(rc)));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Accepts what FireTimeText() writes, and unpadded fields too. The final %c catches trailing text:
// "2026-12-26T09:30:00" converts 6 fields and passes, while the same text with a "Z" appended
// converts 7 and is refused. NULL and out-of-range fields also give nullopt.
std::optional<LocalDateTime> ParseFireTime(const unsigned char* text) {
    if (!text) {
        return std::nullopt;
    }
    LocalDateTime t;
    char tail = 0;
    const int n = std::sscanf(reinterpret_cast<const char*>(text), "%4d-%2d-%2dT%2d:%2d:%2d%c",
                              &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second, &tail);
    if (n != 6 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 ||
        t.minute > 59 || t.second > 59 || t.hour < 0 || t.minute < 0 || t.second < 0) {
        return std::nullopt;
    }
    return t;
}

// Copies the text, because SQLite's pointer is good only until the next step or finalize. NULL
// becomes an empty string.
std::string Column(sqlite3_stmt* s, int i) {
    const unsigned char* text = sqlite3_column_text(s, i);
    return text ? reinterpret_cast<const char*>(text) : "";
}

void RefreshSoonest(Store& store);

// Returns the connection for the current preference path, opening it on first use or after the
// path changed. File or memory is decided at that moment and holds until the path changes again.
// Callers must come through here before they read `soonest`, since a reopen recomputes it.
sqlite3* Db() {
    Store& store = TheStore();
    const std::string& wanted = Preferences::Instance().Path();
    if (store.db && store.path == wanted) {
        return store.db.get();
    }
    store.db.reset();
    store.path = wanted;
    store.warnedUnreadable = false;
    sqlite3* raw = nullptr;
    const bool onDisk = Preferences::Instance().SavingEnabled();
    const int rc = sqlite3_open_v2(onDisk ? wanted.c_str() : ":memory:", &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands out a handle even when opening fails, so it is owned before the result
    // is looked at.
    store.db.reset(raw);
    if (rc != SQLITE_OK) {
        Log::Warning("notifications: cannot open " + wanted + "; the list is kept in memory");
        store.db.reset();
        sqlite3_open(":memory:", &raw);
        store.db.reset(raw);
    }
    // Even in WAL mode two writers to one file take turns; this waits up to 2000 ms for the other
    // connection instead of failing at once.
    sqlite3_busy_timeout(store.db.get(), 2000);
    Exec(store.db.get(), kSchema);
    // Comes after the schema, as it reads the table; a list left by an earlier run gets its
    // soonest time here.
    RefreshSoonest(store);
    return store.db.get();
}

// A statement that failed names the fault and makes the tables again, so a list whose table
// went missing (or was damaged by hand) works again from the next call on.
void Trouble(sqlite3* db) {
    Log::Warning(std::string("notifications: the list cannot be used (") + sqlite3_errmsg(db) +
                 "); its tables are made again");
    Exec(db, kSchema);
}

// Returns an empty Statement on failure, already logged by Trouble(), so callers only test it and
// leave.
Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        Trouble(db);
        return Statement(nullptr);
    }
    return Statement(raw);
}

struct Row {
    int64_t serial = 0;
    ScheduledNotification notification;
};

// Every readable row, soonest first. An unreadable one is named once and left out.
std::vector<Row> ReadRows(Store& store, sqlite3* db) {
    std::vector<Row> rows;
    Statement s = Prepare(db,
                          "SELECT serial, channel, title, text, small_icon, large_icon, fire_time "
                          "FROM scheduled_notifications ORDER BY fire_time, serial");
    if (!s) {
        return rows;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const std::optional<LocalDateTime> fire = ParseFireTime(sqlite3_column_text(s.get(), 6));
        if (!fire) {
            if (!store.warnedUnreadable) {
                store.warnedUnreadable = true;
                Log::Warning(
                    "notifications: a scheduled notification has no readable fire time (\"" +
                    Column(s.get(), 6) + "\"); it is left out until the list is made again");
            }
            // The row stays in the table but never counts towards `soonest`, so ShowDue() does not
            // wake for it.
            continue;
        }
        rows.push_back(Row{sqlite3_column_int64(s.get(), 0),
                           {Column(s.get(), 1), Column(s.get(), 2), Column(s.get(), 3),
                            Column(s.get(), 4), Column(s.get(), 5), *fire}});
    }
    // Ending on anything but SQLITE_DONE means the read broke off; the rows gathered so far are
    // still returned.
    if (rc != SQLITE_DONE) {
        Trouble(db);
    }
    // The text form sorts by time only when its fields are zero-padded; rows written by hand
    // need not be, so the order is made sure of here.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.notification.fireTime < b.notification.fireTime;
    });
    return rows;
}

void RefreshSoonest(Store& store) {
    const std::vector<Row> rows = ReadRows(store, store.db.get());
    store.soonest = rows.empty() ? std::nullopt
                                 : std::optional<LocalDateTime>(rows.front().notification.fireTime);
}

// The desktop's notification service, asked once. Without a session bus there is none to ask
// (and asking would start one), and a headless run shows nothing on any desktop.
struct Desktop {
    bool probed = false;
    bool available = false;
    std::vector<NotifyNotification*> displayed;
};

Desktop& TheDesktop() {
    static Desktop desktop;
    return desktop;
}

// Probes on the first call and keeps the answer for the life of the process, so a service that
// starts later is not noticed. The conditions short-circuit: libnotify is not touched when
// headless or without a bus address.
bool DesktopService() {
    Desktop& d = TheDesktop();
    if (d.probed) {
        return d.available;
    }
    d.probed = true;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!Device::Headless() && bus && *bus && notify_init("Orvanta")) {
        char* name = nullptr;
        // Only whether a server replies matters; its name is fetched and freed unused.
        d.available = notify_get_server_info(&name, nullptr, nullptr, nullptr);
        g_free(name);
    }
    if (!d.available) {
        Log::Info(Device::Headless()
                      ? "notifications: headless, reminders are kept in the list and only logged"
                      : "notifications: no desktop notification service answers; reminders are "
                        "kept in the list and only logged");
    }
    return d.available;
}

void Show(const ScheduledNotification& n) {
    // Counted before the desktop is tried, so reminders that are only logged, or fail to show,
    // count as well.
    ++TheStore().shown;
    if (!DesktopService()) {
        Log::Info("notification \"" + n.title + "\": \"" + n.text + "\"");
        return;
    }
    const std::string icon =
        n.largeIcon == "icon" || n.smallIcon == "icon" ? LocalNotifications::IconPath() : "";
    NotifyNotification* shown = notify_notification_new(n.title.c_str(), n.text.c_str(),
                                                        icon.empty() ? nullptr : icon.c_str());
    GError* error = nullptr;
    if (!notify_notification_show(shown, &error)) {
        Log::Warning("notification \"" + n.title +
                     "\" could not be shown: " + (error ? error->message : "unknown error"));
        g_clear_error(&error);
        g_object_unref(shown);
        return;
    }
    // Keeps our reference so CancelAllDisplayed() can close the popup and release it later.
    TheDesktop().displayed.push_back(shown);
    Log::Info("notification \"" + n.title + "\" shown on the desktop");
}

}  // namespace

void LocalNotifications::CancelAllDisplayed() {
    Desktop& d = TheDesktop();
    for (NotifyNotification* n : d.displayed) {
        // A popup the user already dismissed may fail to close; the error is ignored and the
        // reference released regardless.
        notify_notification_close(n, nullptr);
        g_object_unref(n);
    }
    d.displayed.clear();
}

void LocalNotifications::CancelAllScheduled() {
    sqlite3* db = Db();
    // Without a WHERE clause this also removes the rows ReadRows() cannot read.
    Exec(db, "DELETE FROM scheduled_notifications");
    TheStore().warnedUnreadable = false;
    TheStore().soonest.reset();
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    sqlite3* db = Db();
    // Makes the probe happen at registration, so its log line appears then and not with the first
    // reminder.
    DesktopService();
    // Registering a known id again overwrites its name, description and importance in place,
    // leaving one row per id.
    Statement s = Prepare(db,
                          "INSERT INTO notification_channels (id, name, description, importance) "
                          "VALUES (?1, ?2, ?3, ?4) ON CONFLICT(id) DO UPDATE SET name = ?2, "
                          "description = ?3, importance = ?4");
    if (!s) {
        return;
    }
    sqlite3_bind_text(s.get(), 1, channel.id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s.get(), 2, channel.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s.get(), 3, channel.description.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s.get(), 4, static_cast<int>(channel.importance));
    if (sqlite3_step(s.get()) != SQLITE_DONE) {
        Trouble(db);
    }
}

void LocalNotifications::Schedule(const ScheduledNotification& n) {
    sqlite3* db = Db();
    Statement known = Prepare(db, "SELECT 1 FROM notification_channels WHERE id = ?1");
    if (!known) {
        return;
    }
    sqlite3_bind_text(known.get(), 1, n.channel.c_str(), -1, SQLITE_TRANSIENT);
    // A row means the channel exists. SQLITE_DONE means the query worked and found none, so the
    // reminder is dropped; other codes are database faults.
    if (const int rc = sqlite3_step(known.get()); rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) {
            Trouble(db);
            return;
        }
        Log::Warning("notifications: \"" + n.title + "\" is for channel \"" + n.channel +
                     "\", which is not registered; it is dropped");
        return;
    }
    Statement s = Prepare(db,
                          "INSERT INTO scheduled_notifications (channel, title, text, small_icon, "
                          "large_icon, fire_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!s) {
        return;
    }
    const std::string fire = FireTimeText(n.fireTime);
    sqlite3_bind_text(s.get(), 1, n.channel.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s.get(), 2, n.title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s.get(), 3, n.text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s.get(), 4, n.smallIcon.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s.get(), 5, n.largeIcon.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s.get(), 6, fire.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_DONE) {
        Trouble(db);
        return;
    }
    Store& store = TheStore();
    // Moved only after the insert succeeded, and only to an earlier time: with 09:30 cached, a
    // reminder for 08:00 replaces it and one for 10:00 does not.
    if (!store.soonest || n.fireTime < *store.soonest) {
        store.soonest = n.fireTime;
    }
}

std::vector<ScheduledNotification> LocalNotifications::Scheduled() {
    Store& store = TheStore();
    std::vector<ScheduledNotification> list;
    for (Row& row : ReadRows(store, Db())) {
        list.push_back(std::move(row.notification));
    }
    return list;
}

std::vector<NotificationChannel> LocalNotifications::Channels() {
    std::vector<NotificationChannel> channels;
    Statement s = Prepare(
        Db(), "SELECT id, name, description, importance FROM notification_channels ORDER BY id");
    if (!s) {
        return channels;
    }
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        channels.push_back({Column(s.get(), 0), Column(s.get(), 1), Column(s.get(), 2),
                            static_cast<NotificationImportance>(sqlite3_column_int(s.get(), 3))});
    }
    return channels;
}

void LocalNotifications::ShowDue() {
    Store& store = TheStore();
    // Called before `soonest` is tested, because a changed preference path reloads the list and
    // that value with it.
    sqlite3* db = Db();
    if (!store.soonest) {
        return;
    }
    const LocalDateTime now = Device::Now();
    if (now < *store.soonest) {
        return;
    }
    // ReadRows() returns a finished copy, so deleting rows inside the loop does not disturb a
    // running SELECT.
    for (const Row& row : ReadRows(store, db)) {
        // Rows come soonest first, so the first future one ends the loop. At 09:30, rows for 09:00
        // and 09:30 are shown and one for 10:00 stops it.
        if (now < row.notification.fireTime) {
            break;
        }
        // Off the list before it is shown: a crash while showing never shows it twice.
        Statement drop = Prepare(db, "DELETE FROM scheduled_notifications WHERE serial = ?1");
        if (!drop) {
            return;
        }
        sqlite3_bind_int64(drop.get(), 1, row.serial);
        // Outside an explicit transaction the delete is committed once this step returns
        // SQLITE_DONE. If it fails, the reminder is not shown and `soonest` keeps its value, so
        // the next call tries the list again.
        if (sqlite3_step(drop.get()) != SQLITE_DONE) {
            Trouble(db);
            return;
        }
        Show(row.notification);
    }
    // Moves `soonest` on to the first remaining row, or empties it; a stale past time would make
    // each later call read the table.
    RefreshSoonest(store);
}

int LocalNotifications::ShownCount() {
    return TheStore().shown;
}

std::string LocalNotifications::IconPath() {
    return ORVANTA_ICON_FILE;
}

}  // namespace engine
