#pragma once
// Point arithmetic that the tile contents apply to the character's points, and the time texts
// of the screens. Stateless.
//
// Each point operation reads the points (the given ones, or the character's own in the forms
// that take no points) and returns the new value; the caller stores it.

#include <cstdint>
#include <string>

namespace Orvanta {

/// Whatever holds the character's points; the living character registers itself, so the
/// point arithmetic needs nothing of the level.
class PointHolder {
public:
    virtual int32_t CurrentPoint() const = 0;

protected:
    ~PointHolder() = default;
};

class Utilities {
public:
    Utilities() = delete;

    /// The holder the forms without points read; nullptr (no character) reads as 0.
    static void SetPointHolder(const PointHolder* holder) { pointHolder = holder; }
    static const PointHolder* CurrentPointHolder() { return pointHolder; }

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

    /// MultiplyPoint of the character's CurrentPoint (0 while no character exists).
    static int32_t MultiplyPoint(int32_t factor);
    /// DevidePoint of the character's CurrentPoint (0 while no character exists).
    static int32_t DevidePoint(int32_t factor);
    /// ReversePoint of the character's CurrentPoint (0 while no character exists).
    static int32_t ReversePoint();

    /// "h:m:s" without leading zeros; the seconds are the remainder of `seconds` by 60,
    /// rounded half to even after the minutes were taken: 3725 → "1:2:5", 59.5 → "0:0:60".
    static std::string SecondsToTimeFormat(double seconds);
    /// "m:s" as above with the hours dropped: 3725 → "2:5".
    static std::string SecondsToMinutesFormat(double seconds);

private:
    static inline const PointHolder* pointHolder = nullptr;
};

}  // namespace Orvanta
