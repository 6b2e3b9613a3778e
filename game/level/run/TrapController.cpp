/*
 * Keeps the trap kind and shows its text through PlaceLabel.
 */
#include "game/level/run/TrapController.h"

namespace Orvanta {

void TrapController::OnSetup(Orvanta::TrapType type) {
    trapType = type;
    PlaceLabel(trapTypeText, TrapLabel(type));
}

}  // namespace Orvanta
