/*
 * Saves a change of the coin total first and animates it second: adding and removing both work out
 * the new total from the saved one and hand it to CountTotal, which writes it and starts a
 * coroutine that moves only the shown number. Collected coins use the same coroutine but stay in
 * memory. The shown number overrides the saved total until the last running count ends.
 */
#include "game/economy/CoinManager.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Random.h"
#include "engine/scene/Time.h"
#include "game/core/EasyType.h"
#include "game/core/ServicesManager.h"
#include "game/core/Utilities.h"
#include "game/save/PlayerDataHandler.h"
#include "game/sound/SoundManager.h"

namespace Orvanta {

namespace {
constexpr int kTotalCoins = 0;
constexpr int kCollectedCoins = 1;
constexpr float kCountTime = 0.25f;  // seconds of one count
constexpr int32_t kRewardStep = 5;   // rewarded coins come in fives
}  // namespace

int32_t CoinManager::TotalCoins() const {
    return shownTotal.value_or(PlayerDataHandler::GetTotalCoin());
}

int32_t CoinManager::TotalCoinsAfterCounts() const {
    return PlayerDataHandler::GetTotalCoin();
}

void CoinManager::SetCollectedCoins(int32_t amount) {
    collectedCoins = amount;
}

int32_t CoinManager::GetRewardedCoins() const {
    // Integer division drops the remainder: with the default range the highest draw, 149, pays
    // 145.
    return engine::Random::Range(minRewardedCoins, maxRewardedCoins) / kRewardStep * kRewardStep;
}

int32_t CoinManager::CoinsForPoints(int32_t points) const {
    if (pointsPerCoin <= 0 || points <= 0) {
        return 0;
    }
    return std::min(points / pointsPerCoin, std::max(maxCoinsFromPoints, 0));
}

void CoinManager::AddTotalCoins(int32_t amount, float delay, const RecordEdit& alongside) {
    const int32_t saved = PlayerDataHandler::GetTotalCoin();
    // The target builds on the saved total while the count starts from the shown one, so
    // overlapping changes add up: with 100 saved and 60 shown, adding 50 saves 150 and counts from
    // 60.
    CountTotal(TotalCoins(), Utilities::SaturatingAdd(saved, amount), delay, alongside);
}

void CoinManager::AddCollectedCoins(int32_t amount, float delay) {
    StartRoutine(CRUpdateCoins(kCollectedCoins, collectedCoins,
                               Utilities::SaturatingAdd(collectedCoins, amount), delay));
}

void CoinManager::RemoveTotalCoins(int32_t amount, float delay, const RecordEdit& alongside) {
    const int32_t saved = PlayerDataHandler::GetTotalCoin();
    // The floor of -INT32_MAX keeps the negation in range, as INT32_MIN has no positive 32-bit
    // counterpart.
    CountTotal(TotalCoins(), Utilities::SaturatingAdd(saved, -std::max(amount, -INT32_MAX)), delay,
               alongside);
}

void CoinManager::CountTotal(int32_t startCoins, int32_t endCoins, float delay,
                             const RecordEdit& alongside) {
    // The one write of the change: the count after it only moves the label.
    PlayerDataHandler::Change([&](PlayerData& record) {
        record.TotalCoins = endCoins;
        // The default argument is an empty function, which would throw if called. The edit sees
        // the new total already set.
        if (alongside) {
            alongside(record);
        }
    });
    // Keeps the old number showing through the delay, although the new total is already saved.
    shownTotal = startCoins;
    ++totalCounts;
    StartRoutine(CRUpdateCoins(kTotalCoins, startCoins, endCoins, delay));
}

void CoinManager::OnDisable() {
    shownTotal.reset();
    // A count cut short never reaches its own decrement, so the tally is cleared here.
    totalCounts = 0;
}

void CoinManager::WriteCounter(int index, int32_t value) {
    if (index == kTotalCoins) {
        shownTotal = value;
    } else {
        collectedCoins = value;
    }
}

engine::Routine CoinManager::CRUpdateCoins(int index, int32_t startCoins, int32_t endCoins,
                                           float delay) {
    if (delay == 0.0f && index == kCollectedCoins) {
        collectedCoins = endCoins;
        co_return;
    }
    co_await engine::WaitSeconds{delay};
    if (endCoins > startCoins) {
        if (SoundManager* sound = ServicesManager::Get<SoundManager>()) {
            sound->PlaySound(sound->Rewarded());
        }
    }
    const auto span = static_cast<float>(int64_t{endCoins} - int64_t{startCoins});
    float t = 0.0f;
    while (t < kCountTime) {
        t += engine::Time::DeltaTime();
        const float e = std::clamp(EasyType::MatchedLerpType(LerpType::EaseOutQuad, t / kCountTime),
                                   0.0f, 1.0f);
        // Nearest integer, halfway values to the even neighbour.
        const float value = std::nearbyint(e * span + static_cast<float>(startCoins));
        WriteCounter(index, static_cast<int32_t>(value));
        co_await engine::NextFrame{};
    }
    // A float cannot hold every integer above 16777216, so the exact end value is written last.
    WriteCounter(index, endCoins);
    // Overlapping counts share one shown total, so only the last to finish may clear it.
    if (index == kTotalCoins && --totalCounts == 0) {
        shownTotal.reset();  // back to the saved total
    }
}

}  // namespace Orvanta
