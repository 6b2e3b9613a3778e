#include "game/economy/DailyRewardManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "engine/platform/Log.h"
#include "game/economy/CoinManager.h"
#include "game/save/PlayerDataHandler.h"

namespace Orvanta {

void DailyRewardManager::Start() {
    PlayerDataHandler::SetRewardCycleLength(static_cast<int32_t>(dailyRewardConfigurations.size()));
    timeOfLastReward = PlayerDataHandler::GetTimeOfLastReward();
}

std::string DailyRewardManager::RewardTimeText(const engine::LocalDateTime& time) {
    return std::to_string(time.year) + ":" + std::to_string(time.month) + ":" +
           std::to_string(time.day) + ":" + std::to_string(time.hour) + ":" +
           std::to_string(time.minute) + ":" + std::to_string(time.second);
}

std::optional<engine::LocalDateTime> DailyRewardManager::ParseRewardTime(const std::string& text) {
    std::array<int, 6> parts{};
    std::string_view rest = text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t colon = rest.find(':');
        const bool last = i + 1 == parts.size();
        // Exactly six parts: five colons, and none after the last number.
        if (last != (colon == std::string_view::npos)) {
            return std::nullopt;
        }
        const std::string_view part = rest.substr(0, colon);
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), parts[i]);
        if (part.empty() || error != std::errc() || end != part.data() + part.size()) {
            return std::nullopt;
        }
        rest = last ? std::string_view() : rest.substr(colon + 1);
    }
    return engine::LocalDateTime{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
}

int64_t DailyRewardManager::SecondsTillRewardIsDue() {
    if (timeOfLastReward.empty()) {
        return 0;
    }
    if (const std::optional<engine::LocalDateTime> last = ParseRewardTime(timeOfLastReward)) {
        const std::int64_t elapsed =
            engine::LocalDateTime::SecondsBetween(*last, engine::Device::Now());
        return std::max<std::int64_t>(kRewardPeriod - elapsed, 0);
    }
    if (reportedUnreadable != timeOfLastReward) {
        // Only the game writes this text, so it was edited or cut short. Holding the reward back
        // for good would be worse than one early claim, and the claim writes a good time.
        reportedUnreadable = timeOfLastReward;
        engine::Log::Warning("DailyRewardManager: the stored time of the last reward \"" +
                             timeOfLastReward +
                             "\" is not six numbers joined by ':'; the reward counts as due now");
    }
    return 0;
}

int32_t DailyRewardManager::TimeRemainsTillNextReward() {
    if (const std::int64_t remaining = SecondsTillRewardIsDue(); remaining > 0) {
        // A clock set back before the last claim counts down one period, never longer.
        return static_cast<int32_t>(std::min<std::int64_t>(remaining, kRewardPeriod));
    }
    const auto length = static_cast<int32_t>(dailyRewardConfigurations.size());
    if (PlayerDataHandler::GetCurrentRewardIndex() >= length) {
        PlayerDataHandler::UpdateCurrentRewardIndex(0);
        cycleRestarted.Raise();
    }
    return 0;
}

int32_t DailyRewardManager::DueIndex() const {
    const int32_t index = PlayerDataHandler::GetCurrentRewardIndex();
    const auto length = static_cast<int32_t>(dailyRewardConfigurations.size());
    // A finished cycle offers day 1 next; the saved record has already read anything beyond
    // the cycle (or below 0) as out of range.
    return index >= length || index < 0 ? 0 : index;
}

int32_t DailyRewardManager::GetCoinAmountOfCurrentDailyReward() const {
    if (dailyRewardConfigurations.empty()) {
        return 0;
    }
    return dailyRewardConfigurations[static_cast<std::size_t>(DueIndex())].CoinAmount();
}

void DailyRewardManager::RecordClaim(PlayerData& record) {
    // The day after the one paid, so a finished cycle paid as day 1 moves on to day 2.
    const int32_t paid = DueIndex();
    timeOfLastReward = RewardTimeText(engine::Device::Now());
    record.TimeOfLastReward = timeOfLastReward;
    record.CurrentRewardIndex = paid + 1;
}

void DailyRewardManager::HandleClaimedCurrentDailyReward() {
    PlayerDataHandler::Change([this](PlayerData& record) { RecordClaim(record); });
}

void DailyRewardManager::ClaimCurrentDailyReward(CoinManager& coins, float countDelay) {
    coins.AddTotalCoins(GetCoinAmountOfCurrentDailyReward(), countDelay,
                        [this](PlayerData& record) { RecordClaim(record); });
}

}  // namespace Orvanta
