#pragma once
// Sharing the run: a screenshot of the frame in which the character completed its run or died,
// kept as one PNG file in the cache folder for the share buttons.

#include <string>

#include "engine/scene/Component.h"

namespace Orvanta {

class ShareManager : public engine::Component {
public:
    /// The cache folder joined with "Screenshot.png".
    static std::string ScreenshotFilePath();

    /// Once the current frame has been drawn, writes it to ScreenshotFilePath as PNG,
    /// replacing the file there. Headless there is no frame, and nothing is written.
    void CreateScreenshot();

private:
    engine::Routine CRTakeScreenshot();
};

}  // namespace Orvanta
