#pragma once
// The leaderboard: its client on the services object, pointed at the board by the settings,
// and the leaderboard view's template with its row, laid out on the 1080 x 1920 reference
// screen.

#include "engine/scene/Template.h"

namespace engine {
class SceneObject;
}

namespace Orvanta {

class LeaderboardManager;
class ServicesManager;

/// Adds the leaderboard client to the services object and hands it to the registry. The base
/// address and the two codes are the settings LEADERBOARD_URL, LEADERBOARD_PRIVATE_CODE and
/// LEADERBOARD_PUBLIC_CODE.
LeaderboardManager& AddLeaderboardService(engine::SceneObject& servicesObject,
                                          ServicesManager& registry);

engine::TemplateRef LeaderboardViewTemplate();
/// One row of the list: a plate with the rank and name on the left and the level on the right.
engine::TemplateRef LeaderboardItemTemplate();

}  // namespace Orvanta
