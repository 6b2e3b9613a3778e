/*
 * Gives one test a headless app along with its own data folder, preferences, log sink and random
 * seed. The constructor puts these process-wide settings in place before it makes the app, and the
 * destructor takes the app down before undoing them. They are global, so two harnesses alive at
 * once would overwrite each other's. Pointer calls just queue events; a later tick applies them.
 */
#include "tests/support/Harness.h"

#include <cmath>
#include <cstdlib>
#include <random>

#include "engine/platform/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"

namespace orvanta_test {

std::filesystem::path MakeTempDir(const std::string& prefix) {
    std::random_device rd;
    for (;;) {
        auto p = std::filesystem::temp_directory_path() /
                 (prefix + "-" + std::to_string(rd()) + std::to_string(rd()));
        // create_directories returns false when the folder already exists, so a name that is taken
        // leads to a new draw and the folder returned is a new one.
        if (std::filesystem::create_directories(p)) {
            return p;
        }
    }
}

Harness::Harness() : dataDir_(MakeTempDir("orvanta-test")) {
    setenv("ORVANTA_DATA_DIR", dataDir_.c_str(), 1);
    engine::Preferences::Reopen((dataDir_ / "preferences.db").string());
    // The sink captures `this`, which is why the destructor has to clear it. The names are indexed
    // by the level's numeric value, so their order must match LogLevel.
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
        static constexpr const char* kNames[] = {"info", "warning", "error"};
        logLines_.push_back(std::string(kNames[static_cast<int>(level)]) + ": " +
                            std::string(text));
    });
    engine::Random::Seed(1);
    engine::SceneManager::Reset();
    app_ = std::make_unique<engine::App>();
}

Harness::~Harness() {
    // The app goes while the sink is still set, so lines logged during its shutdown still reach
    // logLines_.
    app_.reset();
    engine::SceneManager::Reset();
    engine::Log::SetSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        app_->Tick();
    }
}

void Harness::StepSeconds(double seconds) {
    // 0.5 s gives 30 frames; 0.51 s gives 30.6, rounded up to 31. The small subtraction keeps a
    // product that rounding left just above a whole number from costing an extra frame.
    Step(static_cast<int>(std::ceil(seconds * 60.0 - 1e-6)));
}

bool Harness::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        app_->Tick();
    }
    // Covers a condition that the last permitted tick made true.
    return done();
}

void Harness::PointerDown(glm::vec2 screen) {
    engine::Input::Queue(engine::Input::EventKind::Down, screen);
}
void Harness::PointerMove(glm::vec2 screen) {
    engine::Input::Queue(engine::Input::EventKind::Move, screen);
}
void Harness::PointerUp(glm::vec2 screen) {
    engine::Input::Queue(engine::Input::EventKind::Up, screen);
}

void Harness::Tap(glm::vec2 screen) {
    PointerDown(screen);
    // Press and release go into separate frames, so the game sees the pointer held down in
    // between.
    Step();
    PointerUp(screen);
    Step();
}

bool Harness::Logged(const std::string& fragment) const {
    for (const auto& line : logLines_) {
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace orvanta_test
