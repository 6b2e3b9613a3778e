/*
 * Turns the services' JSON into a checked ServicesConfiguration. LoadServicesConfiguration hands
 * the file path and ReadServicesConfiguration to the shared loader; the reader takes the coin
 * section, then the roster, and stops at the first section or entry whose ConfigReader reports an
 * error. RosterForRecord reduces the roster to the fields a saved record takes.
 */
#include "game/scenes/ServicesConfig.h"

#include <algorithm>

#include "engine/assets/ModelLibrary.h"
#include "engine/platform/Paths.h"
#include "game/core/ConfigReader.h"

namespace Orvanta {

std::vector<RosterCharacter> ServicesConfiguration::RosterForRecord() const {
    std::vector<RosterCharacter> out;
    for (std::size_t i = 0; i < roster.size(); ++i) {
        // The last field is the entry's place in the roster, counted from 0, so moving a figure in
        // the file changes the number a new record gives it.
        out.push_back({roster[i].characterName, roster[i].characterPrice, static_cast<int32_t>(i)});
    }
    return out;
}

std::string ServicesConfigurationFile() {
    return engine::Paths::Asset("config/services.json");
}

std::string ReadServicesConfiguration(const nlohmann::ordered_json& json,
                                      ServicesConfiguration& out) {
    ConfigReader top(json, "");
    if (const auto* wallet = top.Object("coinManager")) {
        ConfigReader coins(*wallet, "coinManager");
        coins.Int("initialCoins", out.initialCoins, 0, 1'000'000'000);
        // The two upper bounds are one apart, so even the largest minimum, 999999, leaves a legal
        // maximum of 1000000.
        coins.Int("minRewardedCoins", out.minRewardedCoins, 0, 999'999);
        coins.Int("maxRewardedCoins", out.maxRewardedCoins, 1, 1'000'000);
        coins.Int("pointsPerCoin", out.pointsPerCoin, 0, 1'000'000);
        coins.Int("maxCoinsFromPoints", out.maxCoinsFromPoints, 0, 1'000'000);
        // Compared only when the coin fields have read well. With a minimum of 20, a maximum of 20
        // fails, while 21 passes and leaves 20 as the one possible draw.
        if (coins.Ok() && out.maxRewardedCoins <= out.minRewardedCoins) {
            coins.Fail("maxRewardedCoins", "must be above minRewardedCoins (" +
                                               std::to_string(out.minRewardedCoins) +
                                               "); the draw excludes the maximum");
        }
        if (std::string error = coins.Finish(); !error.empty()) {
            return error;
        }
    }
    if (const auto* container = top.Object("characterContainer")) {
        ConfigReader roster(*container, "characterContainer");
        const auto* list = roster.List("characterInforControllers");
        if (list && list->empty()) {
            roster.Fail("characterInforControllers", "must hold at least one figure");
        }
        // The loop below dereferences list, so a list that could not be read has to end the call
        // here.
        if (std::string error = roster.Finish(); !error.empty()) {
            return error;
        }
        const std::vector<std::string>& models = engine::ModelLibrary::Names();
        // Entries from an earlier read go first. If a later entry fails, the ones before it are
        // already in out, so out counts only when the result is empty.
        out.roster.clear();
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string path =
                "characterContainer.characterInforControllers[" + std::to_string(i) + "]";
            RosterEntryConfiguration entry;
            ConfigReader e((*list)[i], path);
            e.Text("characterName", entry.characterName, true);
            e.Text("nameLabel", entry.nameLabel);
            e.Int("characterPrice", entry.characterPrice, 0, 1'000'000'000);
            e.Color("lockedColor", entry.lockedColor);
            e.Color("unlockedColor", entry.unlockedColor);
            e.Text("mesh", entry.mesh, true);
            if (e.Ok() && entry.characterName.empty()) {
                e.Fail("characterName", "must not be empty");
            }
            if (e.Ok() && std::find(models.begin(), models.end(), entry.mesh) == models.end()) {
                e.Fail("mesh", "must name a model of data/models (no '" + ShownText(entry.mesh) +
                                   "' there)");
            }
            // Compares with the accepted entries only, so the later of two equal names is
            // reported: if entries 0 and 2 match, the message carries index [2].
            for (const RosterEntryConfiguration& earlier : out.roster) {
                if (e.Ok() && earlier.characterName == entry.characterName) {
                    e.Fail("characterName", "must be unique ('" + ShownText(entry.characterName) +
                                                "' is used twice); it is the saved key");
                }
            }
            if (std::string error = e.Finish(); !error.empty()) {
                return error;
            }
            out.roster.push_back(std::move(entry));
        }
    }
    return top.Finish();
}

std::string LoadServicesConfiguration(ServicesConfiguration& out) {
    return LoadConfigurationFile(ServicesConfigurationFile(), out, ReadServicesConfiguration);
}

}  // namespace Orvanta
