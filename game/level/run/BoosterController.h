#pragma once
// The multiplier label on a ground tile ("X2" … "X6").

#include "game/core/CustomType.h"
#include "game/level/run/TileLabelController.h"

namespace Orvanta {

class BoosterController : public TileLabelController {
public:
    engine::TextLabel3D* boosterText = nullptr;  // the label's text

    Orvanta::BoosterType BoosterType() const { return boosterType; }

    /// Lifts the label just above its tile and shows the multiplier's text.
    void OnSetup(Orvanta::BoosterType boosterType);

private:
    Orvanta::BoosterType boosterType = Orvanta::BoosterType::X2_POINT;
};

}  // namespace Orvanta
