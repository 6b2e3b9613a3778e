// What the desktop and the browser write alike about a notification, so that each platform's
// own file holds only what differs.

#include <cstdio>

#include "engine/platform/LocalNotifications.h"

namespace engine {

std::string LocalNotifications::FireTimeText(const LocalDateTime& t) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buffer;
}

}  // namespace engine
