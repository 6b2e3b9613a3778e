/*
 * Remembers the multiplier, then has PlaceLabel show its BoosterLabel text.
 */
#include "game/level/run/BoosterController.h"

namespace Orvanta {

void BoosterController::OnSetup(Orvanta::BoosterType type) {
    boosterType = type;
    PlaceLabel(boosterText, BoosterLabel(type));
}

}  // namespace Orvanta
