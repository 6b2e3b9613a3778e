#include "engine/render/ScreenCapture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/platform/Threads.h"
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

// A frame as read back: RGBA rows from the bottom, the way GL hands them out.
struct ReadBack {
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
};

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
void ToRgbRows(const ReadBack& frame, std::vector<uint8_t>& rgb) {
    rgb.resize(static_cast<std::size_t>(frame.w) * frame.h * 3);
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
}

// Writes the PNG beside `path` and renames it over the old file: a reader (the share sheet, a
// crash in the middle) sees the old picture or the new one, never a part of one. `temporary`
// is the caller's buffer for the side file's name.
std::string WriteWhole(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h,
                       std::string& temporary) {
    if (w <= 0 || h <= 0 || rgb.size() < static_cast<std::size_t>(w) * h * 3) {
        return "screen capture: no image to write to " + path;
    }
    temporary.assign(path);
    temporary.append(".part");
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

constexpr std::size_t kReservedPathChars = 512;

// One PNG on its way to disk. Slots and their buffers are kept from capture to capture, so the
// frame that takes a screenshot (the end of every level) allocates nothing after the first.
struct Slot {
    enum class State { Free, Queued, Writing, Written };
    State state = State::Free;
    std::string path;
    std::string temporary;
    ReadBack frame;
    std::vector<uint8_t> rgb;
    std::function<void(bool)> done;
    std::string error;  // empty: written
};

// Compresses the slot's frame and writes it; the error, or empty when written.
std::string Encode(Slot& slot) {
    ToRgbRows(slot.frame, slot.rgb);
    return WriteWhole(slot.path, slot.rgb, slot.frame.w, slot.frame.h, slot.temporary);
}

// The thread that compresses and writes (where the platform has none, the main thread does,
// when the frame is handed over). Results are logged and reported on the main thread,
// where the log and the callbacks live.
class Writer {
public:
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) {
            thread_.join();  // what was asked for is still written
        }
    }

    /// A free slot for the main thread to fill (a new one when every slot is busy).
    Slot& Take() {
        std::lock_guard lock(mutex_);
        for (auto& slot : slots_) {
            if (slot->state == Slot::State::Free) {
                return *slot;
            }
        }
        return *slots_.emplace_back(std::make_unique<Slot>());
    }

    void Queue(Slot& slot) {
        if (!kThreadsAvailable) {
            slot.error = Encode(slot);
            slot.state = Slot::State::Written;
            return;
        }
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) {
                thread_ = std::thread([this] { Run(); });
            }
            slot.state = Slot::State::Queued;
        }
        changed_.notify_all();
    }

    /// Reports the written slots, oldest first; with `wait`, first waits until none is left to
    /// write.
    void Report(bool wait) {
        std::unique_lock lock(mutex_);
        if (wait) {
            changed_.wait(lock, [this] { return !Busy(); });
        }
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            Slot& s = *slots_[i];
            if (s.state != Slot::State::Written) {
                continue;
            }
            std::function<void(bool)> done = std::move(s.done);
            s.done = nullptr;
            const bool ok = s.error.empty();
            if (!ok) {
                Log::Error(s.error);
            }
            s.state = Slot::State::Free;
            lock.unlock();
            if (done) {
                done(ok);  // may ask for another capture
            }
            lock.lock();
        }
    }

    void Prepare(int width, int height) {
        Slot& slot = Take();
        std::lock_guard lock(mutex_);
        const auto pixels = static_cast<std::size_t>(std::max(0, width)) * std::max(0, height);
        slot.frame.rgba.reserve(pixels * 4);
        slot.rgb.reserve(pixels * 3);
        slot.path.reserve(kReservedPathChars);
        slot.temporary.reserve(kReservedPathChars + 8);
        if (kThreadsAvailable && !thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
    }

    int InFlight() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const auto& s) {
            return s->state != Slot::State::Free;
        }));
    }

private:
    bool Busy() const {
        return std::any_of(slots_.begin(), slots_.end(), [](const auto& s) {
            return s->state == Slot::State::Queued || s->state == Slot::State::Writing;
        });
    }

    void Run() {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [this] { return stopping_ || Next() != nullptr; });
            Slot* slot = Next();
            if (!slot) {
                return;  // stopping, with nothing left to write
            }
            slot->state = Slot::State::Writing;
            lock.unlock();
            std::string error = Encode(*slot);
            lock.lock();
            slot->error = std::move(error);
            slot->state = Slot::State::Written;
            changed_.notify_all();
        }
    }

    Slot* Next() {
        for (auto& slot : slots_) {
            if (slot->state == Slot::State::Queued) {
                return slot.get();
            }
        }
        return nullptr;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::thread thread_;
    bool stopping_ = false;
};

Writer& TheWriter() {
    static Writer writer;
    return writer;
}

// Reads the frame into a slot and hands it to the writer; false when there is no frame.
bool Capture(const std::string& path, std::function<void(bool)>& done) {
    Writer& writer = TheWriter();
    Slot& slot = writer.Take();
    if (!ReadFrame(slot.frame)) {
        return false;
    }
    slot.path.assign(path);
    slot.done = std::move(done);
    writer.Queue(slot);
    return true;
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
    std::vector<uint8_t> rgb;
    ToRgbRows(frame, rgb);
    return rgb;
}

bool ScreenCapture::WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int w,
                             int h) {
    std::string temporary;
    const std::string error = WriteWhole(path, rgb, w, h, temporary);
    if (!error.empty()) {
        Log::Error(error);
        return false;
    }
    return true;
}

bool ScreenCapture::CapturePng(const std::string& path) {
    std::function<void(bool)> none;
    return Capture(path, none);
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
            if (!Capture(r.path, r.done) && r.done) {
                r.done(false);
            }
        }
    }
    TheWriter().Report(false);
}

void ScreenCapture::FinishWrites() {
    while (WritesInFlight() > 0) {
        TheWriter().Report(true);
    }
}

void ScreenCapture::Prepare(int width, int height) {
    TheWriter().Prepare(width, height);
}

int ScreenCapture::WritesInFlight() {
    return TheWriter().InFlight();
}

}  // namespace engine
