#include "game/core/Utilities.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/platform/CharConv.h"

namespace Orvanta {

namespace {

// A double converted to int32 like a C# cast truncates toward zero; values the type cannot
// hold (never passed by the game) saturate instead of being undefined behaviour, and NaN is 0.
int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(INT32_MIN)) {
        return INT32_MIN;
    }
    if (value >= static_cast<double>(INT32_MAX)) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// The seconds part of both formatters: remainder by 60 with the sign of the dividend, rounded
// half to even (std::nearbyint under the default rounding mode), in the shortest decimal text
// of that whole-number double ("6", not "6.0").
std::string RoundedSecondsText(double seconds) {
    const double secs = std::nearbyint(std::fmod(seconds, 60.0));
    char buffer[32];
    const auto result = engine::ToChars(buffer, buffer + sizeof buffer, secs);
    return std::string(buffer, result.ptr);
}

}  // namespace

int32_t Utilities::SaturatingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + int64_t{b}, INT32_MIN, INT32_MAX));
}

int32_t Utilities::MultiplyPoint(int32_t currentPoint, int32_t factor) {
    // The exact product fits in 64 bits.
    const int64_t product = int64_t{currentPoint} * int64_t{factor};
    return static_cast<int32_t>(std::clamp<int64_t>(product, INT32_MIN, INT32_MAX));
}

int32_t Utilities::DevidePoint(int32_t currentPoint, int32_t factor) {
    if (factor == 0) {
        return 0;
    }
    // Single precision on purpose: the tiles have always divided this way, so large point
    // totals lose their low digits exactly as the players know it.
    const float quotient = static_cast<float>(currentPoint) / static_cast<float>(factor);
    return TruncateToInt32(std::nearbyint(static_cast<double>(quotient)));
}

int32_t Utilities::ReversePoint(int32_t currentPoint) {
    if (currentPoint < 1) {
        return 0;
    }
    // Ten digits reversed fit in 64 bits.
    uint32_t n = static_cast<uint32_t>(currentPoint);
    int64_t reversed = 0;
    while (n > 0) {
        reversed = reversed * 10 + n % 10u;
        n /= 10u;
    }
    return static_cast<int32_t>(std::min<int64_t>(reversed, INT32_MAX));
}

int32_t Utilities::PointsAfterTile(int32_t points, const TileContent& tile) {
    switch (tile.kind) {
        case TileContent::Kind::Points:
            return SaturatingAdd(points, tile.pointAmount);
        case TileContent::Kind::Booster: {
            const auto factor = BoosterFactor(tile.booster);
            return factor ? MultiplyPoint(points, *factor) : points;
        }
        case TileContent::Kind::Trap:
            if (const auto divisor = TrapDivisor(tile.trap)) {
                return DevidePoint(points, *divisor);
            }
            return tile.trap == TrapType::REVERSE_POINT ? ReversePoint(points) : points;
        case TileContent::Kind::Nothing:
            break;
    }
    return points;
}

std::string Utilities::SecondsToTimeFormat(double seconds) {
    const int32_t s = TruncateToInt32(seconds);
    const int32_t hours = s / 3600;
    const int32_t minutes = (s % 3600) / 60;
    return std::to_string(hours) + ":" + std::to_string(minutes) + ":" +
           RoundedSecondsText(seconds);
}

std::string Utilities::SecondsToMinutesFormat(double seconds) {
    const int32_t s = TruncateToInt32(seconds);
    const int32_t minutes = (s % 3600) / 60;
    return std::to_string(minutes) + ":" + RoundedSecondsText(seconds);
}

}  // namespace Orvanta
