#pragma once
// Shared pieces of the drawing tests: a hidden window to draw into, capturing the drawn frame
// as a PNG and as pixels, looking at those pixels, and the fixture base that opens the window.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/app/App.h"
#include "engine/app/SdlBackend.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Camera;
}

namespace orvanta_test {

/// A pixel's colour, each channel 0-255.
struct Rgb {
    int r, g, b;
    int Sum() const { return r + g + b; }
    /// The colour with each channel in 0-1.
    glm::vec3 Unit() const { return glm::vec3(r, g, b) / 255.0f; }
};

/// A captured frame: RGB pixels, top row first.
struct Frame {
    std::vector<uint8_t> rgb;
    int w = 0;
    int h = 0;
    /// Pixel at (x, y) counted from the bottom-left, like screen points, clamped to the frame.
    Rgb At(float fx, float fy) const;
    Rgb At(glm::vec2 p) const { return At(p.x, p.y); }
    /// Pixels of the screen box [x0, x1) x [y0, y1) that pass `test`.
    int Count(float x0, float y0, float x1, float y1,
              const std::function<bool(const Rgb&)>& test) const;
    int Count(const engine::UiRect& box, const std::function<bool(const Rgb&)>& test) const {
        return Count(box.min.x, box.min.y, box.Max().x, box.Max().y, test);
    }
};

/// Expects each channel of `got` within `tol` (0-255) of `want` (0-1).
void ExpectColor(const Rgb& got, glm::vec3 want, int tol, const char* what);

/// The window's loop with fixed 1/60 s frames, so a level and its screens' animations run the
/// same however slowly software GL draws.
class FixedStepWindow : public engine::Backend {
public:
    explicit FixedStepWindow(std::unique_ptr<engine::SdlBackend> window)
        : window_(std::move(window)) {}
    double PollEvents(engine::App& app) override { return window_->PollEvents(app); }
    float FrameTime(double) override { return 1.0f / 60.0f; }
    void Draw(engine::Scene& scene) override { window_->Draw(scene); }
    void Present() override { window_->Present(); }
    bool Headless() const override { return false; }

private:
    std::unique_ptr<engine::SdlBackend> window_;
};

/// A hidden window of the given size without vsync, on OpenGL ES 3.0 when `gles`; null, with
/// `error` saying why, when there is no display or the window cannot be made.
std::unique_ptr<engine::SdlBackend> OpenWindow(int width, int height, std::string& error,
                                               bool gles = false);

/// Captures the next frame `app` draws into `png` (a path) and returns its pixels.
Frame CapturePng(engine::App& app, const std::string& png);

/// Captures the next frame `app` draws as `name` in the test output folder.
Frame Capture(engine::App& app, const std::string& name);

/// The base of a drawing test's fixture: SetUp opens the app with OpenApp (or its two steps),
/// and TearDown lets the app and its window go.
class GlTest : public ::testing::Test {
protected:
    /// Makes `app_` draw into a hidden `width` x `height` window, with frames of exactly 1/60 s
    /// when `fixedStep` (FixedStepWindow). Without a window the test is marked skipped and this
    /// returns false; SetUp should then return at once.
    bool OpenApp(int width, int height, bool fixedStep = false);
    /// OpenApp in two steps, for a fixture with work between them: the window, or null with
    /// the test marked skipped; then `app_` drawing into it.
    std::unique_ptr<engine::SdlBackend> OpenWindowOrSkip(int width, int height);
    void MakeApp(std::unique_ptr<engine::SdlBackend> window, bool fixedStep);
    void TearDown() override { app_.reset(); }

    engine::Scene& S() { return app_->GetScene(); }
    /// A camera at `position` turned by `eulerAngles` (degrees) that clears to `background`.
    engine::Camera& AddCamera(glm::vec3 background, glm::vec3 position = glm::vec3(0.0f),
                              glm::vec3 eulerAngles = glm::vec3(0.0f));
    Frame Capture(const std::string& name) { return orvanta_test::Capture(*app_, name); }
    /// Ticks until `done` is true, at most `maxFrames` frames or until the app quits; returns
    /// whether it became true.
    bool TickUntil(const std::function<bool()>& done, int maxFrames);

    std::unique_ptr<engine::App> app_;
    engine::SdlBackend* window_ = nullptr;  // the window `app_` draws into
};

}  // namespace orvanta_test
