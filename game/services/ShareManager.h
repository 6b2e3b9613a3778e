#pragma once
// Sharing the run: a screenshot of the frame in which the character completed its run or died,
// kept as one PNG file in the cache folder, shared with a short text and the store link through
// the platform's share sheet.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/Component.h"

namespace Orvanta {

class ShareManager : public engine::Component {
public:
    // Designer-set.
    std::string shareText = "Can you beat my score!!!";
    std::string shareSubject = "Share With";
    std::string appAndroidUrl = "market://details?id={0}";  // {0}: the package identifier

    /// The game's store page: on Android appAndroidUrl with the package identifier filled in;
    /// elsewhere there is no store page, and no value.
    std::optional<std::string> AppUrl() const;
    /// The cache folder joined with "Screenshot.png".
    static std::string ScreenshotFilePath();

    /// Once the current frame has been drawn, writes it to ScreenshotFilePath as PNG,
    /// replacing the file there. Headless there is no frame, and nothing is written.
    void CreateScreenshot();
    /// Opens the share sheet with the screenshot, shareSubject, and the share text + " " +
    /// AppUrl (just the space where there is no store page). The text carries the score of the
    /// last level played (the saved best before any) when there is one.
    void NativeShare();
    /// The score of the level just ended, which the share text then names.
    void SetScore(int32_t score) { lastScore = score; }
    /// The text NativeShare shares, before the store link.
    std::string ShareText() const;

    void Awake() override;

private:
    engine::Routine CRTakeScreenshot();

    std::string screenshotPath;  // ScreenshotFilePath(), found once
    int32_t lastScore = 0;       // of the last level played; 0 = none yet
};

}  // namespace Orvanta
