/*
 * Derives each fire value linearly from its level, and lets a level rise only while that value is
 * below its maximum.
 */
#include "game/level/tank/DataManager.h"

namespace Orvanta {

int32_t DataManager::CurrentFireRate() {
    return InitialFireRate + (fireRateLevel - 1) * FireRateIncreaseAmount;
}

int32_t DataManager::CurrentFirePower() {
    return InitialFirePower + (firePowerLevel - 1) * FirePowerIncreaseAmount;
}

int32_t DataManager::CurrentFireDistance() {
    // Level 1 gives 13, and level 50 gives 13 + 49 × 3 = 160, exactly the maximum. Level 0 gives
    // 10.
    return InitialFireDistance + (fireDistanceLevel - 1) * FireDistanceIncreaseAmount;
}

void DataManager::ResetDatas() {
    fireRateLevel = 1;
    firePowerLevel = 1;
    fireDistanceLevel = 1;
}

void DataManager::UpgradeFireRateLevel() {
    if (CurrentFireRate() < MaximumFireRate) {
        fireRateLevel += 1;
    }
}

void DataManager::UpgradeFirePowerLevel() {
    if (CurrentFirePower() < MaximumFirePower) {
        firePowerLevel += 1;
    }
}

void DataManager::UpgradeFireDistanceLevel() {
    if (CurrentFireDistance() < MaximumFireDistance) {
        fireDistanceLevel += 1;
    }
}

}  // namespace Orvanta
