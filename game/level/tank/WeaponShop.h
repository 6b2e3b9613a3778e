#pragma once
// What the points of the run buy before the tank sets off, as plain rules: the price of each
// shot pattern and upgrade, the free single shot, spending, the weapon levels bought, and the
// firing rhythm those levels give. The upgrade panel shows and sells from it, the tank fires
// by its rhythm, and the bot plans its purchases with it, so each rule is written once.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/core/CustomType.h"

namespace Orvanta {

/// The shot patterns in the order of the panel's cards; a volley of the pattern at index i
/// fires i + 1 bullets.
enum class ShotPattern : std::size_t { Single, Double, Triple };
/// The upgrades in the order of the panel's rows.
enum class WeaponUpgrade : std::size_t { FireRate, FirePower, FireDistance };

inline constexpr std::size_t kShotPatterns = 3;
inline constexpr std::size_t kWeaponUpgrades = 3;
inline constexpr std::array<ShotPattern, kShotPatterns> kAllShotPatterns{
    ShotPattern::Single, ShotPattern::Double, ShotPattern::Triple};
inline constexpr std::array<WeaponUpgrade, kWeaponUpgrades> kAllWeaponUpgrades{
    WeaponUpgrade::FireRate, WeaponUpgrade::FirePower, WeaponUpgrade::FireDistance};

class WeaponShop {
public:
    /// Opens the shop for a level with the tank band's prices and the points there are now: when
    /// those points cannot pay even the cheapest pattern the single shot is free, so a level
    /// never leaves the player without a way on.
    void Open(const TankParamsConfiguration& band, int32_t points);

    /// The tank band the shop was opened with (the default band before).
    const TankParamsConfiguration& Band() const { return band; }
    /// Whether the single shot was free when the shop opened.
    bool SingleShotFree() const { return singleShotFree; }

    /// What `pattern` costs now.
    int32_t ShotPrice(ShotPattern pattern) const;
    /// What one more level of `upgrade` costs now. Every upgrade price the game shows, charges
    /// or plans with comes from here.
    int32_t UpgradePrice(WeaponUpgrade upgrade) const;
    /// Whether `points` pay `price`.
    static bool Pays(int32_t points, int32_t price) { return points >= price; }

    /// Takes `price` from the character's points; false (nothing taken) when they do not pay
    /// it or there is no character.
    static bool Spend(int32_t price);

    /// The bullets one volley of `pattern` fires.
    static int32_t BulletsPerVolley(ShotPattern pattern) {
        return static_cast<int32_t>(pattern) + 1;
    }
    /// The level of `upgrade` bought so far this level (1 after the level's start).
    static int32_t Level(WeaponUpgrade upgrade);
    /// One level more of `upgrade`, unless it is at its maximum (the price is the panel's to
    /// charge either way).
    static void Raise(WeaponUpgrade upgrade);
    /// How full the level bar of `upgrade` is: rate and power level ÷ 50, the fire distance
    /// against its maximum of 160.
    static float LevelFill(WeaponUpgrade upgrade);

    /// Whether a volley falls now, `gathered` seconds after the last one at fire rate `rate`
    /// (volleys per second; 0 never fires).
    static bool VolleyDue(float gathered, int32_t rate) {
        return rate > 0 && gathered >= 1.0f / static_cast<float>(rate);
    }
    /// Frames from one volley to the next at fire rate `rate` and 60 frames a second, counted
    /// the way the tank gathers frame times: a volley waits for the first frame at which
    /// 1 / rate seconds have gathered. A rate below 1 never fires (the largest count).
    static int32_t FramesPerVolley(int32_t rate);
    /// Volleys a second at fire rate `rate` as the tank really fires them (0 below rate 1).
    static double VolleysPerSecond(int32_t rate);

private:
    TankParamsConfiguration band;
    bool singleShotFree = false;
};

}  // namespace Orvanta
