/*
 * Gives playerPoint's position, falling back to its own transform's when unset.
 */
#include "game/level/run/TankSeat.h"

#include "engine/scene/Transform.h"

namespace Orvanta {

glm::vec3 TankSeat::PlayerPosition() const {
    return playerPoint ? playerPoint->Position() : GetTransform().Position();
}

}  // namespace Orvanta
