#pragma once
// The following and shaking camera of a level. This declaration is what the character calls;
// the follow and the shake come with the camera itself.

#include "engine/scene/Component.h"

namespace Orvanta {

class CameraController : public engine::Component {
public:
    /// Shakes the camera after a short delay.
    void Shake() {}
};

}  // namespace Orvanta
