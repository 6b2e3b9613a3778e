#pragma once
// Turns its object slowly about the world's vertical axis: 10 degrees per second of game time,
// against the clock seen from above. Backdrop pieces carry it so the scenery drifts.

#include "engine/scene/Component.h"

namespace Orvanta {

class CameraRotator : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 10.0f;

    void Update() override;
};

}  // namespace Orvanta
