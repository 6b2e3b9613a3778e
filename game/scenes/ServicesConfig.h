#pragma once
// The designer data of the persistent services (data/config/services.json): the coin wallet's
// values and the character roster.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "game/save/PlayerDataHandler.h"

namespace Orvanta {

/// One figure of the roster as the designer writes it.
struct RosterEntryConfiguration {
    std::string characterName;  // identity, the key of the unlocked list
    std::string nameLabel;      // the display name on the entry's label
    int32_t characterPrice = 0;
    glm::vec4 lockedColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 unlockedColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string mesh;  // model name (data/models)
};

struct ServicesConfiguration {
    int32_t initialCoins = 0;
    int32_t minRewardedCoins = 100;
    int32_t maxRewardedCoins = 150;
    std::vector<RosterEntryConfiguration> roster;  // at least one figure

    /// The roster as the first saved record needs it.
    std::vector<RosterCharacter> RosterForRecord() const;
};

/// The file the services' data is read from.
std::string ServicesConfigurationFile();
/// Reads and checks the file; "" on success, else "<file>: <field>: <rule>".
std::string LoadServicesConfiguration(ServicesConfiguration& out);
/// Reads and checks parsed data; "" or "<field>: <rule>".
std::string ReadServicesConfiguration(const nlohmann::ordered_json& json,
                                      ServicesConfiguration& out);

}  // namespace Orvanta
