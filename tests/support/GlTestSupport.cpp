/*
 * Opens hidden windows, drives an app that draws into them and turns a drawn frame into pixels a
 * test can examine. A capture goes out to a PNG and is read back from it, after which Frame
 * answers questions in screen coordinates. The fixture splits opening into a window step, which
 * may skip the test, and an app step, which takes ownership of the window.
 */
#include "tests/support/GlTestSupport.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneObject.h"

namespace orvanta_test {

Rgb Frame::At(float fx, float fy) const {
    const int x = std::clamp(static_cast<int>(fx), 0, w - 1);
    const int y = std::clamp(static_cast<int>(fy), 0, h - 1);
    // Rows are stored top first while y counts from the bottom, so the row is flipped. In a 4 x 3
    // frame, (1, 0) lies in row 2 and starts at byte (2 * 4 + 1) * 3 = 27.
    const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

int Frame::Count(float x0, float y0, float x1, float y1,
                 const std::function<bool(const Rgb&)>& test) const {
    int n = 0;
    // Bounds are cut to whole pixels: 2.7 to 5.2 visits 2, 3 and 4. Since At clamps, positions
    // outside the frame test its edge pixels.
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
        for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
            n += test(At(static_cast<float>(x), static_cast<float>(y))) ? 1 : 0;
        }
    }
    return n;
}

void ExpectColor(const Rgb& got, glm::vec3 want, int tol, const char* what) {
    // The wanted channel is scaled to 0-255 without rounding: 0.5 becomes 127.5, and a tolerance
    // of 3 accepts 125 to 130. EXPECT lets all three channels report.
    EXPECT_NEAR(got.r, want.r * 255.0f, tol) << what;
    EXPECT_NEAR(got.g, want.g * 255.0f, tol) << what;
    EXPECT_NEAR(got.b, want.b * 255.0f, tol) << what;
}

std::unique_ptr<engine::SdlBackend> OpenWindow(int width, int height, std::string& error,
                                               bool gles) {
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none, just like an unset one.
    if (!display || !*display) {
        error = "no DISPLAY: drawing tests need a display (Xvfb)";
        return nullptr;
    }
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.vsync = false;
    options.gles = gles;
    return engine::SdlBackend::Create(options, error);
}

Frame CapturePng(engine::App& app, const std::string& png) {
    Frame frame;
    bool written = false;
    // The request has to precede the tick whose frame it captures, and `written` is read after
    // FinishWrites, once the callback has had its chance to set it.
    engine::ScreenCapture::RequestPng(png, [&](bool ok) { written = ok; });
    app.Tick();
    engine::ScreenCapture::FinishWrites();
    EXPECT_TRUE(written) << png;
    // The pixels are checked as written, so the file is what the test looks at too.
    int channels = 0;
    // The final 3 asks for RGB whatever the file holds; `channels` receives the file's own count
    // and is not used. When loading fails, the pixel list stays empty.
    if (stbi_uc* pixels = stbi_load(png.c_str(), &frame.w, &frame.h, &channels, 3)) {
        frame.rgb.assign(pixels, pixels + static_cast<std::size_t>(frame.w) * frame.h * 3);
        stbi_image_free(pixels);
    }
    return frame;
}

Frame Capture(engine::App& app, const std::string& name) {
    const auto dir = std::filesystem::path(ORVANTA_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(dir);
    return CapturePng(app, (dir / name).string());
}

bool GlTest::OpenApp(int width, int height, bool fixedStep) {
    std::unique_ptr<engine::SdlBackend> window = OpenWindowOrSkip(width, height);
    if (!window) {
        return false;
    }
    MakeApp(std::move(window), fixedStep);
    return true;
}

std::unique_ptr<engine::SdlBackend> GlTest::OpenWindowOrSkip(int width, int height) {
    std::string error;
    std::unique_ptr<engine::SdlBackend> window = OpenWindow(width, height, error);
    if (!window) {
        // GTEST_SKIP returns from the function it is written in, so it gets one of its own.
        [&] { GTEST_SKIP() << error; }();
    }
    return window;
}

void GlTest::MakeApp(std::unique_ptr<engine::SdlBackend> window, bool fixedStep) {
    // The raw pointer is taken before ownership moves into the app, directly or inside a
    // FixedStepWindow, so it is valid for as long as `app_` lives.
    window_ = window.get();
    if (fixedStep) {
        app_ = std::make_unique<engine::App>(std::make_unique<FixedStepWindow>(std::move(window)));
    } else {
        app_ = std::make_unique<engine::App>(std::move(window));
    }
}

engine::Camera& GlTest::AddCamera(glm::vec3 background, glm::vec3 position, glm::vec3 eulerAngles) {
    engine::SceneObject& object = S().CreateObject("Camera");
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetEulerAngles(eulerAngles);
    engine::Camera& camera = object.AddComponent<engine::Camera>();
    camera.backgroundColor = {background, 1.0f};
    return camera;
}

bool GlTest::TickUntil(const std::function<bool()>& done, int maxFrames) {
    // The condition is tested before each tick and once more after the loop, so a condition that
    // already holds costs no frame and one met by the last tick still counts.
    for (int i = 0; i < maxFrames && !app_->QuitRequested(); ++i) {
        if (done()) {
            return true;
        }
        app_->Tick();
    }
    return done();
}

}  // namespace orvanta_test
