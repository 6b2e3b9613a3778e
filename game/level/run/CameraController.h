#pragma once
// The camera of a level: it follows the character sideways and forwards (never up or down)
// with a smooth lag while the character lives, and shakes when the character is hurt or a wall
// breaks. During the tank phase the character rides in the tank, so the camera follows the
// tank. The character tells the camera when to follow and when to shake; the camera knows only
// the transform it follows.

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/level/run/RunConfiguration.h"

namespace Orvanta {

class CameraController : public engine::Component, public CameraControllerConfiguration {
public:
    /// Seconds from a shake request to the first shaken frame.
    static constexpr double kShakeDelay = 0.15;

    // Designer-set: the character's root; the scene owns it and outlives the camera's use.
    const engine::Transform* target = nullptr;

    /// Follows the target from the next frame on (true) or stays where it is (false).
    void SetFollowing(bool value) { following = value; }

    /// Camera position minus character position, measured before the first frame.
    const glm::vec3& Offset() const { return offset; }

    /// Shakes the camera sideways and up and down after kShakeDelay; a shake requested while
    /// another runs plays alongside it.
    void Shake();
    /// Adds the frames of `count` shakes running at once to `frames` (made while the level
    /// loads, so a shake in play allocates nothing).
    void ReserveShakes(engine::Routine::FrameReserve& frames, std::size_t count) {
        frames.Add(count, [this] { return CRShake(); });
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine CRShake();

    bool following = false;
    glm::vec3 offset{0.0f};
    glm::vec3 velocity{0.0f};
    bool listening = false;
    engine::Event<glm::vec3>::Token wallBrokenToken = 0;
};

}  // namespace Orvanta
