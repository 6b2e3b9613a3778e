// The coin wallet: the eased counts of the saved total and of the level's coins, the reward
// sound at the start of a count up, counts that overlap, and the rewarded-coin draw.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Random.h"
#include "game/core/EasyType.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CoinManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/sound/SoundManager.h"
#include "tests/support/IngameFixture.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;

class CoinManagerTest : public ::testing::Test {
protected:
    CoinManagerTest() {
        ServicesManager::ResetForTesting();
        PlayerDataHandler::ResetCachesForTesting();
        PlayerDataHandler::CreateFirstRecord(0, {});
        services = orvanta_test::BuildServices(h.Scene());
        h.Step(2);  // past the sound manager's start
    }
    ~CoinManagerTest() override { ServicesManager::ResetForTesting(); }

    int RewardSounds() const {
        int n = 0;
        for (const auto& clip : services.sound->soundSource->PlayingOneShots()) {
            n += clip == services.sound->Rewarded() ? 1 : 0;
        }
        return n;
    }

    Harness h;
    orvanta_test::Services services;
};

TEST_F(CoinManagerTest, AddingToTheTotalWaitsThenCountsUpWithTheRewardSoundAndSavesIt) {
    PlayerDataHandler::UpdateTotalCoin(200);
    CoinManager& coins = *services.coins;
    coins.AddTotalCoins(50, 0.25f);
    // Saved whole at once: a kill from here on loses nothing; the count only moves the label.
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 250);
    h.Step(14);  // 0.25 s is 15 frames
    EXPECT_EQ(coins.TotalCoins(), 200);
    EXPECT_EQ(RewardSounds(), 0);

    // The first counted frame: eased by EaseOutQuad, rounded.
    h.Step();
    EXPECT_EQ(RewardSounds(), 1);
    const float e = EasyType::EaseOutQuad((1.0f / 60.0f) / 0.25f);
    EXPECT_EQ(coins.TotalCoins(), static_cast<int32_t>(std::nearbyint(200.0f + 50.0f * e)));
    int32_t previous = coins.TotalCoins();
    for (int frame = 0; frame < 16; ++frame) {
        h.Step();
        EXPECT_GE(coins.TotalCoins(), previous);
        previous = coins.TotalCoins();
    }
    EXPECT_EQ(coins.TotalCoins(), 250);
    EXPECT_EQ(RewardSounds(), 1);
    PlayerDataHandler::ResetCachesForTesting();  // read the stored record, not the cache
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 250);
}

TEST_F(CoinManagerTest, TheTotalHoldsAtTheThirtyTwoBitMaximum) {
    PlayerDataHandler::UpdateTotalCoin(INT32_MAX - 10);
    CoinManager& coins = *services.coins;
    coins.AddTotalCoins(500, 0.0f);
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), INT32_MAX);
    h.StepSeconds(0.5);
    EXPECT_EQ(coins.TotalCoins(), INT32_MAX);
    coins.SetCollectedCoins(INT32_MAX - 1);
    coins.AddCollectedCoins(5, 0.0f);
    EXPECT_EQ(coins.CollectedCoins(), INT32_MAX);
}

TEST_F(CoinManagerTest, CountsDownAndCountsOfNothingAreSilent) {
    PlayerDataHandler::UpdateTotalCoin(1000);
    CoinManager& coins = *services.coins;
    coins.RemoveTotalCoins(300, 0.15f);
    coins.AddCollectedCoins(0, 0.25f);  // double coins when none were collected
    h.StepSeconds(0.7);
    EXPECT_EQ(coins.TotalCoins(), 700);
    EXPECT_EQ(coins.CollectedCoins(), 0);
    EXPECT_EQ(RewardSounds(), 0);
}

TEST_F(CoinManagerTest, ACollectedCoinCountsAtOnceAndADelayedCountUpIsHeard) {
    CoinManager& coins = *services.coins;
    coins.SetCollectedCoins(7);
    coins.AddCollectedCoins(1, 0.0f);
    EXPECT_EQ(coins.CollectedCoins(), 8);
    EXPECT_EQ(RewardSounds(), 0);

    coins.AddCollectedCoins(8, 0.5f);  // double coins
    h.StepSeconds(0.5);
    EXPECT_EQ(RewardSounds(), 1);
    h.StepSeconds(0.3);
    EXPECT_EQ(coins.CollectedCoins(), 16);
}

TEST_F(CoinManagerTest, CountsThatOverlapEndAtTheSumOfAllOfThem) {
    // A claim counting up after 0.25 s, and a purchase pressed at once, whose count-down starts
    // sooner and ends first; the claim's count ends last and must not undo the purchase.
    PlayerDataHandler::UpdateTotalCoin(500);
    CoinManager& coins = *services.coins;
    coins.AddTotalCoins(100, 0.25f);
    EXPECT_EQ(coins.TotalCoinsAfterCounts(), 600);
    coins.RemoveTotalCoins(150, 0.15f);
    EXPECT_EQ(coins.TotalCoinsAfterCounts(), 450);
    EXPECT_EQ(coins.TotalCoins(), 500) << "nothing counted yet";
    h.StepSeconds(1.0);
    EXPECT_EQ(coins.TotalCoins(), 450);
    EXPECT_EQ(coins.TotalCoinsAfterCounts(), 450);
    PlayerDataHandler::ResetCachesForTesting();
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 450) << "saved";
}

TEST_F(CoinManagerTest, RewardedCoinsAreFivesFromTheLowerBoundBelowTheUpperOne) {
    engine::Random::Seed(3);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const int32_t reward = services.coins->GetRewardedCoins();
        EXPECT_EQ(reward % 5, 0);
        seen.insert(reward);
    }
    EXPECT_EQ(*seen.begin(), 100);
    EXPECT_EQ(*seen.rbegin(), 145);
    EXPECT_EQ(seen.size(), 10u);
}

}  // namespace
}  // namespace Orvanta
