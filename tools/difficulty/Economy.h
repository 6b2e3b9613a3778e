#pragma once
// What a player's coins buy over the levels: from the designer data (the first record's coins,
// the reward claimed on the first start, the figures' prices) and the coins each level banked
// on average, the levels at which a profile's player can unlock each figure.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/difficulty/Table.h"

namespace difficulty {

struct Economy {
    int64_t startCoins = 0;       // the first record's coins and the first daily reward
    std::vector<int64_t> prices;  // the figures that cost coins, cheapest first
};

/// Reads config/services.json and config/dailyreward.json under `dataDir` (the designer data
/// the game plays with); false with `error` set when either cannot be read.
bool ReadEconomy(const std::filesystem::path& dataDir, Economy& out, std::string& error);

/// The levels after which `profile`'s player unlocks a figure, in order. It plays every level
/// from 1 to the highest one measured, banking at each the mean coins of the nearest level
/// measured at or below it (of the lowest measured before that), and after a level unlocks the
/// cheapest figure the coins pay, one a level as the bot does after a won level. Also sets
/// `levelsToNextFigure` of the profile's rows.
std::vector<int32_t> PlanUnlocks(std::vector<Row>& rows, const std::string& profile,
                                 const Economy& economy);

}  // namespace difficulty
