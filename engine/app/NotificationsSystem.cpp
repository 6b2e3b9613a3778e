/*
 * Accumulates real time between frames to space out schedule checks.
 */
#include "engine/app/NotificationsSystem.h"

#include "engine/platform/LocalNotifications.h"

namespace engine {

void NotificationsSystem::BetweenFrames(double realSeconds) {
    clock_ += realSeconds;
    if (clock_ >= kCheckSeconds) {
        // Overshoot is dropped: a 2.5 second stall gives one check, not two.
        clock_ = 0.0;
        LocalNotifications::ShowDue();
    }
}

}  // namespace engine
