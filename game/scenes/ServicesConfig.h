#pragma once
// The designer data of the persistent services (data/config/services.json): the coin wallet's
// values and the character roster.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "game/economy/EconomyConfiguration.h"
#include "game/save/PlayerDataHandler.h"

namespace Orvanta {

/// One figure of the roster as the designer writes it.
struct RosterEntryConfiguration : CharacterInforConfiguration {
    std::string nameLabel;  // the display name on the entry's label
    std::string mesh;       // model name (data/models)
};

struct ServicesConfiguration : CoinManagerConfiguration {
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
