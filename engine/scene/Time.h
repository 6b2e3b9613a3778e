#pragma once
// Frame timing as game code reads it. Written only by the App loop.

#include <cstdint>

namespace engine {

class Time {
public:
    /// Seconds the current frame advances game time (the fixed step inside FixedUpdate).
    static float DeltaTime() { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    /// Game seconds since the App started.
    static double TimeSinceStart() { return time_; }
    /// Wall-clock seconds since the App started.
    static double RealTimeSinceStart() { return realTime_; }
    /// Wall-clock seconds the last frame took.
    static float UnscaledDeltaTime() { return realDeltaTime_; }
    static constexpr float FixedDeltaTime() { return kFixedDeltaTime; }
    /// Frames ticked so far; the first frame is 1.
    static int64_t FrameCount() { return frameCount_; }
    /// Physics steps taken so far.
    static int64_t PhysicsStepCount() { return physicsSteps_; }

    static constexpr float kFixedDeltaTime = 0.02f;

private:
    friend class App;
    friend class Scene;
    static inline float deltaTime_ = 0.0f;
    static inline float realDeltaTime_ = 0.0f;
    static inline double time_ = 0.0;
    static inline double realTime_ = 0.0;
    static inline int64_t frameCount_ = 0;
    static inline int64_t physicsSteps_ = 0;
    static inline bool inFixedStep_ = false;
};

}  // namespace engine
