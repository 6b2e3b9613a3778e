#pragma once
// One row of the leaderboard list: the rank and name, and the level. The first five ranks are
// coloured; later ranks keep the row's own colours.

#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace Orvanta {

class LeaderboardParams;

class LeaderboardItemController : public engine::Component {
public:
    // Designer-set pointers: parts of this object's own hierarchy, made by its template
    // (game/scenes) and freed with the object; this component only points at them.
    engine::Text* usernameText = nullptr;
    engine::Text* levelText = nullptr;

    /// Fills the row for rank `indexRank` (from 1) with `data`, at full size.
    void OnSetup(int32_t indexRank, const LeaderboardParams& data);
};

}  // namespace Orvanta
