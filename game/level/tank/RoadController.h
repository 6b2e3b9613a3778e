#pragma once
// The road under the tank's lane: pieces laid end to end from just behind the tank to well past
// the finish, centred on the lane, their surface where the tank drives. It belongs to the
// finish, so it is laid whenever the finish is placed for a level and goes with it.

#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Orvanta {

class RoadController : public engine::Component {
public:
    /// The pieces, in order; each is `pieceLength` long from its origin forward (+z).
    std::vector<engine::Transform*> pieces;
    float pieceLength = 10.0f;   // world units
    float behindTank = 6.0f;     // world units of road behind the waiting tank
    float pastFinish = 60.0f;    // world units of road past the finish (the tank rolls on)
    float belowSurface = 0.02f;  // the road's top under the finish's, so the two never flicker

    /// Lays the pieces from the tank (or the finish when there is none) to past the finish.
    void Lay();
    /// The pieces in use (the rest are switched off).
    int PiecesLaid() const { return laid_; }

    void OnEnable() override;

private:
    int laid_ = 0;
};

}  // namespace Orvanta
