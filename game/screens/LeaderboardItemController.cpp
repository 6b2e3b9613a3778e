/*
 * Fills one leaderboard row from a rank and a player's data, and gives the first five ranks a
 * colour of their own.
 */
#include "game/screens/LeaderboardItemController.h"

#include <array>
#include <string>

#include <glm/vec4.hpp>

#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/services/LeaderboardManager.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {

// Ranks 1-5: red, yellow, blue, green, magenta.
constexpr std::array<glm::vec4, 5> kRankColors{{
    {1.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, 0.92156863f, 0.015686275f, 1.0f},
    {0.0f, 0.0f, 1.0f, 1.0f},
    {0.0f, 1.0f, 0.0f, 1.0f},
    {1.0f, 0.0f, 1.0f, 1.0f},
}};

}  // namespace

// Ranks count from 1 and are printed as given: rank 2 starts with "#2. ".
void LeaderboardItemController::OnSetup(int32_t indexRank, const LeaderboardParams& data) {
    GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    usernameText->SetText("#" + std::to_string(indexRank) + ". " + data.Username());
    levelText->SetText(LocalizationManager::Format(TextLine::LevelNumber,
                                                   std::to_string(data.Level()), "Level: {0}"));
    // Rank 1 takes entry 0 and rank 5 entry 4; a rank outside the table leaves the texts' colours
    // as they are.
    if (indexRank >= 1 && indexRank <= static_cast<int32_t>(kRankColors.size())) {
        const glm::vec4 color = kRankColors[static_cast<size_t>(indexRank - 1)];
        usernameText->color = color;
        levelText->color = color;
    }
}

}  // namespace Orvanta
