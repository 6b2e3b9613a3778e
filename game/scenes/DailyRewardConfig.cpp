/*
 * Turns the daily reward section of the JSON configuration into an ordered list of days and stops
 * at the first stage that fails. The loader gives the shared file loader a path and the reader
 * function, which checks the outer object, then the list, then each day.
 */
#include "game/scenes/DailyRewardConfig.h"

#include "engine/platform/Paths.h"
#include "game/core/ConfigReader.h"
#include "game/core/ConfigurationJson.h"

namespace Orvanta {

namespace {
// As much as the wallet's other rewards can pay at once.
constexpr int32_t kMostCoinsOfADay = 1000000;
}  // namespace

std::string DailyRewardConfigurationFile() {
    return engine::Paths::Asset("config/dailyreward.json");
}

std::string ReadDailyRewardConfigurations(const nlohmann::ordered_json& json,
                                          std::vector<DailyRewardConfiguration>& out) {
    ConfigReader top(json, "");
    const auto* manager = top.Object("dailyRewardManager");
    // Finish has to come back empty before `manager` is dereferenced below; cycle.Finish() guards
    // `list` in the same way.
    if (std::string error = top.Finish(); !error.empty()) {
        return error;
    }
    ConfigReader cycle(*manager, "dailyRewardManager");
    const auto* list = cycle.List("dailyRewardConfigurations");
    if (list && list->empty()) {
        cycle.Fail("dailyRewardConfigurations", "must hold at least one day");
    }
    // Keeps the later cast from index to DayType within the named values, which relies on the enum
    // running from 0 without gaps.
    if (list && list->size() > EnumNames<DayType>::names.size()) {
        cycle.Fail("dailyRewardConfigurations",
                   "must hold at most " + std::to_string(EnumNames<DayType>::names.size()) +
                       " days, one per day type");
    }
    if (std::string error = cycle.Finish(); !error.empty()) {
        return error;
    }
    std::vector<DailyRewardConfiguration> days;
    for (std::size_t i = 0; i < list->size(); ++i) {
        DailyRewardConfiguration day;
        ConfigReader e((*list)[i],
                       JsonIndexPath("dailyRewardManager.dailyRewardConfigurations", i));
        e.Enum("dayType", day.dayType, true);
        e.Int("coinAmount", day.coinAmount, 0, kMostCoinsOfADay, true);
        const auto expected = static_cast<DayType>(i);
        // Compared only while the reads are good, so a failed read keeps its own message. Index 2
        // must hold DAY_3, so a repeated, skipped or swapped day fails here.
        if (e.Ok() && day.dayType != expected) {
            e.Fail("dayType", "must be " + EnumName(expected) +
                                  ": the days run in order from DAY_1 (got " +
                                  EnumName(day.dayType) + ")");
        }
        if (std::string error = e.Finish(); !error.empty()) {
            return error;
        }
        days.push_back(day);
    }
    // Replaced only once every day has passed, so an error leaves the caller's list as it was.
    out = std::move(days);
    return "";
}

std::string LoadDailyRewardConfigurations(std::vector<DailyRewardConfiguration>& out) {
    return LoadConfigurationFile(DailyRewardConfigurationFile(), out,
                                 ReadDailyRewardConfigurations);
}

}  // namespace Orvanta
