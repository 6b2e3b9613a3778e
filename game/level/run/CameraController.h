#pragma once
// The camera of a level: it follows the character sideways and forwards (never up or down)
// with a smooth lag while the character lives, and shakes when the character is hurt. During
// the tank phase the character rides in the tank, so the camera follows the tank.

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace Orvanta {

class CameraController : public engine::Component {
public:
    /// Seconds from a shake request to the first shaken frame.
    static constexpr double kShakeDelay = 0.15;

    // Designer-set.
    float smoothTime = 0.25f;     // seconds the follow needs to catch up with a stopped target
    float shakeDuration = 0.5f;   // shake budget at the start of a shake
    float shakeAmount = 0.25f;    // radius of the shake, world units
    float decreaseFactor = 1.5f;  // budget spent per second of game time

    /// Camera position minus character position, measured before the first frame.
    const glm::vec3& Offset() const { return offset; }

    /// Shakes the camera sideways and up and down after kShakeDelay; a shake requested while
    /// another runs plays alongside it.
    void Shake();

    void Start() override;
    void Update() override;

private:
    engine::Routine CRShake();

    glm::vec3 offset{0.0f};
    glm::vec3 velocity{0.0f};
};

}  // namespace Orvanta
