#pragma once
// Builds a headless App for a test, steps frames at 1/60 s and injects pointer input at
// screen positions (pixels, origin bottom-left). Each harness gets its own data folder, so
// saved records never leak between tests.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/app/App.h"
#include "engine/platform/Log.h"

namespace orvanta_test {

class Harness {
public:
    Harness();
    ~Harness();

    engine::App& App() { return *app_; }
    engine::Scene& Scene() { return app_->GetScene(); }

    /// Ticks `frames` frames.
    void Step(int frames = 1);
    /// Ticks until `seconds` of game time have passed (rounded up to whole frames).
    void StepSeconds(double seconds);
    /// Ticks until `done` is true, at most `maxFrames` frames; returns whether it became true.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 6000);

    /// Pointer events, applied at the start of the next frame.
    void PointerDown(glm::vec2 screen);
    void PointerMove(glm::vec2 screen);
    void PointerUp(glm::vec2 screen);
    /// Down, one frame, up, one frame.
    void Tap(glm::vec2 screen);

    /// The per-test data folder ($ORVANTA_DATA_DIR points here).
    const std::filesystem::path& DataDir() const { return dataDir_; }

    /// Log lines collected since the harness was made, as "level: text".
    const std::vector<std::string>& LogLines() const { return logLines_; }
    bool Logged(const std::string& fragment) const;

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::App> app_;
    std::vector<std::string> logLines_;
};

/// A fresh empty temporary folder, removed by the caller.
std::filesystem::path MakeTempDir(const std::string& prefix);

}  // namespace orvanta_test
