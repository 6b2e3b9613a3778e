#pragma once
// The local notifications as a system of the App: between frames, about once a second of real
// time, it shows the scheduled notifications whose time has come (LocalNotifications::ShowDue).

#include "engine/scene/System.h"

namespace engine {

class NotificationsSystem : public System {
public:
    /// Seconds of real time between two looks at the schedule.
    static constexpr double kCheckSeconds = 1.0;

    void BetweenFrames(double realSeconds) override;

private:
    double clock_ = 0.0;
};

}  // namespace engine
