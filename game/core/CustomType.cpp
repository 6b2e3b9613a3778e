/*
 * Matches a level to its band by a linear scan, and turns booster and trap values into tile text
 * or arithmetic operands. No state is kept: the band functions return pointers into the caller's
 * vector, valid only until it is destroyed or reallocated. For values outside the enumeration,
 * labels fall back to the first entry while the numeric functions return nothing.
 */
#include "game/core/CustomType.h"

namespace Orvanta {

namespace {

template <typename Band>
const Band* FirstBandCovering(const std::vector<Band>& bands, int32_t level) {
    for (const Band& band : bands) {
        // With bands 1–5 and 5–9, level 5 fails 5 < 5 and falls to the second.
        if (band.MinLevel() <= level && level < band.MaxLevel()) {
            return &band;
        }
    }
    return nullptr;
}

// The division sign is U+00F7; sources are UTF-8, so the literals hold its two UTF-8 bytes.
constexpr std::array<std::string_view, 5> kTrapLabels = {"÷2", "÷3", "÷4", "÷5", "Reverse"};
// Indexed by enum value, so the order must follow BoosterType.
constexpr std::array<std::string_view, 5> kBoosterLabels = {"X2", "X3", "X4", "X5", "X6"};

// The array serves only to deduce N.
template <typename E, size_t N>
bool InTable(E value, const std::array<std::string_view, N>&) {
    const auto index = static_cast<int32_t>(value);
    return index >= 0 && static_cast<size_t>(index) < N;
}

}  // namespace

std::string_view BoosterLabel(BoosterType boosterType) {
    return InTable(boosterType, kBoosterLabels) ? kBoosterLabels[static_cast<size_t>(boosterType)]
                                                : kBoosterLabels[0];
}

std::optional<int32_t> BoosterFactor(BoosterType boosterType) {
    if (!InTable(boosterType, kBoosterLabels)) {
        return std::nullopt;
    }
    // X4_POINT is 2, giving 4; this relies on consecutive values starting at X2_POINT.
    return static_cast<int32_t>(boosterType) + 2;
}

std::string_view TrapLabel(TrapType trapType) {
    return InTable(trapType, kTrapLabels) ? kTrapLabels[static_cast<size_t>(trapType)]
                                          : kTrapLabels[0];
}

std::optional<int32_t> TrapDivisor(TrapType trapType) {
    const auto index = static_cast<int32_t>(trapType);
    // REVERSE_POINT has a label but no divisor; without this upper bound its value 4 would yield
    // 6.
    if (index < static_cast<int32_t>(TrapType::DEVIDE_POINT_BY_2) ||
        index > static_cast<int32_t>(TrapType::DEVIDE_POINT_BY_5)) {
        return std::nullopt;
    }
    return index + 2;
}

const LevelConfiguration* FindLevelConfiguration(const std::vector<LevelConfiguration>& bands,
                                                 int32_t level) {
    return FirstBandCovering(bands, level);
}

const TankParamsConfiguration* FindTankParamsConfiguration(
    const std::vector<TankParamsConfiguration>& bands, int32_t level) {
    // A gap also misses: with bands 1–5 and 8–12, level 6 gets the last band.
    if (const TankParamsConfiguration* band = FirstBandCovering(bands, level)) {
        return band;
    }
    // Levels past the designed bands keep the toughest tank band.
    return bands.empty() ? nullptr : &bands.back();
}

}  // namespace Orvanta
