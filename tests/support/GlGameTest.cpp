/*
 * Surrounds a windowed app with fresh process-wide game state. The window comes first, so a
 * skipped test leaves that state untouched; the data folder, preferences, caches, scene manager
 * and random seed follow, and the app is made last, on top of them.
 */
#include "tests/support/GlGameTest.h"

#include <cstdlib>
#include <system_error>

#include "engine/platform/Preferences.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "game/core/ServicesManager.h"
#include "game/save/PlayerDataHandler.h"
#include "tests/support/Harness.h"

namespace orvanta_test {

bool GlGameTest::OpenGame(int width, int height, const std::string& prefix, uint64_t seed) {
    std::unique_ptr<engine::SdlBackend> window = OpenWindowOrSkip(width, height);
    if (!window) {
        return false;
    }
    dataDir_ = MakeTempDir(prefix);
    setenv("ORVANTA_DATA_DIR", dataDir_.c_str(), 1);
    engine::Preferences::Reopen((dataDir_ / "preferences.db").string());
    Orvanta::ServicesManager::ResetForTesting();
    Orvanta::PlayerDataHandler::ResetCachesForTesting();
    engine::SceneManager::Reset();
    engine::Random::Seed(seed);
    MakeApp(std::move(window), true);
    return true;
}

void GlGameTest::TearDown() {
    // The app is destroyed before the state it was running on is reset.
    GlTest::TearDown();
    engine::SceneManager::Reset();
    Orvanta::ServicesManager::ResetForTesting();
    std::error_code ec;
    // After a skipped OpenGame the path is still empty and nothing is removed; the error_code form
    // keeps a failed removal from throwing.
    std::filesystem::remove_all(dataDir_, ec);
}

}  // namespace orvanta_test
