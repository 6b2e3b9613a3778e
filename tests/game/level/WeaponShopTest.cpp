// The shop's rules that the panel, the tank and the bot all go by: the free single shot and
// the firing rhythm a fire rate really gives at 60 frames a second.

#include <gtest/gtest.h>

#include <cstdint>

#include "game/core/CustomType.h"
#include "game/level/tank/WeaponShop.h"

namespace Orvanta {
namespace {

TEST(WeaponShopTest, TheSingleShotIsFreeOnlyWhenThePointsPayNoPattern) {
    // The default band: single 5, double 15, triple 30.
    const struct {
        int32_t points;
        bool free;
    } cases[] = {{0, true}, {4, true}, {-3, true}, {5, false}, {29, false}, {30, false}};
    for (const auto& c : cases) {
        WeaponShop shop;
        shop.Open(TankParamsConfiguration{}, c.points);
        EXPECT_EQ(shop.SingleShotFree(), c.free) << c.points;
        EXPECT_EQ(shop.ShotPrice(ShotPattern::Single), c.free ? 0 : 5) << c.points;
        EXPECT_EQ(shop.ShotPrice(ShotPattern::Triple), 30);
        EXPECT_EQ(shop.UpgradePrice(WeaponUpgrade::FirePower), 15);
    }
}

TEST(WeaponShopTest, TheRhythmTheTankFiresByIsTheOneThePanelAndTheBotCount) {
    // Frame times gathered the way the tank gathers them, volley by volley, must give exactly
    // the frames per volley the panel's preview and the bot's planner count with.
    constexpr float kFrame = 1.0f / 60.0f;
    for (int32_t rate : {1, 2, 7, 13, 29, 30, 31, 50}) {
        float gathered = 0.0f;
        int32_t frames = 0;
        do {
            gathered += kFrame;
            ++frames;
        } while (!WeaponShop::VolleyDue(gathered, rate));
        EXPECT_EQ(frames, WeaponShop::FramesPerVolley(rate)) << rate;
        EXPECT_DOUBLE_EQ(WeaponShop::VolleysPerSecond(rate), 60.0 / frames) << rate;
        EXPECT_LE(WeaponShop::VolleysPerSecond(rate), rate) << rate;
    }
    EXPECT_FALSE(WeaponShop::VolleyDue(100.0f, 0));
    EXPECT_EQ(WeaponShop::VolleysPerSecond(0), 0.0);
}

}  // namespace
}  // namespace Orvanta
