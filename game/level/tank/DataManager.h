#pragma once
// The three weapon-upgrade levels of the tank phase and the fire values derived from them.
// Process memory only: the in-game controller resets them at the start of
// every level, so upgrades never carry over. Before the first reset every level is 0.

#include <cstdint>

namespace Orvanta {

class DataManager {
public:
    DataManager() = delete;

    static constexpr int32_t MaximumFireRate = 50;       // shots per second
    static constexpr int32_t MaximumFirePower = 50;      // damage per bullet
    static constexpr int32_t MaximumFireDistance = 160;  // world units

    static int32_t FireRateLevel() { return fireRateLevel; }
    static int32_t FirePowerLevel() { return firePowerLevel; }
    static int32_t FireDistanceLevel() { return fireDistanceLevel; }

    /// InitialFireRate + (FireRateLevel − 1) × FireRateIncreaseAmount: 1 … 50.
    static int32_t CurrentFireRate();
    /// InitialFirePower + (FirePowerLevel − 1) × FirePowerIncreaseAmount: 1 … 50.
    static int32_t CurrentFirePower();
    /// InitialFireDistance + (FireDistanceLevel − 1) × FireDistanceIncreaseAmount: 13 … 160.
    static int32_t CurrentFireDistance();

    /// All three levels back to 1 (start of a level).
    static void ResetDatas();
    /// One level more while CurrentFireRate is below MaximumFireRate; otherwise nothing.
    /// Neither checks nor takes points: the upgrade panel charges the price.
    static void UpgradeFireRateLevel();
    /// One level more while CurrentFirePower is below MaximumFirePower; otherwise nothing.
    static void UpgradeFirePowerLevel();
    /// One level more while CurrentFireDistance is below MaximumFireDistance; otherwise nothing.
    static void UpgradeFireDistanceLevel();

private:
    static constexpr int32_t InitialFireRate = 1;
    static constexpr int32_t FireRateIncreaseAmount = 1;
    static constexpr int32_t InitialFirePower = 1;
    static constexpr int32_t FirePowerIncreaseAmount = 1;
    static constexpr int32_t InitialFireDistance = 13;
    static constexpr int32_t FireDistanceIncreaseAmount = 3;

    static inline int32_t fireRateLevel = 0;
    static inline int32_t firePowerLevel = 0;
    static inline int32_t fireDistanceLevel = 0;
};

}  // namespace Orvanta
