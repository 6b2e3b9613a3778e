#pragma once
// The designer data of the daily reward cycle (data/config/dailyreward.json): the days in order,
// each with the coins it grants.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/economy/DailyRewardManager.h"

namespace Orvanta {

/// The file the reward cycle is read from.
std::string DailyRewardConfigurationFile();
/// Reads and checks the file; "" on success, else "<file>: <field>: <rule>".
std::string LoadDailyRewardConfigurations(std::vector<DailyRewardConfiguration>& out);
/// Reads and checks parsed data; "" or "<field>: <rule>". The cycle holds at least one day and
/// at most one per day type; day i is DAY_<i+1> (the screen reads a day's place back from its
/// number), and no day grants fewer than 0 coins.
std::string ReadDailyRewardConfigurations(const nlohmann::ordered_json& json,
                                          std::vector<DailyRewardConfiguration>& out);

}  // namespace Orvanta
