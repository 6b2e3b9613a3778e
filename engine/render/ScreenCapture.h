#pragma once
// Reads back the frame just drawn (the whole window, as the player saw it) as RGB pixels or a
// PNG file. The pixels exist between drawing and showing the frame, so capture from a routine
// waiting for the end of the frame, or ask during Update with RequestPng. Only the windowed
// backend has pixels; headless every capture fails with a logged reason.
//
// Reading the pixels is quick; compressing them to PNG takes tens of milliseconds, more than a
// frame. So a PNG is read on the main thread and compressed and written on a worker; the file
// appears whole (written next to its place and renamed), never half-written.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class ScreenCapture {
public:
    /// The last drawn frame as RGB rows from the top; w and h set to its size. Empty (and
    /// w = h = 0, error logged) when nothing is drawn.
    static std::vector<uint8_t> CaptureRgb(int& w, int& h);
    /// Reads the last drawn frame and has a worker write it to `path` as PNG, replacing any file
    /// there. False (error logged) headless or when nothing is drawn; a failed write is logged.
    static bool CapturePng(const std::string& path);

    /// Asks for `path` to be written once this frame is drawn; `done` gets the result, on the
    /// main thread, once the file is written (see ProcessRequests and FinishWrites).
    /// Headless the request fails at once (`done(false)` runs inside this call).
    static void RequestPng(std::string path, std::function<void(bool)> done = {});
    /// Reads the pending requests' frame and reports writes that have finished; called by the
    /// windowed backend after drawing.
    static void ProcessRequests();
    /// Makes the room a capture of a `width` x `height` frame needs, and starts the writer,
    /// so that the first screenshot (at the end of a level) allocates nothing.
    static void Prepare(int width, int height);
    /// Waits for every write still under way and reports them (before exiting, or in a test).
    static void FinishWrites();
    /// Writes still under way.
    static int WritesInFlight();

    /// Writes RGB rows from the top to `path` as PNG (false and an error logged on failure).
    /// The file is replaced whole: it is written beside `path` and renamed over it.
    static bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h);
};

}  // namespace engine
