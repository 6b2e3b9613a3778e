/*
 * Shifts the spike down relative to where the tile has placed it.
 */
#include "game/level/run/obstacles/SpikeObstacleController.h"

#include "engine/scene/Transform.h"

namespace Orvanta {

void SpikeObstacleController::OnSetup() {
    GetTransform().Translate({0.0f, -0.01f, 0.0f});
}

}  // namespace Orvanta
