#include "engine/app/App.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/app/FramePacer.h"
#include "engine/platform/web/Browser.h"
#endif

#include "engine/app/NotificationsSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Device.h"
#include "engine/platform/Http.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
App* gApp = nullptr;
std::atomic<bool> gSignalQuit{false};

using Clock = std::chrono::steady_clock;
// Taken while the program's statics are set up, a few milliseconds after the process began.
const Clock::time_point gProcessStart = Clock::now();
double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A frame that took longer than this (a stall, a debugger stop, a dragged window) is counted
// as this long, so the fixed-step loop does not try to catch up seconds of physics at once.
constexpr float kMaxFrameTime = 0.1f;

#if defined(__EMSCRIPTEN__)
// The page calls the loop at the display's rate; the game asks for 60 frames a second.
constexpr double kBrowserFramesPerSecond = 60.0;

struct BrowserLoop {
    App* app = nullptr;
    int64_t maxFrames = 0;
    int64_t frames = 0;
    FramePacer pacer{kBrowserFramesPerSecond};
};

void BrowserFrame(void* arg) {
    BrowserLoop& loop = *static_cast<BrowserLoop*>(arg);
    if (!loop.pacer.Due(emscripten_get_now() / 1000.0)) {
        return;
    }
    loop.app->Tick();
    const glm::vec2 pointer = Input::PointerPosition();
    web::ReportFrame(SceneManager::ActiveSceneName(), Input::PointerHeld(), pointer.x, pointer.y);
    if (++loop.frames == 1) {
        web::NotifyFirstFrame();
    }
    if (loop.app->QuitRequested() || (loop.maxFrames > 0 && loop.frames >= loop.maxFrames)) {
        emscripten_cancel_main_loop();
        // As a desktop game's quitting does, the end of the loop sends the game to the
        // background.
        loop.app->SetApplicationPaused(true);
        web::NotifyEnded(loop.app->ExitCode());
    }
}

// A hidden tab is sent no frames, so its pause cannot wait for the next frame's window events:
// the game goes to the background (and leaves its reminders) as the tab is hidden.
EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void* app) {
    static_cast<App*>(app)->SetApplicationPaused(event->hidden != 0);
    return EM_FALSE;
}
#endif
}  // namespace

App::App(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
    gApp = this;
    Time::deltaTime_ = 0.0f;
    Time::realDeltaTime_ = 0.0f;
    Time::time_ = 0.0;
    Time::realTime_ = 0.0;
    Time::frameCount_ = 0;
    Time::physicsSteps_ = 0;
    Time::inFixedStep_ = false;
    Input::Reset();
    EventSystem::Reset();
    Device::SetHeadless(backend_->Headless());
    physics_ = std::make_unique<PhysicsWorld>();
    PhysicsWorld::SetCurrent(physics_.get());
    audio_ = std::make_unique<AudioSystem>(backend_->Headless());
    AudioSystem::SetCurrent(audio_.get());
    http_ = HttpClient::Create();
    scene_ = std::make_unique<Scene>();
    AddSystem(std::make_unique<NotificationsSystem>());
}

App::~App() {
    // The scene goes first: its colliders, bodies and sound sources leave the systems below.
    scene_.reset();
    systems_.clear();
    http_.reset();
    EventSystem::Reset();
    AudioSystem::SetCurrent(nullptr);
    audio_.reset();
    PhysicsWorld::SetCurrent(nullptr);
    physics_.reset();
    if (gApp == this) {
        gApp = nullptr;
    }
}

App* App::Current() {
    return gApp;
}

void App::Tick() {
    const auto frameStart = Clock::now();

    // 1. Time and input.
    const double real = backend_->PollEvents(*this);
    Input::BeginFrame();
    const float dt =
        gameTimeHeld_ ? 0.0f : std::clamp(backend_->FrameTime(real), 0.0f, kMaxFrameTime);
    ++Time::frameCount_;
    Time::deltaTime_ = dt;
    Time::realDeltaTime_ = static_cast<float>(real);
    Time::time_ += dt;
    Time::realTime_ += real;
    if (gSignalQuit.load()) {
        Quit(0);
    }

    // 2. A scene load requested last frame.
    SceneManager::ApplyPendingLoad(*scene_);

    // 3. What the platform reported since the last frame, handed to the game on this thread:
    //    the systems' (the ad network's: loaded, shown, closed) and the HTTP requests that
    //    ended.
    for (auto& s : systems_) {
        s->PlatformReports();
    }
    http_->Poll();

    // 4. The pointer and typed text to the UI, so a control pressed this frame is already
    //    the selection when game code looks; sound voices age by the frame time.
    EventSystem::Process();
    audio_->FrameStart();
    for (auto& s : systems_) {
        s->FrameStart();
    }

    // 5. Fixed steps.
    const auto physicsStart = Clock::now();
    accumulator_ += dt;
    while (accumulator_ + 1e-7 >= Time::kFixedDeltaTime) {
        accumulator_ -= Time::kFixedDeltaTime;
        StepFixed();
    }
    stats_.physicsMs = MsSince(physicsStart);

    // 6-7. Update, then routines and delayed calls.
    const auto updateStart = Clock::now();
    scene_->RunStartAndUpdate();
    scene_->RunRoutinesAndInvokes();

    // 8. LateUpdate, draw, end of frame.
    scene_->RunLateUpdate();
    stats_.updateMs = MsSince(updateStart);
    const auto drawStart = Clock::now();
    backend_->Draw(*scene_);
    stats_.drawMs = MsSince(drawStart);
    scene_->RunEndOfFrame();

    // 9. Destruction.
    scene_->FlushDestroyed();

    // 10. The platform's own work between frames (a scheduled notification whose time has
    //     come).
    for (auto& s : systems_) {
        s->BetweenFrames(real);
    }
    stats_.workMs = MsSince(frameStart);
    backend_->Present();
    stats_.frameMs = MsSince(frameStart);
    stats_.shownAtMs = MsSinceProcessStart();
    stats_.presentIntervalMs = lastShownMs_ < 0.0 ? 0.0 : stats_.shownAtMs - lastShownMs_;
    lastShownMs_ = stats_.shownAtMs;
    if (firstFrameMs_ == 0.0) {
        firstFrameMs_ = MsSinceProcessStart();
        if (!backend_->Headless()) {
            Log::Info("first frame shown " + std::to_string(static_cast<int>(firstFrameMs_)) +
                      " ms after start");
        }
    }
}

void App::StepFixed() {
    Time::inFixedStep_ = true;
    scene_->RunFixedUpdate();
    physics_->FixedStep(Time::kFixedDeltaTime);
    for (auto& s : systems_) {
        s->FixedStep(Time::kFixedDeltaTime);
    }
    ++Time::physicsSteps_;
    scene_->RunAfterPhysicsStep();
    Time::inFixedStep_ = false;
}

double App::MsSinceProcessStart() {
    return MsSince(gProcessStart);
}

int App::Run(int64_t maxFrames) {
#if defined(__EMSCRIPTEN__)
    // The page's own loop calls the frames; this call never returns, and what main() holds on
    // its stack stays alive, as the browser runs on after main has been left.
    static BrowserLoop loop;
    loop.app = this;
    loop.maxFrames = maxFrames;
    emscripten_set_visibilitychange_callback(this, EM_FALSE, VisibilityChanged);
    emscripten_set_main_loop_arg(BrowserFrame, &loop, 0, 1);
#endif
    for (int64_t frame = 0; !quit_ && (maxFrames <= 0 || frame < maxFrames); ++frame) {
        Tick();
    }
    // Leaving the game is the desktop's way of sending it to the background for good: what a
    // phone game does on its way out (schedule its reminders) it does here too.
    SetApplicationPaused(true);
    return exitCode_;
}

void App::Quit(int exitCode) {
    quit_ = true;
    exitCode_ = exitCode;
}

void App::SetApplicationPaused(bool paused) {
    if (paused_ == paused) {
        return;
    }
    paused_ = paused;
    scene_->BroadcastApplicationPause(paused);
}

void App::InstallSignalHandlers() {
    auto handler = [](int) { gSignalQuit.store(true); };
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
}

}  // namespace engine
