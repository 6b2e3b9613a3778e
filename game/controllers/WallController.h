#pragma once
// A wall of the tank phase. This declaration is what level generation calls when it places the
// walls; health, bricks and items come with the tank phase.

#include "engine/scene/Component.h"
#include "game/others/CustomType.h"

namespace Orvanta {

class WallController : public engine::Component {
public:
    /// Sets the wall up from its record, after it was placed, faced forward and activated.
    void OnSetup(const WallParams& /*wallParams*/) {}
};

}  // namespace Orvanta
