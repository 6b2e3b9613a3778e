#pragma once
// The coin wallet: the saved total and the coins collected in the current level. Changes the
// player should see are counted up or down over a quarter of a second with an ease-out curve,
// and the screens, which show the counts every frame, follow the count.

#include <cstdint>
#include <optional>

#include "engine/scene/Component.h"
#include "game/economy/EconomyConfiguration.h"

namespace Orvanta {

class CoinManager : public engine::Component, public CoinManagerConfiguration {
public:
    int32_t InitialCoins() const { return initialCoins; }
    /// Coins collected in the current level (memory only).
    int32_t CollectedCoins() const { return collectedCoins; }
    /// The saved total (the saved record's cached value).
    int32_t TotalCoins() const;

    /// Sets the collected coins at once.
    void SetCollectedCoins(int32_t amount);
    /// A draw in [minRewardedCoins, maxRewardedCoins) rounded down to a multiple of 5.
    int32_t GetRewardedCoins() const;
    /// After `delay` seconds counts the total up by `amount` (saving every step).
    void AddTotalCoins(int32_t amount, float delay);
    /// Counts the collected coins up by `amount`; with no delay they change at once.
    void AddCollectedCoins(int32_t amount, float delay);
    /// After `delay` seconds counts the total down by `amount`; the caller checks it suffices.
    void RemoveTotalCoins(int32_t amount, float delay);

    /// A game that ends while the total is still counting (window closed, SIGTERM) saves the
    /// total the count was heading for: a claim that was pressed is banked whole.
    void OnDestroy() override;

private:
    /// Counter `index` (0 the total, 1 the collected coins) from startCoins to endCoins: after
    /// `delay` seconds, with the reward sound when it goes up, over 0.25 s, ending exactly at
    /// endCoins. Collected coins without delay are set at once, silently.
    engine::Routine CRUpdateCoins(int index, int32_t startCoins, int32_t endCoins, float delay);
    void WriteCounter(int index, int32_t value);

    int32_t collectedCoins = 0;
    std::optional<int32_t> totalCountEnd;  // where the running count of the total ends
};

}  // namespace Orvanta
