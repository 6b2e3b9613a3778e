#include "engine/render/ScreenCapture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/platform/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
struct Request {
    std::string path;
    std::function<void(bool)> done;
};
std::vector<Request>& Pending() {
    static std::vector<Request> list;
    return list;
}
}  // namespace

std::vector<uint8_t> ScreenCapture::CaptureRgb(int& w, int& h) {
    w = h = 0;
    const Renderer* r = Renderer::Active();
    if (!r) {
        Log::Error("screen capture: there is no window to read (headless)");
        return {};
    }
    if (!r->FrameReady()) {
        // After the swap the back buffer holds nothing defined; a guess would be a wrong image.
        Log::Error(
            "screen capture: no drawn frame to read now; capture from an end-of-frame routine "
            "or ask with ScreenCapture::RequestPng");
        return {};
    }
    const int width = r->FrameWidth();
    const int height = r->FrameHeight();
    // RGBA is the one read-back format every GL and GLES driver must support.
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
        Log::Error("screen capture: reading the frame failed (OpenGL error " + std::to_string(err) +
                   ")");
        return {};
    }
    // GL rows start at the bottom; images start at the top.
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgba.data() + static_cast<std::size_t>(height - 1 - y) * width * 4;
        uint8_t* dst = rgb.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    w = width;
    h = height;
    return rgb;
}

bool ScreenCapture::WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int w,
                             int h) {
    if (w <= 0 || h <= 0 || rgb.size() < static_cast<std::size_t>(w) * h * 3) {
        Log::Error("screen capture: no image to write to " + path);
        return false;
    }
    errno = 0;
    if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
        Log::Error("screen capture: cannot write " + path +
                   (errno ? std::string(": ") + std::strerror(errno) : std::string()));
        return false;
    }
    return true;
}

bool ScreenCapture::CapturePng(const std::string& path) {
    int w = 0;
    int h = 0;
    const std::vector<uint8_t> rgb = CaptureRgb(w, h);
    if (rgb.empty()) {
        return false;
    }
    return WritePng(path, rgb, w, h);
}

void ScreenCapture::RequestPng(std::string path, std::function<void(bool)> done) {
    if (!Renderer::Active()) {
        Log::Error("screen capture of " + path + " refused: there is no window (headless)");
        if (done) {
            done(false);
        }
        return;
    }
    Pending().push_back({std::move(path), std::move(done)});
}

void ScreenCapture::ProcessRequests() {
    if (Pending().empty()) {
        return;
    }
    // A callback may ask for another capture; that one waits for the next frame.
    std::vector<Request> now;
    now.swap(Pending());
    for (Request& r : now) {
        const bool ok = CapturePng(r.path);
        if (r.done) {
            r.done(ok);
        }
    }
}

}  // namespace engine
