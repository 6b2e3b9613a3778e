#pragma once
// The autoplay bot's finger on the platform run. Each frame it plans the next pointer event
// (press, drag or lift, queued through the engine's input like a real touch) so that the
// character's steering moves it towards a target x. It mirrors the character's own rule: the
// character moves by | |a| - |b| | x swipeSpeed x dt towards the drag, where a and b are the
// world x of the finger this frame and the last, both seen through this frame's camera at a
// depth of 10 in front of it. Near
// x = 0 that difference of distances is not the distance dragged, so the finger picks the
// point that gives the wanted move on whichever side of the centre it lies.

#include <glm/vec2.hpp>

namespace engine {
class Camera;
}

namespace Orvanta {

class AutoplayFinger {
public:
    /// The farthest the finger travels in one frame, as a share of the screen width: a quick
    /// swipe, not a jump across the screen.
    static constexpr float kStepShare = 0.034f;
    /// This finger's top speed in the same unit; a slower hand drags less far per frame.
    float stepShare = kStepShare;

    /// Plans the event of the next frame for a character at `characterX` that should reach
    /// `targetX`; `gain` is swipeSpeed times the frame time. The camera is the one the
    /// character will read the finger with.
    void Steer(const engine::Camera& camera, float characterX, float targetX, float gain);
    /// Lifts the finger if it is down.
    void Lift();
    /// A fresh touch in the middle of the screen, below the HUD: a finger that is down is
    /// lifted first, and presses on the next call.
    void Touch();
    /// The farthest the character can be steered in one frame with `gain`.
    static float MaxStepPerFrame(const engine::Camera& camera, float gain);

private:
    /// World x of a screen x at the steering depth: origin + slope * x.
    struct Mapping {
        float origin;
        float slope;
    };
    static Mapping MappingOf(const engine::Camera& camera);
    void Press(glm::vec2 position);

    bool down = false;
    glm::vec2 position{0.0f};
};

}  // namespace Orvanta
