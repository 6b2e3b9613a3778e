#pragma once
// What the level's pieces need from the tank: the seat the character jumps into, a way to
// dress the tank for the level's tank band when the end of the track is placed, where the tank
// is, and its magnet mode, which the items start and the coins follow. It sits on the tank's
// root object; the tank's own controller builds on it. The pieces reach the tank through this
// seat, so the tank's own unit, which fires the bullets that hit the walls that carry the
// items, is not included back by them.

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Orvanta {

class TankSeat : public engine::Component {
public:
    /// Half the lane's width; the lane is centred on x = 0.
    static constexpr float LaneHalfWidth = 7.0f;

    // Designer-set: a child of the tank's own hierarchy (the scene owns it).
    engine::Transform* playerPoint = nullptr;  // the seat of the character inside the tank

    /// The level's tank (it registers itself when woken), or nullptr.
    static TankSeat* Instance() { return seat; }

    /// World position of the seat (the tank's own position while no seat is set).
    glm::vec3 PlayerPosition() const;
    /// Dresses the tank for the current tank band; a bare seat has no model to change.
    virtual void UpdateTankModel() {}
    /// Whether magnet mode runs; a bare seat has none.
    virtual bool IsActiveMagnetMode() const { return false; }
    /// A magnet was collected: magnet mode starts (a bare seat has none).
    virtual void ActiveMagnetMode() {}

protected:
    static inline TankSeat* seat = nullptr;
};

}  // namespace Orvanta
