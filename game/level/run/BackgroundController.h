#pragma once
// A piece of the backdrop that switches itself off for good once the living character has
// passed it by more than the recycling distance. Backdrop pieces belong to the scene and are
// not pooled, so nothing switches one on again.

#include "engine/scene/Component.h"

namespace Orvanta {

class BackgroundController : public engine::Component {
public:
    void Update() override;
};

}  // namespace Orvanta
