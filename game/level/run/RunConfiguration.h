#pragma once
// The designer-set values of the level's components, each with its default and unit. The
// scene's data (data/config/ingame.json) fills them and the scene builder hands them over, so
// a default is written here only.

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "game/core/CustomType.h"

namespace Orvanta {

struct IngameManagerConfiguration {
    int32_t testingLevel = 0;     // not 0: played as this level, and completing saves nothing
    float reviveWaitTime = 5.0f;  // seconds the revive screen waits for a decision
    int32_t initialPlatformAmount = 10;       // platforms placed before the first frame
    int32_t jumpCountToChangeColor = 10;      // landings between two ground colours
    std::vector<glm::vec4> listGroundColors;  // the cycle of ground colours (at least one)
    std::vector<LevelConfiguration> listLevelConfiguration;
    std::vector<TankParamsConfiguration> listTankParamsConfiguration;  // at least one band
};

struct PlayerControllerConfiguration {
    int32_t bouncingHeight = 15;        // control point of an arc above its midpoint, world units
    float swipeSpeed = 30.0f;           // steering gain
    int32_t magnetModeActiveTime = 15;  // seconds the tank's magnet mode lasts
    glm::vec4 burnedColor{0.5f, 0.5f, 0.5f, 1.0f};   // figure after touching fire
    glm::vec4 freezedColor{0.0f, 0.0f, 1.0f, 1.0f};  // figure after touching ice
};

struct CameraControllerConfiguration {
    float smoothTime = 0.25f;          // seconds the follow needs to catch up with a stopped target
    float sidewaysSmoothTime = 0.25f;  // the same for the sideways follow
    float shakeDuration = 0.5f;        // shake budget at the start of a shake
    float shakeAmount = 0.25f;         // radius of the shake, world units
    float decreaseFactor = 1.5f;       // budget spent per second of game time
};

struct SawObstacleConfiguration {
    float minSawMovementSpeed = 10.0f;  // lowest pace drawn per use, world units per second
    float maxSawMovementSpeed = 25.0f;  // highest pace drawn per use
    float sawRotatingSpeed = 150.0f;    // degrees per second
};

}  // namespace Orvanta
