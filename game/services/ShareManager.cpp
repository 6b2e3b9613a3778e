#include "game/services/ShareManager.h"

#include "engine/app/App.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/ShareSheet.h"
#include "engine/render/ScreenCapture.h"
#include "game/save/PlayerDataHandler.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {
bool reportedHeadless = false;
}  // namespace

std::string ShareManager::ScreenshotFilePath() {
    return engine::Paths::CacheDir() + "/Screenshot.png";
}

std::optional<std::string> ShareManager::AppUrl() const {
#if defined(__ANDROID__)
    std::string url = appAndroidUrl;
    if (const auto at = url.find("{0}"); at != std::string::npos) {
        url.replace(at, 3, engine::Device::PackageId());
    }
    return url;
#else
    return std::nullopt;
#endif
}

void ShareManager::Awake() {
    // Worked out once: the frame that takes the picture (a level's end) then builds no path.
    screenshotPath = ScreenshotFilePath();
}

void ShareManager::NativeShare() {
    // In the player's language; the designer's texts stand when the language has none.
    const std::string subject =
        LocalizationManager::Format(TextLine::ShareSubject, "", shareSubject);
    engine::ShareSheet::Share(
        {ScreenshotFilePath(), subject, ShareText() + " " + AppUrl().value_or("")});
}

std::string ShareManager::ShareText() const {
    const int32_t score = lastScore > 0                  ? lastScore
                          : PlayerDataHandler::HasData() ? PlayerDataHandler::GetBestScore()
                                                         : 0;
    if (score <= 0) {
        return LocalizationManager::Format(TextLine::ShareText, "", shareText);
    }
    return LocalizationManager::Format(TextLine::ShareScoreText, std::to_string(score),
                                       "I scored {0} points! " + shareText);
}

void ShareManager::CreateScreenshot() {
    const engine::App* app = engine::App::Current();
    if (app && app->Headless()) {
        // No window, no pixels: said once instead of an error at every death of a test run.
        if (!reportedHeadless) {
            reportedHeadless = true;
            engine::Log::Info("ShareManager: running headless; no screenshots are taken");
        }
        return;
    }
    StartRoutine(CRTakeScreenshot());
}

engine::Routine ShareManager::CRTakeScreenshot() {
    // The frame's pixels exist from its drawing until it is shown.
    co_await engine::WaitEndOfFrame{};
    engine::ScreenCapture::CapturePng(screenshotPath);
}

}  // namespace Orvanta
