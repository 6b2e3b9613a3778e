#pragma once
// The point label on a ground tile: "+" and the number the character gains by landing there.

#include <cstdint>

#include "game/level/run/TileLabelController.h"

namespace Orvanta {

class PointController : public TileLabelController {
public:
    engine::TextLabel3D* pointText = nullptr;  // the label's text

    int32_t PointAmount() const { return pointAmount; }

    /// Lifts the label just above its tile and shows "+n" (a negative number shows its sign).
    void OnSetup(int32_t pointAmount);

private:
    int32_t pointAmount = 0;
};

}  // namespace Orvanta
