#pragma once
// The advertising policy. This declaration is what the level asks before it offers a revive;
// until the advertising service is written no rewarded advertisement is ever ready.

#include "engine/scene/Component.h"

namespace Orvanta {

class AdManager : public engine::Component {
public:
    /// Whether a rewarded advertisement can be shown now.
    bool IsRewardedAdReady() { return false; }
};

}  // namespace Orvanta
