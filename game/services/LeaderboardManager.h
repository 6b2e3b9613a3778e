#pragma once
// The online leaderboard client. This declaration is what a completed level calls; the
// requests come with the leaderboard service.

#include "engine/scene/Component.h"

namespace Orvanta {

class LeaderboardManager : public engine::Component {
public:
    /// Posts the saved user name with the saved level.
    void SetPlayerLeaderboardData() {}
};

}  // namespace Orvanta
