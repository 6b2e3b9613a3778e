#pragma once
// The frame loop. One Tick reads top to bottom:
//   1. advance time, apply queued input
//   2. apply a finished scene load
//   3. the platform's reports since the last frame, handed over on this thread: the systems'
//      (the ad network's), and the answers of HTTP requests
//   4. pointer and typed text to the UI; sound voices age by the frame time
//   5. fixed 0.02 s steps: FixedUpdate, physics, routines waiting for physics
//   6. Start of new components, then Update
//   7. routines and delayed calls that are due
//   8. LateUpdate, draw, end-of-frame routines
//   9. destroy what was marked for destruction
//  10. the platform's own work between frames, by the systems (notifications whose time has
//      come)
// The backend supplies the frame time and events (headless: exactly 1/60 s, no window). The
// App makes its physics and sound when it is made, so nothing joins the loop by being used.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/System.h"

namespace engine {

class App;
class AudioSystem;
class HttpClient;
class PhysicsWorld;

/// What the loop needs from the platform: events, frame time and drawing.
class Backend {
public:
    virtual ~Backend() = default;
    /// Pumps platform events into Input and the App (quit, pause). Returns the real seconds
    /// since the previous call.
    virtual double PollEvents(App& app) = 0;
    /// The game time the frame advances, from the real time it took.
    virtual float FrameTime(double realSeconds) = 0;
    /// Draws the scene (nothing when headless).
    virtual void Draw(Scene& /*scene*/) {}
    /// Shows the drawn frame.
    virtual void Present() {}
    /// Frames per second the game asks for; the backend paces its frames to at most that.
    virtual void SetTargetFrameRate(int /*framesPerSecond*/) {}
    virtual bool Headless() const = 0;
};

/// Runs without window, GL or audio at a fixed 1/60 s per frame. Its real time is the same
/// 1/60 s per frame: with no one watching, a run is as fast as the machine allows, and what
/// waits on the clock (advertisements, real-time routines) keeps its place among the frames,
/// so a seeded run replays exactly.
class HeadlessBackend : public Backend {
public:
    double PollEvents(App&) override { return 1.0 / 60.0; }
    float FrameTime(double) override { return 1.0f / 60.0f; }
    bool Headless() const override { return true; }
};

/// Milliseconds spent in each part of the last frame, for the --stats overlay, benchmarks and
/// the bot's report. All of them come from a monotonic clock.
struct FrameStats {
    double updateMs = 0;
    double physicsMs = 0;
    double drawMs = 0;
    double frameMs = 0;  // the whole frame, showing it and any pacing wait included
    double workMs = 0;   // from the frame's start to the call that shows it: the frame's work
    // Since the previous frame was shown, taken as each frame is shown: the time between frames
    // as the player sees them (0 for the first frame).
    double presentIntervalMs = 0;
    double shownAtMs = 0;  // when the frame was shown, in milliseconds since process start
};

class App {
public:
    explicit App(std::unique_ptr<Backend> backend = std::make_unique<HeadlessBackend>());
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// The running App, or nullptr.
    static App* Current();

    /// One frame.
    void Tick();
    /// Ticks until Quit() or `maxFrames` frames (0 = no limit). Returns the exit code.
    int Run(int64_t maxFrames = 0);
    void Quit(int exitCode = 0);
    bool QuitRequested() const { return quit_; }
    int ExitCode() const { return exitCode_; }

    /// The game went to the background (true) or came back (false).
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return paused_; }
    /// While held, frames go on (the platform's own screens keep working, real time runs) but
    /// game time and physics stand still, as on a phone whose game a full-screen platform
    /// screen covers.
    void SetGameTimeHeld(bool held) { gameTimeHeld_ = held; }
    bool GameTimeHeld() const { return gameTimeHeld_; }

    /// Asks the platform for this many frames per second at most.
    void SetTargetFrameRate(int framesPerSecond) { backend_->SetTargetFrameRate(framesPerSecond); }

    Scene& GetScene() { return *scene_; }
    Backend& GetBackend() { return *backend_; }
    bool Headless() const { return backend_->Headless(); }
    const FrameStats& Stats() const { return stats_; }
    /// Milliseconds from process start to the end of the first frame (0 before it ends).
    double FirstFrameMs() const { return firstFrameMs_; }
    /// Milliseconds since the process started.
    static double MsSinceProcessStart();

    PhysicsWorld& Physics() { return *physics_; }
    AudioSystem& Audio() { return *audio_; }
    /// The HTTP client; its answers are handed out at the start of each frame.
    HttpClient& Http() { return *http_; }
    /// Adds a further service (the platform's stand-ins, the stats overlay), stepped after the
    /// App's own in the order added; the App owns it.
    template <typename T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    /// The first added system of type T (the advertising stand-in once the game started it),
    /// or nullptr.
    template <typename T>
    T* FindSystem() const {
        for (const auto& system : systems_) {
            if (auto* found = dynamic_cast<T*>(system.get())) {
                return found;
            }
        }
        return nullptr;
    }
    /// Quit on SIGINT/SIGTERM: the loop ends after the current frame.
    static void InstallSignalHandlers();

private:
    void StepFixed();

    std::unique_ptr<Backend> backend_;
    // Systems before the scene: the scene's components leave them as they are destroyed.
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<HttpClient> http_;
    std::vector<std::unique_ptr<System>> systems_;
    std::unique_ptr<Scene> scene_;
    FrameStats stats_;
    double accumulator_ = 0.0;
    double firstFrameMs_ = 0.0;
    double lastShownMs_ = -1.0;  // since process start; below 0 before the first frame
    int exitCode_ = 0;
    bool quit_ = false;
    bool paused_ = false;
    bool gameTimeHeld_ = false;
};

}  // namespace engine
