#pragma once
// Base of the four obstacle kinds that stand on ground tiles. The obstacle itself does nothing
// to the character: the character looks for obstacles at the end of every bounce and dies by
// the kind it found. This component sits on the topmost object of the obstacle's hierarchy,
// where the character looks for it; the in-game controller sends the obstacle back to its pool
// once the living character has left it behind.

#include "engine/scene/Component.h"
#include "game/core/CustomType.h"

namespace Orvanta {

class ObstacleController : public engine::Component {
public:
    Orvanta::ObstacleType obstacleType = Orvanta::ObstacleType::SPIKE_OBSTACLE;  // set per template

    Orvanta::ObstacleType ObstacleType() const { return obstacleType; }

    /// Called by the tile right after the obstacle was placed on it and activated.
    virtual void OnSetup() {}
    /// Adds to `frames` the routines of `count` obstacles of this kind running at once.
    virtual void ReserveRoutines(engine::Routine::FrameReserve& /*frames*/, std::size_t /*count*/) {
    }
};

/// The type its pool hands it out as.
inline ObstacleType PieceType(const ObstacleController& piece) {
    return piece.ObstacleType();
}

}  // namespace Orvanta
