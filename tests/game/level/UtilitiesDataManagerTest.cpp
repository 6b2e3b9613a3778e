// Point arithmetic of the tiles, the time texts, and the per-level weapon levels.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "game/core/Utilities.h"
#include "game/level/tank/DataManager.h"

namespace Orvanta {
namespace {

// Checks the point arithmetic, the time texts and the weapon levels against fixed expected
// results. The point and time tests are tables run through one loop, and the streamed text
// identifies the failing row. Point results that leave the 32-bit range are clamped to kMax or
// kMin instead of wrapping. The weapon levels are static state in DataManager that tests in one
// process share, so the tests that need known levels call ResetDatas first.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(UtilitiesTest, MultiplyPointAndAddingHoldAtTheThirtyTwoBitLimits) {
    // A run from level 60 reaches 1.6e9 points; one more multiplier must not lose them.
    const struct {
        // 1 << 30 doubled is 2147483648, one past kMax, and kMin times -1 gives the same product.
        // Both would wrap to a negative number in plain 32-bit arithmetic.
        int32_t points, factor, expected;
    } cases[] = {
        {5, 2, 10},       {-4, 3, -12},       {0, 6, 0},
        {kMax, 2, kMax},  {1 << 30, 2, kMax}, {1'600'000'000, 4, kMax},
        {kMin, -1, kMax}, {kMin, 2, kMin},    {123456789, 100, kMax},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utilities::MultiplyPoint(c.points, c.factor), c.expected)
            << c.points << " x " << c.factor;
    }
    EXPECT_EQ(Utilities::SaturatingAdd(kMax, 1), kMax);
    // Close to the limit but still inside it, so the sum must be exact: clamping may not start
    // early.
    EXPECT_EQ(Utilities::SaturatingAdd(kMax - 5, 3), kMax - 2);
    EXPECT_EQ(Utilities::SaturatingAdd(kMin, -1), kMin);
    EXPECT_EQ(Utilities::SaturatingAdd(-5, 8), 3);
}

TEST(UtilitiesTest, PointsAfterTileAppliesEachKindOfContent) {
    // The one rule the character lands by and the bot plans with.
    using Kind = TileContent::Kind;
    // Empty braces in a trap row fill the booster slot so that the trap type lands in its own. A
    // default tile leaves the points alone. Dividing 10 by 4 gives 2.5, which rounds to the even
    // 2, and 1 << 30 times 6 is clamped.
    const struct {
        TileContent tile;
        int32_t points, expected;
    } cases[] = {
        {{}, 40, 40},
        {{Kind::Points, 7}, 40, 47},
        {{Kind::Points, 7}, kMax - 3, kMax},
        {{Kind::Booster, 0, BoosterType::X3_POINT}, 40, 120},
        {{Kind::Booster, 0, BoosterType::X6_POINT}, 1 << 30, kMax},
        {{Kind::Trap, 0, {}, TrapType::DEVIDE_POINT_BY_4}, 10, 2},
        {{Kind::Trap, 0, {}, TrapType::REVERSE_POINT}, 120, 21},
        {{Kind::Trap, 0, {}, TrapType::REVERSE_POINT}, -8, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utilities::PointsAfterTile(c.points, c.tile), c.expected)
            << static_cast<int>(c.tile.kind) << " on " << c.points;
    }
}

TEST(UtilitiesTest, DevidePointRoundsTheSinglePrecisionQuotientHalfToEven) {
    // Halves go to the even neighbour on both sides of zero: 2.5 becomes 2, 3.5 becomes 4, 4.5
    // becomes 4 and -2.5 becomes -2. Other quotients go to the nearest whole number, so 14 / 5 =
    // 2.8 gives 3. Integer division, which truncates, would fail several of these rows.
    const struct {
        int32_t points, factor, expected;
    } cases[] = {
        {5, 2, 2},
        {7, 2, 4},
        {9, 2, 4},
        {10, 4, 2},
        {2, 4, 0},
        {-5, 2, -2},
        {-7, 2, -4},
        {11, 3, 4},
        {1, 3, 0},
        {0, 2, 0},
        {1, 2, 0},
        {3, 2, 2},
        {-1, 2, 0},
        {-3, 2, -2},
        {14, 5, 3},
        {-11, 3, -4},
        // float(2147483647) is 2^31; the float quotient 429496736 is what the tile leaves,
        // not the exact 429496729.6.
        {kMax, 5, 429496736},
        {7, 0, 0},  // no tile divides by 0; guarded rather than undefined
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utilities::DevidePoint(c.points, c.factor), c.expected)
            << c.points << " / " << c.factor;
    }
}

TEST(UtilitiesTest, ReversePointReversesDigitsAndGivesZeroForZeroOrLess) {
    // Trailing zeros vanish, so 120 becomes 21 and reversing twice need not restore the number.
    // The last row reverses to 2147483641, six below kMax, and must come out exact, while kMax
    // itself reverses to 7463847412 and is clamped. kMin has no positive counterpart in 32 bits,
    // so it cannot simply be negated first.
    const struct {
        int32_t points, expected;
    } cases[] = {
        {120, 21},
        {7, 7},
        {1005, 5001},
        {0, 0},
        {-5, 0},
        {-120, 0},
        {kMin, 0},
        {10, 1},
        {1999999999, kMax},  // 9999999991 is past 2^31
        {kMax, kMax},
        {1463847412, 2147483641},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utilities::ReversePoint(c.points), c.expected) << c.points;
    }
}

TEST(UtilitiesTest, TimeTextsRoundTheSecondsAfterTheMinutesWereTaken) {
    // Rounding comes last and does not carry: 59.5 has 0 whole minutes, and its seconds round to
    // 60, giving 0:0:60. Halves go to even, so 58.5 shows 58 and 1.5 shows 2. The minutes text
    // drops whole hours, so 86400 reads 0:0, and neither text pads with zeros.
    const struct {
        double seconds;
        const char* time;
        const char* minutes;
    } cases[] = {
        {3725, "1:2:5", "2:5"},       {725.5, "0:12:6", "12:6"}, {59.5, "0:0:60", "0:60"},
        {0, "0:0:0", "0:0"},          {58.5, "0:0:58", "0:58"},  {0.5, "0:0:0", "0:0"},
        {1.5, "0:0:2", "0:2"},        {86400, "24:0:0", "0:0"},  {86399, "23:59:59", "59:59"},
        {7199.9, "1:59:60", "59:60"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utilities::SecondsToTimeFormat(c.seconds), c.time) << c.seconds;
        EXPECT_EQ(Utilities::SecondsToMinutesFormat(c.seconds), c.minutes) << c.seconds;
    }
}

// --- DataManager ------------------------------------------------------------------------------

TEST(DataManagerDeathTest, LevelsAreZeroUntilTheFirstReset) {
    // Other tests in this executable reset the levels, so look at a fresh process: the
    // "threadsafe" death-test style re-runs only this test in a new copy of the binary.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child process, so its verdict travels back as the exit code: 0
    // when all three levels are zero, 1 otherwise.
    EXPECT_EXIT(
        {
            const bool zero = DataManager::FireRateLevel() == 0 &&
                              DataManager::FirePowerLevel() == 0 &&
                              DataManager::FireDistanceLevel() == 0;
            std::exit(zero ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The flag is global to the executable, so the old style is put back for later tests.
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(DataManagerTest, ResetStartsEveryLevelAtOne) {
    DataManager::ResetDatas();
    DataManager::UpgradeFireRateLevel();
    DataManager::UpgradeFirePowerLevel();
    DataManager::UpgradeFireDistanceLevel();
    // The upgrades before this raise each level above 1, so this second reset has something to
    // undo.
    DataManager::ResetDatas();
    EXPECT_EQ(DataManager::FireRateLevel(), 1);
    EXPECT_EQ(DataManager::FirePowerLevel(), 1);
    EXPECT_EQ(DataManager::FireDistanceLevel(), 1);
    EXPECT_EQ(DataManager::CurrentFireRate(), 1);
    EXPECT_EQ(DataManager::CurrentFirePower(), 1);
    // The distances checked in these tests fit 10 + 3 x level: 13 at level 1, 157 at level 49 and
    // 160 at level 50.
    EXPECT_EQ(DataManager::CurrentFireDistance(), 13);
    EXPECT_EQ(DataManager::MaximumFireRate, 50);
    EXPECT_EQ(DataManager::MaximumFirePower, 50);
    EXPECT_EQ(DataManager::MaximumFireDistance, 160);
}

TEST(DataManagerTest, UpgradesStopAtTheirMaximum) {
    DataManager::ResetDatas();
    // Levels start at 1, so 48 upgrades lead to 49, one short of the maximum.
    for (int i = 0; i < 48; ++i) {
        DataManager::UpgradeFireDistanceLevel();
    }
    EXPECT_EQ(DataManager::FireDistanceLevel(), 49);
    EXPECT_EQ(DataManager::CurrentFireDistance(), 157);
    DataManager::UpgradeFireDistanceLevel();
    EXPECT_EQ(DataManager::FireDistanceLevel(), 50);
    EXPECT_EQ(DataManager::CurrentFireDistance(), 160);
    // An upgrade at the maximum is ignored, so callers need not check the level first.
    DataManager::UpgradeFireDistanceLevel();
    EXPECT_EQ(DataManager::FireDistanceLevel(), 50);

    // Without the cap, 60 upgrades from level 1 would reach 61.
    for (int i = 0; i < 60; ++i) {
        DataManager::UpgradeFireRateLevel();
        DataManager::UpgradeFirePowerLevel();
    }
    EXPECT_EQ(DataManager::FireRateLevel(), 50);
    EXPECT_EQ(DataManager::CurrentFireRate(), 50);
    EXPECT_EQ(DataManager::FirePowerLevel(), 50);
    EXPECT_EQ(DataManager::CurrentFirePower(), 50);

    // The levels are independent of each other.
    DataManager::ResetDatas();
    // Raises one level only, so a counter shared between the three would show up in the checks
    // below.
    DataManager::UpgradeFirePowerLevel();
    EXPECT_EQ(DataManager::FireRateLevel(), 1);
    EXPECT_EQ(DataManager::FirePowerLevel(), 2);
    EXPECT_EQ(DataManager::FireDistanceLevel(), 1);
    EXPECT_EQ(DataManager::CurrentFireDistance(), 13);
}

}  // namespace
}  // namespace Orvanta
