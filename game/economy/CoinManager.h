#pragma once
// The coin wallet: the saved total and the coins collected in the current level. A change of
// the total is saved whole, in one write, when it is asked for; the player then sees it counted
// up or down over a quarter of a second with an ease-out curve, and the screens, which show the
// counts every frame, follow the count. A kill in the middle of a count loses nothing.

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/scene/Component.h"
#include "game/economy/EconomyConfiguration.h"

namespace Orvanta {

struct PlayerData;

class CoinManager : public engine::Component, public CoinManagerConfiguration {
public:
    int32_t InitialCoins() const { return initialCoins; }
    /// Coins collected in the current level (memory only).
    int32_t CollectedCoins() const { return collectedCoins; }
    /// The total as shown: the count while one runs, else the saved total.
    int32_t TotalCoins() const;
    /// The total once every running count of it has ended: what a purchase can still spend.
    /// Every change is saved when it is made, so this is the saved total.
    int32_t TotalCoinsAfterCounts() const;

    /// Sets the collected coins at once.
    void SetCollectedCoins(int32_t amount);
    /// A draw in [minRewardedCoins, maxRewardedCoins) rounded down to a multiple of 5.
    int32_t GetRewardedCoins() const;
    /// What the points left at a won level's finish pay: one coin per pointsPerCoin, at most
    /// maxCoinsFromPoints; nothing for no points or when pointsPerCoin is 0.
    int32_t CoinsForPoints(int32_t points) const;
    /// What else the action that moves the total changes in the saved record; stored in the
    /// same write as the total, so the coins and what they paid for never disagree.
    using RecordEdit = std::function<void(PlayerData&)>;

    /// Saves the total raised by `amount` (at most the 32-bit maximum) at once, with
    /// `alongside`, then after `delay` seconds counts the shown total up to it.
    void AddTotalCoins(int32_t amount, float delay, const RecordEdit& alongside = {});
    /// Counts the collected coins up by `amount`; with no delay they change at once.
    void AddCollectedCoins(int32_t amount, float delay);
    /// Saves the total lowered by `amount` at once, with `alongside`, then after `delay`
    /// seconds counts the shown total down to it; the caller checks it suffices.
    void RemoveTotalCoins(int32_t amount, float delay, const RecordEdit& alongside = {});

    /// A count cut short shows the saved total again.
    void OnDisable() override;

private:
    /// Counter `index` (0 the shown total, 1 the collected coins) from startCoins to endCoins:
    /// after `delay` seconds, with the reward sound when it goes up, over 0.25 s, ending
    /// exactly at endCoins. Collected coins without delay are set at once, silently.
    engine::Routine CRUpdateCoins(int index, int32_t startCoins, int32_t endCoins, float delay);
    void WriteCounter(int index, int32_t value);
    /// Saves `endCoins` as the total (with `alongside`) and counts the shown total there from
    /// `startCoins`.
    void CountTotal(int32_t startCoins, int32_t endCoins, float delay, const RecordEdit& alongside);

    int32_t collectedCoins = 0;
    std::optional<int32_t> shownTotal;  // the shown total while a count runs
    int32_t totalCounts = 0;            // counts of the total still running
};

}  // namespace Orvanta
