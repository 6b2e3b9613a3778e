/*
 * Turns the designer data and the measured coin income into the levels after which a player can
 * afford each figure. ReadEconomy comes first: it adds up the starting coins and sorts the prices,
 * and PlanUnlocks relies on that rising order when it buys one figure after another. PlanUnlocks
 * also writes into the rows it is given, so it has to run before they are printed.
 */
#include "tools/difficulty/Economy.h"

#include <algorithm>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

namespace difficulty {

namespace {

bool ReadJson(const std::filesystem::path& path, nlohmann::json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    // With exceptions off, text that does not parse gives a discarded value, which is no object,
    // so a missing file and a broken one both end in the error below.
    out = nlohmann::json::parse(in, nullptr, false);
    if (!in.is_open() || !out.is_object()) {
        error = "cannot read " + path.string();
        return false;
    }
    return true;
}

}  // namespace

bool ReadEconomy(const std::filesystem::path& dataDir, Economy& out, std::string& error) {
    nlohmann::json services;
    nlohmann::json daily;
    if (!ReadJson(dataDir / "config" / "services.json", services, error) ||
        !ReadJson(dataDir / "config" / "dailyreward.json", daily, error)) {
        return false;
    }
    out = Economy{};
    try {
        out.startCoins = services.at("coinManager").value("initialCoins", int64_t{0});
        const nlohmann::json& days = daily.at("dailyRewardManager").at("dailyRewardConfigurations");
        if (!days.empty()) {
            out.startCoins += days.at(0).value("coinAmount", int64_t{0});
        }
        for (const nlohmann::json& figure :
             services.at("characterContainer").at("characterInforControllers")) {
            // A figure with no price or a price of 0 costs no coins and is left out of the plan.
            const int64_t price = figure.value("characterPrice", int64_t{0});
            if (price > 0) {
                out.prices.push_back(price);
            }
        }
    } catch (const nlohmann::json::exception& e) {
        error = "the designer data has no economy: " + std::string(e.what());
        return false;
    }
    std::sort(out.prices.begin(), out.prices.end());
    return true;
}

std::vector<int32_t> PlanUnlocks(std::vector<Row>& rows, const std::string& profile,
                                 const Economy& economy) {
    std::map<int32_t, Row*> measured;
    for (Row& r : rows) {
        if (r.profile == profile && r.runs > 0) {
            measured[r.level] = &r;
        }
    }
    std::vector<int32_t> unlocks;
    if (measured.empty()) {
        return unlocks;
    }
    double coins = static_cast<double>(economy.startCoins);
    std::size_t next = 0;
    for (int32_t level = 1; level <= measured.rbegin()->first && next < economy.prices.size();
         ++level) {
        // With levels 1, 5 and 10 measured, level 7 finds 10 here and steps back to 5.
        auto at = measured.upper_bound(level);
        if (at != measured.begin()) {
            --at;
        }
        coins += at->second->meanCoins;
        // What is left over carries on: with 100 coins at the start, 60 a level and prices 150 and
        // 200, level 1 reaches 160 and leaves 10, and level 5 reaches 250 for the second figure.
        if (coins >= static_cast<double>(economy.prices[next])) {
            coins -= static_cast<double>(economy.prices[next]);
            ++next;
            unlocks.push_back(level);
        }
    }
    for (auto& [level, row] : measured) {
        // With unlocks after levels 4 and 8, the row of level 5 gets 8 - 5 + 1 = 4 and the row of
        // level 4 gets 1.
        const auto due = std::lower_bound(unlocks.begin(), unlocks.end(), level);
        row->levelsToNextFigure = due == unlocks.end() ? 0 : *due - level + 1;
    }
    return unlocks;
}

}  // namespace difficulty
