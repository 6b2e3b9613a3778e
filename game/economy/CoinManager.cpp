#include "game/economy/CoinManager.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Random.h"
#include "engine/scene/Time.h"
#include "game/core/EasyType.h"
#include "game/core/ServicesManager.h"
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
    return PlayerDataHandler::GetTotalCoin();
}

void CoinManager::SetCollectedCoins(int32_t amount) {
    collectedCoins = amount;
}

int32_t CoinManager::GetRewardedCoins() const {
    return engine::Random::Range(minRewardedCoins, maxRewardedCoins) / kRewardStep * kRewardStep;
}

int32_t CoinManager::TotalCoinsAfterCounts() const {
    return totalCountEnd.value_or(TotalCoins());
}

void CoinManager::AddTotalCoins(int32_t amount, float delay) {
    // The count shows the way from the total on screen; it ends at the total after every count,
    // so a second purchase during the first one's count-down is charged on top of it.
    const int32_t start = TotalCoins();
    totalCountEnd = TotalCoinsAfterCounts() + amount;
    ++totalCountsRunning;
    StartRoutine(CRUpdateCoins(kTotalCoins, start, *totalCountEnd, delay));
}

void CoinManager::AddCollectedCoins(int32_t amount, float delay) {
    StartRoutine(CRUpdateCoins(kCollectedCoins, collectedCoins, collectedCoins + amount, delay));
}

void CoinManager::RemoveTotalCoins(int32_t amount, float delay) {
    AddTotalCoins(-amount, delay);
}

void CoinManager::WriteCounter(int index, int32_t value) {
    if (index == kTotalCoins) {
        PlayerDataHandler::UpdateTotalCoin(value);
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
        ServicesManager* services = ServicesManager::Instance();
        if (SoundManager* sound = services ? services->SoundManager() : nullptr) {
            sound->PlaySound(sound->Rewarded());
        }
    }
    const auto span = static_cast<float>(endCoins - startCoins);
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
    if (index != kTotalCoins) {
        WriteCounter(index, endCoins);
    } else if (--totalCountsRunning == 0 && totalCountEnd) {
        // The last count to end leaves the sum of all of them.
        WriteCounter(index, *totalCountEnd);
        totalCountEnd.reset();
    }
}

void CoinManager::OnDestroy() {
    if (totalCountEnd) {
        WriteCounter(kTotalCoins, *totalCountEnd);
        totalCountEnd.reset();
    }
}

}  // namespace Orvanta
