#pragma once
// What the weapon upgrade panel charges: a tank band's prices rise with the level inside the
// band, so the points a longer, richer track brings buy about as much as in the band's first
// level. The one place the rule lives; the level asks for its band through it.

#include <cstdint>

#include "game/core/CustomType.h"

namespace Orvanta {

/// `band` as it is sold at `level`: each of its six prices raised by priceRisePerLevel of
/// itself for every level past minLevel (a level outside the band counts as its nearest end),
/// rounded to whole points and kept within 32 bits. Everything else is the band's own.
TankParamsConfiguration PricedForLevel(const TankParamsConfiguration& band, int32_t level);

}  // namespace Orvanta
