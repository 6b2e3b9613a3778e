// What a level pays and charges: upgrade prices that rise with the level inside a tank band, and
// the coins the points left at a won level's finish are worth, banked with the level's others.

#include <gtest/gtest.h>

#include <cstdint>

#include "game/core/ServicesManager.h"
#include "game/economy/CoinManager.h"
#include "game/economy/UpgradePrices.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "tests/support/IngameFixture.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;
using orvanta_test::IngameDesign;
using orvanta_test::IngameFixture;

// Tests the price rule and the coin rule twice over: first as a plain calculation on a band or
// wallet built by hand, then inside a level run by the fixture. Prices bundles a band's prices so
// that one comparison covers them, Of reads them out and Band builds the input. Expected numbers
// rest on the default prices noted in Band and on coin rates set in the tests.
struct Prices {
    int32_t single, twin, triple, rate, power, distance;
    bool operator==(const Prices&) const = default;
};

// The braces fill Prices by position and the fields share one type, so a getter out of place would
// still compile.
Prices Of(const TankParamsConfiguration& band) {
    return {band.PointToUpgradeSingleShot(), band.PointToUpgradeDoubleShot(),
            band.PointToUpgradeTripleShot(), band.PointToUpgradeFireRate(),
            band.PointToUpgradeFirePower(),  band.PointToUpgradeFireDistance()};
}

// maxLevel is the first level past the band: with 10 and 20, the last level priced is 19.
TankParamsConfiguration Band(int32_t minLevel, int32_t maxLevel, float rise) {
    TankParamsConfiguration band;  // prices 5, 15, 30, 5, 15, 10
    band.minLevel = minLevel;
    band.maxLevel = maxLevel;
    band.priceRisePerLevel = rise;
    band.tankMovementSpeed = 12;
    return band;
}

TEST(UpgradePricesTest, PricesRiseWithTheLevelInsideTheBandAndStopAtItsEnds) {
    const struct {
        int32_t level;
        float rise;
        Prices expected;
    } cases[] = {
        {10, 0.1f, {5, 15, 30, 5, 15, 10}},    // the band's first level: its own prices
        {13, 0.1f, {7, 20, 39, 7, 20, 13}},    // three levels in: +30 %, rounded
        {19, 0.1f, {10, 29, 57, 10, 29, 19}},  // its last level
        {40, 0.1f, {10, 29, 57, 10, 29, 19}},  // past the band (the last band plays on)
        {2, 0.1f, {5, 15, 30, 5, 15, 10}},     // before it
        {19, 0.0f, {5, 15, 30, 5, 15, 10}},    // a band whose prices stay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Each level past minLevel adds the rise once and halves round up: level 19 is nine levels
        // in, so 15 * 1.9 = 28.5 gives 29.
        const TankParamsConfiguration priced = PricedForLevel(Band(10, 20, c.rise), c.level);
        EXPECT_EQ(Of(priced), c.expected);
        EXPECT_EQ(priced.TankMovementSpeed(), 12) << "only the prices change";
    }
    // The factor is 1 + 99,999 * 10 = 999,991, so the product is near 10^12, far beyond INT32_MAX.
    TankParamsConfiguration dear = Band(1, 100001, 10.0f);
    dear.pointToUpgradeFirePower = 1'000'000;
    EXPECT_EQ(PricedForLevel(dear, 100000).PointToUpgradeFirePower(), INT32_MAX)
        << "kept within 32 bits";
}

TEST(UpgradePricesTest, TheLevelHandsThePanelItsBandPricedForTheLevel) {
    for (const int32_t saved : {1, 4}) {
        SCOPED_TRACE(saved);
        Harness h;
        IngameFixture level(h, IngameDesign{.tanks = {Band(1, 10, 0.5f)}, .savedLevel = saved});
        h.Step();
        const TankParamsConfiguration* band = level.Ingame().GetTankParamsConfiguration();
        ASSERT_NE(band, nullptr);
        // Saved level 4 is three levels in, a factor of 2.5: 5 becomes 12.5, rounded to 13, and 30
        // becomes 75.
        EXPECT_EQ(band->PointToUpgradeFireRate(), saved == 1 ? 5 : 13);
        EXPECT_EQ(band->PointToUpgradeTripleShot(), saved == 1 ? 30 : 75);
    }
}

TEST(PointCoinsTest, LeftoverPointsPayOneCoinPerStepUpToTheCap) {
    CoinManager wallet;
    wallet.pointsPerCoin = 5;
    wallet.maxCoinsFromPoints = 20;
    const struct {
        int32_t points, coins;
    } cases[] = {{0, 0}, {-40, 0}, {4, 0}, {5, 1}, {99, 19}, {100, 20}, {INT32_MAX, 20}};
    // Only whole steps pay: 99 points at 5 a coin give 19, not 20.
    for (const auto& c : cases) {
        EXPECT_EQ(wallet.CoinsForPoints(c.points), c.coins) << c.points;
    }
    wallet.pointsPerCoin = 0;
    EXPECT_EQ(wallet.CoinsForPoints(1000), 0) << "no rate: points pay nothing";
}

TEST(PointCoinsTest, AWonLevelBanksItsLeftoverPointsAndALostOneDoesNot) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won);
        Harness h;
        IngameFixture level(h);
        level.Coins().pointsPerCoin = 5;
        level.Coins().maxCoinsFromPoints = 20;
        h.StepSeconds(0.3);
        level.Coins().AddCollectedCoins(3, 0.0f);  // picked up by the tank
        level.Player().SetCurrentPoint(42);
        if (won) {
            level.Ingame().CompletedLevel();
        } else {
            level.Ingame().GameOver();
        }
        // 42 points at 5 a coin make 8 whole coins, under the cap of 20.
        EXPECT_EQ(level.Coins().CollectedCoins(), won ? 3 + 8 : 3);
    }
}

}  // namespace
}  // namespace Orvanta
