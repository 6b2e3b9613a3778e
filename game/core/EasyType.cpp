#include "game/core/EasyType.h"

#include <cmath>

// A multiply and the add after it are separate statements throughout: under clang's default
// contraction (the Android build) that keeps them unfused, so a phone computes the same floats
// as the x86-64 desktop build, whose baseline instruction set has no fused multiply-add.

namespace Orvanta {

namespace {

// Elastic curves: coefficient and sine argument in single precision, the sine of that float
// in double, product and "+ 1" in double, one rounding to float at the end.
float ElasticProduct(float coefficient, float argument, double offset) {
    const double sine = std::sin(static_cast<double>(argument));
    const double product = static_cast<double>(coefficient) * sine;
    return static_cast<float>(product + offset);
}

}  // namespace

float EasyType::Liner(float t) {
    return t;
}

float EasyType::EaseInQuad(float t) {
    return t * t;
}

float EasyType::EaseOutQuad(float t) {
    const float rest = 2.0f - t;
    return t * rest;
}

float EasyType::EaseInOutQuad(float t) {
    if (t < 0.5f) {
        const float twice = 2.0f * t;
        return twice * t;
    }
    const float twice = 2.0f * t;
    const float factor = 4.0f - twice;
    const float product = factor * t;
    return product - 1.0f;
}

float EasyType::EaseInCubic(float t) {
    return t * t * t;
}

float EasyType::EaseOutCubic(float t) {
    const float u = t - 1.0f;
    const float cube = u * u * u;
    return cube + 1.0f;
}

float EasyType::EaseInOutCubic(float t) {
    if (t < 0.5f) {
        return 4.0f * t * t * t;
    }
    const float u = t - 1.0f;
    const float twice = 2.0f * t;
    const float v = twice - 2.0f;
    const float product = u * v * v;
    return product + 1.0f;
}

float EasyType::EaseInQuart(float t) {
    return t * t * t * t;
}

float EasyType::EaseOutQuart(float t) {
    const float u = t - 1.0f;
    const float fourth = u * u * u * u;
    return 1.0f - fourth;
}

float EasyType::EaseInOutQuart(float t) {
    if (t < 0.5f) {
        return 8.0f * t * t * t * t;
    }
    const float u = t - 1.0f;
    const float scaled = 8.0f * u * u * u * u;
    return 1.0f - scaled;
}

float EasyType::EaseInQuint(float t) {
    return t * t * t * t * t;
}

float EasyType::EaseOutQuint(float t) {
    const float u = t - 1.0f;
    const float fifth = u * u * u * u * u;
    return 1.0f + fifth;
}

float EasyType::EaseInOutQuint(float t) {
    if (t < 0.5f) {
        return 16.0f * t * t * t * t * t;
    }
    const float u = t - 1.0f;
    const float scaled = 16.0f * u * u * u * u * u;
    return 1.0f + scaled;
}

float EasyType::EaseInElastic(float t) {
    if (t == 0.0f) {
        return 0.0f;  // the limit of the curve as t approaches 0
    }
    const float quotient = 0.04f / t;
    const float coefficient = 0.04f - quotient;
    const float argument = 25.0f * t;
    return ElasticProduct(coefficient, argument, 1.0);
}

float EasyType::EaseOutElastic(float t) {
    const float u = t - 1.0f;
    if (u == 0.0f) {
        return 1.0f;  // the limit as t approaches 1
    }
    const float numerator = 0.04f * t;
    const float coefficient = numerator / u;
    const float argument = 25.0f * u;
    return ElasticProduct(coefficient, argument, 0.0);
}

float EasyType::EaseInOutElastic(float t) {
    const float u = t - 0.5f;
    if (u == 0.0f) {
        return 0.5f;  // both halves tend to 0.5 at the midpoint
    }
    const float quotient = 0.01f / u;
    const float argument = 50.0f * u;
    if (u < 0.0f) {
        const float coefficient = 0.02f + quotient;
        return ElasticProduct(coefficient, argument, 0.0);
    }
    const float coefficient = 0.02f - quotient;
    return ElasticProduct(coefficient, argument, 1.0);
}

float EasyType::MatchedLerpType(LerpType lerpType, float t) {
    switch (lerpType) {
        case LerpType::EaseInQuad:
            return EaseInQuad(t);
        case LerpType::EaseOutQuad:
            return EaseOutQuad(t);
        case LerpType::EaseInOutQuad:
            return EaseInOutQuad(t);
        case LerpType::EaseInCubic:
            return EaseInCubic(t);
        case LerpType::EaseOutCubic:
            return EaseOutCubic(t);
        case LerpType::EaseInOutCubic:
            return EaseInOutCubic(t);
        case LerpType::EaseInQuart:
            return EaseInQuart(t);
        case LerpType::EaseOutQuart:
            return EaseOutQuart(t);
        case LerpType::EaseInOutQuart:
            return EaseInOutQuart(t);
        case LerpType::EaseInQuint:
            return EaseInQuint(t);
        case LerpType::EaseOutQuint:
            return EaseOutQuint(t);
        case LerpType::EaseInOutQuint:
            return EaseInOutQuint(t);
        case LerpType::EaseInElastic:
            return EaseInElastic(t);
        case LerpType::EaseOutElastic:
            return EaseOutElastic(t);
        case LerpType::EaseInOutElastic:
            return EaseInOutElastic(t);
        case LerpType::Liner:
            break;
    }
    return t;  // Liner, and any value outside the enumeration
}

}  // namespace Orvanta
