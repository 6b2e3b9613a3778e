/*
 * Brings up a menu scene in the same state for each test: the constructor clears the process-wide
 * services, caches and scene manager, fixes seed, clock, language and advertising, writes the
 * first player record, then loads the scene and steps it twice. Since that state is static, the
 * destructor resets scenes, services and clock for whatever test comes next.
 */
#include "tests/support/MenuGame.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/app/DesktopAdsSdk.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ServicesManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/PersistentObjects.h"
#include "localization/LocalizationManager.h"

namespace orvanta_test {

MenuGame::MenuGame(const std::string& scene, const std::function<void()>& before,
                   double adFillRate) {
    Orvanta::ServicesManager::ResetForTesting();
    Orvanta::PlayerDataHandler::ResetCachesForTesting();
    engine::SceneManager::Reset();
    engine::Random::Seed(5);
    engine::Device::SetClockForTesting(kNoon);
    engine::Preferences::Instance().SetString(LocalizationManager::kSelectedLanguageKey, "en");
    engine::DesktopAdsSdk::Options ads;
    ads.initDelay = 0.0;
    ads.fillRate = adFillRate;
    ads.loadDelay = 0.0;
    ads.seed = 1;
    engine::DesktopAdsSdk& sdk = engine::DesktopAdsSdk::Install(h.App(), ads);
    sdk.Initialize([] {});
    // Steps and sleeps at most 5000 times, so a start that never finishes fails the expectation
    // below after some seconds instead of hanging.
    for (int i = 0; i < 5000 && !sdk.Initialized(); ++i) {
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(sdk.Initialized());
    EXPECT_EQ(Orvanta::CreatePlayerRecordIfMissing(), "");
    if (before) {
        before();
    }
    Orvanta::RegisterGameScenes();
    engine::SceneManager::LoadScene(scene);
    h.Step(2);
}

MenuGame::~MenuGame() {
    engine::SceneManager::Reset();
    Orvanta::ServicesManager::ResetForTesting();
    engine::Device::SetClockForTesting(std::nullopt);
}

void MenuGame::AdvanceClock(std::int64_t seconds) {
    // Counted from the present clock, so calls add up: 60 and then 30 end 90 seconds past the
    // start.
    engine::Device::SetClockForTesting(engine::Device::Now().AddSeconds(seconds));
}

void MenuGame::Tap(const engine::RectTransform* element) {
    h.Tap(element->ScreenRect().Center());
}

}  // namespace orvanta_test
