#pragma once
// An engine service the App loop steps alongside the scene (physics, audio, drawing).

namespace engine {

class System {
public:
    virtual ~System() = default;
    /// One fixed step of `dt` seconds, after the components' FixedUpdate.
    virtual void FixedStep(float /*dt*/) {}
    /// Once per frame before the scene's Update.
    virtual void FrameStart() {}
};

}  // namespace engine
