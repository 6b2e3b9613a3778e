#pragma once
// The windowed backend: an SDL window with an OpenGL 3.3 core context, mouse and touch input
// for the one pointer, pause on minimise or focus loss, and the renderer drawing each frame.

#include <memory>
#include <string>

#include "engine/app/App.h"

namespace engine {

class Renderer;

struct WindowOptions {
    int width = 720;  // window size in screen units (the drawable may be larger on high DPI)
    int height = 1280;
    bool fullscreen = false;
    bool gles = false;    // OpenGL ES 3.0 instead of OpenGL 3.3 core (always so in the browser)
    bool hidden = false;  // no visible window (tests and benchmarks)
    bool vsync = true;    // off: frames run as fast as they can (benchmarks)
    /// Multisampled anti-aliasing: a sample count, 0 for none, or kAutoMultisamples: 4 on a
    /// graphics card and none on a software renderer, where 4 samples about double the cost of
    /// a frame and cost the frame rate (the UI draws its own soft edges either way). Falls back
    /// to none when the driver refuses.
    static constexpr int kAutoMultisamples = -1;
    int multisamples = kAutoMultisamples;
    // > 0: every frame advances exactly this many seconds of game and real time, as headless
    // frames do, however long it took; a seeded run then replays exactly (the bot's runs).
    double fixedFrameSeconds = 0.0;
    std::string title = "Orvanta";
};

class SdlBackend : public Backend {
public:
    /// Opens the window and GL context; nullptr with a message in `error` when that fails.
    static std::unique_ptr<SdlBackend> Create(const WindowOptions& options, std::string& error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    double PollEvents(App& app) override;
    float FrameTime(double realSeconds) override { return static_cast<float>(realSeconds); }
    void Draw(Scene& scene) override;
    void Present() override;
    void SetTargetFrameRate(int framesPerSecond) override;
    bool Headless() const override { return false; }

    /// Drawable size in pixels (also given to Screen).
    int DrawableWidth() const;
    int DrawableHeight() const;
    /// Multisample count actually in use (0 when the fallback was taken).
    int Multisamples() const;
    Renderer& GetRenderer();

    struct Impl;
    /// Used by Create; the window state is made there.
    explicit SdlBackend(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
