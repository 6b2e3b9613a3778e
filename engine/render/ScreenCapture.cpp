#include "engine/render/ScreenCapture.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <utility>

#include "engine/platform/Log.h"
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

// A frame as read back: RGBA rows from the bottom, the way GL hands them out.
struct ReadBack {
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
};

// One PNG being written on a worker; its result (an empty text or the reason it failed) is
// logged and reported on the main thread, where the log and the callbacks live.
struct Write {
    std::string path;
    std::function<void(bool)> done;
    std::future<std::string> result;
};
std::vector<Write>& Writes() {
    static std::vector<Write> list;
    return list;
}

bool ReadFrame(ReadBack& out) {
    const Renderer* r = Renderer::Active();
    if (!r) {
        Log::Error("screen capture: there is no window to read (headless)");
        return false;
    }
    if (!r->FrameReady()) {
        // After the swap the back buffer holds nothing defined; a guess would be a wrong image.
        Log::Error(
            "screen capture: no drawn frame to read now; capture from an end-of-frame routine "
            "or ask with ScreenCapture::RequestPng");
        return false;
    }
    out.w = r->FrameWidth();
    out.h = r->FrameHeight();
    // RGBA is the one read-back format every GL and GLES driver must support.
    out.rgba.resize(static_cast<std::size_t>(out.w) * out.h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.w, out.h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
        Log::Error("screen capture: reading the frame failed (OpenGL error " + std::to_string(err) +
                   ")");
        return false;
    }
    return true;
}

// GL rows start at the bottom; images start at the top.
std::vector<uint8_t> ToRgbRows(const ReadBack& frame) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(frame.w) * frame.h * 3);
    for (int y = 0; y < frame.h; ++y) {
        const uint8_t* src =
            frame.rgba.data() + static_cast<std::size_t>(frame.h - 1 - y) * frame.w * 4;
        uint8_t* dst = rgb.data() + static_cast<std::size_t>(y) * frame.w * 3;
        for (int x = 0; x < frame.w; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return rgb;
}

// Writes the PNG beside `path` and renames it over the old file: a reader (the share sheet, a
// crash in the middle) sees the old picture or the new one, never a part of one.
std::string WriteWhole(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h) {
    if (w <= 0 || h <= 0 || rgb.size() < static_cast<std::size_t>(w) * h * 3) {
        return "screen capture: no image to write to " + path;
    }
    const std::string temporary = path + ".part";
    errno = 0;
    if (!stbi_write_png(temporary.c_str(), w, h, 3, rgb.data(), w * 3)) {
        const int err = errno;
        std::remove(temporary.c_str());
        return "screen capture: cannot write " + path +
               (err ? std::string(": ") + std::strerror(err) : std::string());
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int err = errno;
        std::remove(temporary.c_str());
        return "screen capture: cannot replace " + path + ": " + std::strerror(err);
    }
    return {};
}

void Queue(std::string path, ReadBack frame, std::function<void(bool)> done) {
    auto job = [path, frame = std::move(frame)]() {
        return WriteWhole(path, ToRgbRows(frame), frame.w, frame.h);
    };
    Writes().push_back(
        {std::move(path), std::move(done), std::async(std::launch::async, std::move(job))});
}

// Reports the writes that have ended (all of them when `wait`), oldest first.
void Report(bool wait) {
    auto& writes = Writes();
    // A callback may queue another capture; only the writes there now are looked at.
    std::vector<Write> ended;
    for (auto it = writes.begin(); it != writes.end();) {
        if (wait || it->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            ended.push_back(std::move(*it));
            it = writes.erase(it);
        } else {
            ++it;
        }
    }
    for (Write& w : ended) {
        const std::string error = w.result.get();
        if (!error.empty()) {
            Log::Error(error);
        }
        if (w.done) {
            w.done(error.empty());
        }
    }
}

}  // namespace

std::vector<uint8_t> ScreenCapture::CaptureRgb(int& w, int& h) {
    w = h = 0;
    ReadBack frame;
    if (!ReadFrame(frame)) {
        return {};
    }
    w = frame.w;
    h = frame.h;
    return ToRgbRows(frame);
}

bool ScreenCapture::WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int w,
                             int h) {
    const std::string error = WriteWhole(path, rgb, w, h);
    if (!error.empty()) {
        Log::Error(error);
        return false;
    }
    return true;
}

bool ScreenCapture::CapturePng(const std::string& path) {
    ReadBack frame;
    if (!ReadFrame(frame)) {
        return false;
    }
    Queue(path, std::move(frame), {});
    return true;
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
    if (!Pending().empty()) {
        // A callback may ask for another capture; that one waits for the next frame.
        std::vector<Request> now;
        now.swap(Pending());
        for (Request& r : now) {
            ReadBack frame;
            if (ReadFrame(frame)) {
                Queue(std::move(r.path), std::move(frame), std::move(r.done));
            } else if (r.done) {
                r.done(false);
            }
        }
    }
    if (!Writes().empty()) {
        Report(false);
    }
}

void ScreenCapture::FinishWrites() {
    while (!Writes().empty()) {
        Report(true);
    }
}

int ScreenCapture::WritesInFlight() {
    return static_cast<int>(Writes().size());
}

}  // namespace engine
