/*
 * Scales a copy of a tank band's six upgrade prices by one factor, taken from how far the level
 * lies into the band.
 */
#include "game/economy/UpgradePrices.h"

#include <algorithm>
#include <cmath>

namespace Orvanta {

namespace {

int32_t Risen(int32_t price, double factor) {
    const double risen = std::round(static_cast<double>(price) * factor);
    // Clamped while still a double, because converting an out-of-range double to an integer is
    // undefined.
    return static_cast<int32_t>(std::clamp(risen, 0.0, static_cast<double>(INT32_MAX)));
}

}  // namespace

TankParamsConfiguration PricedForLevel(const TankParamsConfiguration& band, int32_t level) {
    // maxLevel itself lies outside the band. With minLevel 5, maxLevel 10 and a rise of 0.1, level
    // 12 counts as 9, four past the first, so a price of 50 becomes 70.
    const int64_t last = std::max<int64_t>(band.minLevel, int64_t{band.maxLevel} - 1);
    const int64_t past = std::clamp<int64_t>(level, band.minLevel, last) - band.minLevel;
    const double factor = 1.0 + static_cast<double>(band.priceRisePerLevel) * past;
    TankParamsConfiguration priced = band;
    for (int32_t TankParamsConfiguration::*price :
         {&TankParamsConfiguration::pointToUpgradeSingleShot,
          &TankParamsConfiguration::pointToUpgradeDoubleShot,
          &TankParamsConfiguration::pointToUpgradeTripleShot,
          &TankParamsConfiguration::pointToUpgradeFireRate,
          &TankParamsConfiguration::pointToUpgradeFirePower,
          &TankParamsConfiguration::pointToUpgradeFireDistance}) {
        priced.*price = Risen(band.*price, factor);
    }
    return priced;
}

}  // namespace Orvanta
