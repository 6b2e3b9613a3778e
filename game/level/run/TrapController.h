#pragma once
// The trap label on a ground tile ("÷2" … "÷5", "Reverse").

#include "game/core/CustomType.h"
#include "game/level/run/TileLabelController.h"

namespace Orvanta {

class TrapController : public TileLabelController {
public:
    engine::TextLabel3D* trapTypeText = nullptr;  // the label's text

    Orvanta::TrapType TrapType() const { return trapType; }

    /// Lifts the label just above its tile and shows the trap's text.
    void OnSetup(Orvanta::TrapType trapType);

private:
    Orvanta::TrapType trapType = Orvanta::TrapType::DEVIDE_POINT_BY_2;
};

}  // namespace Orvanta
