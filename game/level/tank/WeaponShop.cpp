/*
 * Prices and sells the tank's shot patterns and upgrades, and turns a fire rate into whole frames
 * between volleys. Open comes first, since it stores the price band and settles whether the single
 * shot is free; the price queries then read both. Levels live in DataManager and points in
 * PlayerController, so the static methods work without an opened shop, and reopening resets
 * neither.
 */
#include "game/level/tank/WeaponShop.h"

#include <limits>

#include "game/level/run/PlayerController.h"
#include "game/level/tank/DataManager.h"

namespace Orvanta {

namespace {
// VolleysPerSecond has its own literal 60, so the two must change together.
constexpr float kFrameSeconds = 1.0f / 60.0f;  // the frame rate the game asks for
constexpr float kLevelBarMaximum = 50.0f;      // fire rate and fire power levels
constexpr float kDistanceBarMaximum = static_cast<float>(DataManager::MaximumFireDistance);
}  // namespace

void WeaponShop::Open(const TankParamsConfiguration& tankBand, int32_t points) {
    band = tankBand;
    // Settled once against the opening points: later spending or earning does not change it until
    // the next Open.
    singleShotFree = !Pays(points, band.PointToUpgradeSingleShot()) &&
                     !Pays(points, band.PointToUpgradeDoubleShot()) &&
                     !Pays(points, band.PointToUpgradeTripleShot());
}

int32_t WeaponShop::ShotPrice(ShotPattern pattern) const {
    switch (pattern) {
        case ShotPattern::Single:
            return singleShotFree ? 0 : band.PointToUpgradeSingleShot();
        case ShotPattern::Double:
            return band.PointToUpgradeDoubleShot();
        case ShotPattern::Triple:
            return band.PointToUpgradeTripleShot();
    }
    return 0;
}

int32_t WeaponShop::UpgradePrice(WeaponUpgrade upgrade) const {
    switch (upgrade) {
        case WeaponUpgrade::FireRate:
            return band.PointToUpgradeFireRate();
        case WeaponUpgrade::FirePower:
            return band.PointToUpgradeFirePower();
        case WeaponUpgrade::FireDistance:
            return band.PointToUpgradeFireDistance();
    }
    return 0;
}

bool WeaponShop::Spend(int32_t price) {
    PlayerController* player = PlayerController::Instance();
    return player && player->SpendPoints(price);
}

int32_t WeaponShop::Level(WeaponUpgrade upgrade) {
    switch (upgrade) {
        case WeaponUpgrade::FireRate:
            return DataManager::FireRateLevel();
        case WeaponUpgrade::FirePower:
            return DataManager::FirePowerLevel();
        case WeaponUpgrade::FireDistance:
            return DataManager::FireDistanceLevel();
    }
    return 0;
}

// Takes no points itself; the caller pairs it with Spend.
void WeaponShop::Raise(WeaponUpgrade upgrade) {
    switch (upgrade) {
        case WeaponUpgrade::FireRate:
            DataManager::UpgradeFireRateLevel();
            break;
        case WeaponUpgrade::FirePower:
            DataManager::UpgradeFirePowerLevel();
            break;
        case WeaponUpgrade::FireDistance:
            DataManager::UpgradeFireDistanceLevel();
            break;
    }
}

// Distance is measured by its current value, not its level. Level 10 of rate or power gives 10 /
// 50 = 0.2; nothing here clamps the result.
float WeaponShop::LevelFill(WeaponUpgrade upgrade) {
    if (upgrade == WeaponUpgrade::FireDistance) {
        return static_cast<float>(DataManager::CurrentFireDistance()) / kDistanceBarMaximum;
    }
    return static_cast<float>(Level(upgrade)) / kLevelBarMaximum;
}

int32_t WeaponShop::FramesPerVolley(int32_t rate) {
    // Without this, zero would divide by zero and a negative rate would skip the loop, returning 0
    // frames for VolleysPerSecond to divide by.
    if (rate < 1) {
        return std::numeric_limits<int32_t>::max();
    }
    const float interval = 1.0f / static_cast<float>(rate);
    int32_t frames = 0;
    // Adds frame by frame to repeat the rounding of gathered time, which a division could miss at
    // exact multiples. Rate 25 waits 0.04 s: two frames give 0.033, three give 0.05, so 3 frames.
    for (float gathered = 0.0f; gathered < interval; gathered += kFrameSeconds) {
        ++frames;
    }
    return frames;
}

double WeaponShop::VolleysPerSecond(int32_t rate) {
    // Rate 25 therefore yields 60 / 3 = 20 volleys, not 25.
    return rate < 1 ? 0.0 : 60.0 / FramesPerVolley(rate);
}

}  // namespace Orvanta
