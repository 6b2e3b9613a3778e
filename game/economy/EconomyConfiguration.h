#pragma once
// The designer-set values of the wallet and of one roster entry, each with its default. The
// services' data (data/config/services.json) fills them and the scene builder hands them over,
// so a default is written here only.

#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

namespace Orvanta {

struct CoinManagerConfiguration {
    int32_t initialCoins = 0;        // coins of the first saved record
    int32_t minRewardedCoins = 100;  // rewarded-coin draw, included
    int32_t maxRewardedCoins = 150;  // rewarded-coin draw, excluded
    int32_t pointsPerCoin = 0;       // points left at a won level's finish per coin; 0 = none
    int32_t maxCoinsFromPoints = 0;  // coins those points pay at most in one level
};

struct CharacterInforConfiguration {
    std::string characterName;   // identity; the key in the unlocked list
    int32_t characterPrice = 0;  // unlock price in coins; 0 = free
    glm::vec4 lockedColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 unlockedColor{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace Orvanta
