#include "game/scenes/DailyRewardConfig.h"

#include "engine/platform/Paths.h"
#include "game/core/ConfigReader.h"
#include "game/core/ConfigurationJson.h"

namespace Orvanta {

std::string DailyRewardConfigurationFile() {
    return engine::Paths::Asset("config/dailyreward.json");
}

std::string ReadDailyRewardConfigurations(const nlohmann::ordered_json& json,
                                          std::vector<DailyRewardConfiguration>& out) {
    ConfigReader top(json, "");
    const auto* manager = top.Object("dailyRewardManager");
    top.RejectUnknown();
    if (!top.Ok()) {
        return top.Error();
    }
    ConfigReader cycle(*manager, "dailyRewardManager");
    const auto* list = cycle.List("dailyRewardConfigurations");
    cycle.RejectUnknown();
    if (list && list->empty()) {
        cycle.Fail("dailyRewardConfigurations", "must hold at least one day");
    }
    if (list && list->size() > EnumNames<DayType>::names.size()) {
        cycle.Fail("dailyRewardConfigurations",
                   "must hold at most " + std::to_string(EnumNames<DayType>::names.size()) +
                       " days, one per day type");
    }
    if (!cycle.Ok()) {
        return cycle.Error();
    }
    std::vector<DailyRewardConfiguration> days;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string path =
            "dailyRewardManager.dailyRewardConfigurations[" + std::to_string(i) + "]";
        DailyRewardConfiguration day;
        ConfigReader e((*list)[i], path);
        if (e.Ok()) {
            e.Claim("dayType");
            const auto member = (*list)[i].find("dayType");
            if (member == (*list)[i].end()) {
                e.Fail("dayType", "is required");
            } else if (std::string error = ReadEnumValue(*member, e.PathOf("dayType"), day.dayType);
                       !error.empty()) {
                return error;
            }
        }
        if (e.Ok() && !(*list)[i].contains("coinAmount")) {
            e.Fail("coinAmount", "is required");
        }
        e.Int("coinAmount", day.coinAmount, 0);
        e.RejectUnknown();
        const auto expected = static_cast<DayType>(i);
        if (e.Ok() && day.dayType != expected) {
            e.Fail("dayType", "must be " + EnumName(expected) +
                                  ": the days run in order from DAY_1 (got " +
                                  EnumName(day.dayType) + ")");
        }
        if (!e.Ok()) {
            return e.Error();
        }
        days.push_back(day);
    }
    out = std::move(days);
    return "";
}

std::string LoadDailyRewardConfigurations(std::vector<DailyRewardConfiguration>& out) {
    const std::string file = DailyRewardConfigurationFile();
    nlohmann::ordered_json json;
    if (std::string error = LoadJsonFile(file, json); !error.empty()) {
        return error;
    }
    if (std::string error = ReadDailyRewardConfigurations(json, out); !error.empty()) {
        return file + ": " + error;
    }
    return "";
}

}  // namespace Orvanta
