#pragma once
// What the platform run needs from the tank: the seat the character jumps into, and a way to
// dress the tank for the level's tank band when the end of the track is placed. It sits on the
// tank's root object; the tank's own controller builds on it.

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Orvanta {

class TankSeat : public engine::Component {
public:
    engine::Transform* playerPoint = nullptr;  // the seat of the character inside the tank

    /// World position of the seat (the tank's own position while no seat is set).
    glm::vec3 PlayerPosition() const;
    /// Dresses the tank for the current tank band; a bare seat has no model to change.
    virtual void UpdateTankModel() {}
};

}  // namespace Orvanta
