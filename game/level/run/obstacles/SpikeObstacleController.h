#pragma once
// A spike: the character that comes down on it explodes.

#include "game/level/run/obstacles/ObstacleController.h"

namespace Orvanta {

class SpikeObstacleController : public ObstacleController {
public:
    /// Sinks the spike 0.01 units so its base does not flicker against the tile's top.
    void OnSetup() override;
};

}  // namespace Orvanta
