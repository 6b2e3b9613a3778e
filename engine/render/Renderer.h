#pragma once
// Draws the scene with OpenGL: a sun shadow map, the opaque meshes, particles and sprites, the
// transparent ones back to front, then the UI batch on top. Made by the windowed backend once
// its GL context is current; game code only reaches the static lighting settings.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Light.h"
#include "engine/render/Mesh.h"

namespace engine {

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Builds shaders and GL objects in the current context; false with `error` on failure.
    bool Init(std::string& error);
    /// Draws one frame from the main camera into the default framebuffer (pixels).
    void Render(int width, int height);

    /// Sun, ambient light and shadow settings used by every frame (also readable headless).
    static LightSettings& Lighting();
    /// The renderer that owns the current GL context, or nullptr (headless).
    static Renderer* Active();
    /// Makes the GPU copy of `mesh` now when a renderer is active (nothing headless), so that a
    /// piece built with its scene and first seen mid-level costs that frame no allocation.
    static void Prepare(const std::shared_ptr<Mesh>& mesh);
    /// Number of frames drawn by the active renderer (0 when nothing has been drawn).
    static int64_t LastDrawnFrame();

    /// Whether the back buffer holds a frame drawn since the last swap (capture is possible).
    bool FrameReady() const;
    /// Called by the backend once the frame has been shown; its pixels are gone after that.
    void FramePresented();

    /// Size of the last drawn frame in pixels.
    int FrameWidth() const;
    int FrameHeight() const;

    /// What the last frame cost the GPU side, for the stats overlay and benchmarks.
    struct Counters {
        int drawCalls = 0;
        int instances = 0;
        int shadowCasters = 0;
        int uiUploads = 0;  // 1 when the UI changed since the last frame and was sent again
    };
    const Counters& LastCounters() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
