#pragma once
// The designer data of the "Ingame" scene (data/config/ingame.json): the in-game controller's
// values with the level and tank bands and the ground colours, the character's, the camera's
// and the saw's values.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "game/core/CustomType.h"

namespace Orvanta {

struct IngameConfiguration {
    // "ingameManager"
    int32_t testingLevel = 0;
    float reviveWaitTime = 5.0f;
    int32_t initialPlatformAmount = 10;
    int32_t jumpCountToChangeColor = 10;
    std::vector<glm::vec4> listGroundColors;  // at least one
    std::vector<LevelConfiguration> listLevelConfiguration;
    std::vector<TankParamsConfiguration> listTankParamsConfiguration;
    // "playerController"
    int32_t bouncingHeight = 15;
    float swipeSpeed = 30.0f;
    int32_t magnetModeActiveTime = 15;
    glm::vec4 burnedColor{0.5f, 0.5f, 0.5f, 1.0f};
    glm::vec4 freezedColor{0.0f, 0.0f, 1.0f, 1.0f};
    // "cameraController"
    float smoothTime = 0.25f;
    float shakeDuration = 0.5f;
    float shakeAmount = 0.25f;
    float decreaseFactor = 1.5f;
    // "sawObstacle"
    float minSawMovementSpeed = 10.0f;
    float maxSawMovementSpeed = 25.0f;
    float sawRotatingSpeed = 150.0f;
};

/// The file the scene's data is read from.
std::string IngameConfigurationFile();
/// Reads and checks the file; "" on success, else "<file>: <field>: <rule>".
std::string LoadIngameConfiguration(IngameConfiguration& out);
/// Reads and checks parsed data; "" or "<field>: <rule>".
std::string ReadIngameConfiguration(const nlohmann::ordered_json& json, IngameConfiguration& out);

}  // namespace Orvanta
