#pragma once
// An engine service the App loop steps alongside the scene (physics, audio, drawing, the
// platform's stand-ins). Each hook runs at its own place of the frame (see App::Tick).

namespace engine {

class System {
public:
    virtual ~System() = default;
    /// Once per frame, first: what the platform reported since the last frame (the ad
    /// network's news), handed over on the main thread.
    virtual void PlatformReports() {}
    /// One fixed step of `dt` seconds, after the components' FixedUpdate.
    virtual void FixedStep(float /*dt*/) {}
    /// Once per frame before the scene's Update.
    virtual void FrameStart() {}
    /// Once per frame, last: the platform's own work between frames; `realSeconds` is the real
    /// time the frame took.
    virtual void BetweenFrames(double /*realSeconds*/) {}
};

}  // namespace engine
