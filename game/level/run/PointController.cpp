/*
 * Keeps a tile's points and shows them signed: 5 reads "+5", 0 "+0", -3 "-3".
 */
#include "game/level/run/PointController.h"

#include <string>

namespace Orvanta {

void PointController::OnSetup(int32_t amount) {
    pointAmount = amount;
    PlaceLabel(pointText, amount >= 0 ? "+" + std::to_string(amount) : std::to_string(amount));
}

}  // namespace Orvanta
