#pragma once
// The easing curves: each maps a progress t (0 at the start of an animation,
// 1 at its end) to an eased progress, in single precision. No curve clamps t.

#include <cstdint>

namespace Orvanta {

/// The sixteen curves; `Liner` is the linear one.
enum class LerpType : int32_t {
    Liner = 0,
    EaseInQuad = 1,
    EaseOutQuad = 2,
    EaseInOutQuad = 3,
    EaseInCubic = 4,
    EaseOutCubic = 5,
    EaseInOutCubic = 6,
    EaseInQuart = 7,
    EaseOutQuart = 8,
    EaseInOutQuart = 9,
    EaseInQuint = 10,
    EaseOutQuint = 11,
    EaseInOutQuint = 12,
    EaseInElastic = 13,
    EaseOutElastic = 14,
    EaseInOutElastic = 15,
};

class EasyType {
public:
    EasyType() = delete;

    static float Liner(float t);
    static float EaseInQuad(float t);
    static float EaseOutQuad(float t);
    /// Split at t < 0.5; t = 0.5 takes the second half.
    static float EaseInOutQuad(float t);
    static float EaseInCubic(float t);
    static float EaseOutCubic(float t);
    static float EaseInOutCubic(float t);
    static float EaseInQuart(float t);
    static float EaseOutQuart(float t);
    static float EaseInOutQuart(float t);
    static float EaseInQuint(float t);
    static float EaseOutQuint(float t);
    static float EaseInOutQuint(float t);
    /// (0.04 − 0.04 / t) · sin(25t) + 1; at t = 0, where it is undefined, its limit 0.
    static float EaseInElastic(float t);
    /// (0.04t / (t − 1)) · sin(25(t − 1)); at t = 1 its limit 1.
    static float EaseOutElastic(float t);
    /// With u = t − 0.5: (0.02 + 0.01 / u) · sin(50u) for u < 0, else
    /// (0.02 − 0.01 / u) · sin(50u) + 1; at t = 0.5 its limit 0.5.
    static float EaseInOutElastic(float t);

    /// The curve the value names (1 … 15); t unchanged for Liner and any other value.
    static float MatchedLerpType(LerpType lerpType, float t);
};

}  // namespace Orvanta
