#pragma once
// Reads back the frame just drawn (the whole window, as the player saw it) as RGB pixels or a
// PNG file. The pixels exist between drawing and showing the frame, so capture from a routine
// waiting for the end of the frame, or ask during Update with RequestPng. Only the windowed
// backend has pixels; headless every capture fails with a logged reason.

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
    /// Writes the last drawn frame to `path` as PNG, replacing any file there. False (error
    /// logged) headless or when the file cannot be written.
    static bool CapturePng(const std::string& path);

    /// Asks for `path` to be written once this frame is drawn; `done` gets the result then.
    /// Headless the request fails at once (`done(false)` runs inside this call).
    static void RequestPng(std::string path, std::function<void(bool)> done = {});
    /// Carries out the pending requests; called by the windowed backend after drawing.
    static void ProcessRequests();

    /// Writes RGB rows from the top to `path` as PNG (false and an error logged on failure).
    static bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h);
};

}  // namespace engine
