#pragma once
// The designer data of the "Ingame" scene (data/config/ingame.json): the in-game controller's
// values with the level and tank bands and the ground colours, the character's, the camera's
// and the saw's values.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "game/level/run/RunConfiguration.h"

namespace Orvanta {

/// The file's objects "ingameManager", "playerController", "cameraController" and
/// "sawObstacle", one configuration each.
struct IngameConfiguration : IngameManagerConfiguration,
                             PlayerControllerConfiguration,
                             CameraControllerConfiguration,
                             SawObstacleConfiguration {};

/// The file the scene's data is read from.
std::string IngameConfigurationFile();
/// Reads and checks the file; "" on success, else "<file>: <field>: <rule>".
std::string LoadIngameConfiguration(IngameConfiguration& out);
/// Reads and checks parsed data; "" or "<field>: <rule>".
std::string ReadIngameConfiguration(const nlohmann::ordered_json& json, IngameConfiguration& out);

}  // namespace Orvanta
