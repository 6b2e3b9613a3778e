#pragma once
// The daily reward schedule: a coin reward may be claimed once every 24 hours, measured from
// the local time of the last claim. The designer's days form a cycle; each claim moves on one
// day, and 24 hours after the last day's claim the cycle starts again. Waiting longer never
// loses a day: a claim is simply due, and the next day of the cycle is offered.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Device.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/core/CustomType.h"

namespace Orvanta {

class CoinManager;
struct PlayerData;

/// One day of the reward cycle, as the designer sets it.
struct DailyRewardConfiguration {
    Orvanta::DayType dayType = Orvanta::DayType::DAY_1;  // which day of the cycle this is
    int32_t coinAmount = 0;                              // coins granted for the day

    Orvanta::DayType DayType() const { return dayType; }
    int32_t CoinAmount() const { return coinAmount; }
};

class DailyRewardManager : public engine::Component {
public:
    /// The reward period in seconds.
    static constexpr int32_t kRewardPeriod = 86400;

    /// Designer-set: the cycle in order; its length is the cycle length.
    std::vector<DailyRewardConfiguration> dailyRewardConfigurations;

    const std::vector<DailyRewardConfiguration>& DailyRewardConfigurations() const {
        return dailyRewardConfigurations;
    }

    /// Raised when a finished cycle starts over, so a reward screen can clear its marks.
    engine::Event<> cycleRestarted;

    /// Seconds until the next claim is due as the countdown shows them, 0 to 86400; 0 means a
    /// claim is due now. The first query once a claim is due after a finished cycle's last one
    /// starts the cycle over, whether the stored time reads or not.
    int32_t TimeRemainsTillNextReward();
    /// Seconds until a claim is really due, 0 when it is: with the clock set back behind the
    /// last claim, more than a day. What a reminder waits for.
    int64_t SecondsTillRewardIsDue();
    /// Coins of the day that is due (day 1's once the cycle is finished).
    int32_t GetCoinAmountOfCurrentDailyReward() const;
    /// Records a claim made now: the time and one more day claimed, in one write. Grants no
    /// coins.
    void HandleClaimedCurrentDailyReward();
    /// The player's claim: the day's coins, the time and the day claimed, all in one write,
    /// then the wallet counts the coins in after `countDelay` seconds.
    void ClaimCurrentDailyReward(CoinManager& coins, float countDelay);

    /// The reward-time text of a local time: six numbers joined by ':', no leading zeros.
    static std::string RewardTimeText(const engine::LocalDateTime& time);
    /// The time a reward-time text names, or nothing when it is not six integers.
    static std::optional<engine::LocalDateTime> ParseRewardTime(const std::string& text);

    /// Takes the saved time of the last claim, and tells the saved record how long the cycle
    /// is (a stored day beyond it reads as out of range).
    void Start() override;

private:
    /// The day of the cycle that is due, from 0: day 1 once the cycle is finished.
    int32_t DueIndex() const;
    /// The claim made now written into `record`.
    void RecordClaim(PlayerData& record);

    std::string timeOfLastReward;
    std::string reportedUnreadable;  // the unreadable stored time already warned about
};

}  // namespace Orvanta
