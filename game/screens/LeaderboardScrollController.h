#pragma once
// Scrolls the leaderboard's rows inside the list panel: a drag that starts on the panel moves
// the rows up and down (no further than the first and the last row), and a row that does not
// lie wholly inside the panel is hidden and lets presses through, so a long board never spills
// over the rest of the screen.

#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
}

namespace Orvanta {

class LeaderboardScrollController : public engine::Component {
public:
    // Designer-set pointers: parts of this object's own hierarchy, made by its template
    // (game/scenes) and freed with the object; this component only points at them.
    engine::RectTransform* viewportTrans = nullptr;  // where rows may be seen
    engine::RectTransform* contentTrans = nullptr;   // the rows' parent, moved by the drag
    float rowSpacing = 100.0f;                       // canvas units between two rows' tops
    float margin = 30.0f;                            // canvas units above the first row

    /// Back to the first row.
    void ResetScroll();
    /// How far the rows are scrolled, in canvas units (0: the first row at the top).
    float Offset() const { return offset; }

    void Update() override;

private:
    void Place();

    float offset = 0.0f;
    bool dragging = false;
    float lastY = 0.0f;
};

}  // namespace Orvanta
