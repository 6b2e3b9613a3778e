#pragma once
// Point arithmetic that the tile contents apply to the character's points, and the time texts
// of the screens. Stateless.
//
// Each point operation takes the points and returns the new value; the character, which owns
// its points, stores it. PointsAfterTile is the one rule of what a landing does to the points:
// the character applies it, and the bot reads it to choose where to land.

#include <cstdint>
#include <string>

#include "game/core/CustomType.h"

namespace Orvanta {

/// What a tile carries, as far as the points go: nothing, a point label, a multiplier or a trap
/// (a tile carries at most one).
struct TileContent {
    enum class Kind : uint8_t { Nothing, Points, Booster, Trap };
    Kind kind = Kind::Nothing;
    int32_t pointAmount = 0;  // of a point label
    BoosterType booster = BoosterType::X2_POINT;
    TrapType trap = TrapType::DEVIDE_POINT_BY_2;
};

class Utilities {
public:
    Utilities() = delete;

    /// The points after landing with `points` on a tile carrying `tile`: a point label adds its
    /// amount, a multiplier multiplies, a dividing trap divides, the reversing trap reverses the
    /// digits, and nothing (or a kind without a rule) leaves the points as they are.
    static int32_t PointsAfterTile(int32_t points, const TileContent& tile);

    /// a + b, held at the 32-bit minimum and maximum instead of wrapping: a run that reaches
    /// the top keeps the most points (or level, or coins) there are.
    static int32_t SaturatingAdd(int32_t a, int32_t b);
    /// currentPoint × factor, held at the 32-bit minimum and maximum.
    static int32_t MultiplyPoint(int32_t currentPoint, int32_t factor);
    /// currentPoint ÷ factor in single precision, rounded to nearest with ties to even
    /// (5 ÷ 2 → 2, 7 ÷ 2 → 4, −5 ÷ 2 → −2). Factor 0, which no tile uses, gives 0.
    static int32_t DevidePoint(int32_t currentPoint, int32_t factor);
    /// The decimal digits in reverse order (120 → 21), held at the 32-bit maximum
    /// (1999999999 → 2147483647); 0 when currentPoint is 0 or negative.
    static int32_t ReversePoint(int32_t currentPoint);

    /// "h:m:s" without leading zeros; the seconds are the remainder of `seconds` by 60,
    /// rounded half to even after the minutes were taken: 3725 → "1:2:5", 59.5 → "0:0:60".
    static std::string SecondsToTimeFormat(double seconds);
    /// "m:s" as above with the hours dropped: 3725 → "2:5".
    static std::string SecondsToMinutesFormat(double seconds);
};

}  // namespace Orvanta
