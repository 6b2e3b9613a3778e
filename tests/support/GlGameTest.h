#pragma once
// The base of a fixture that draws the game itself: a fresh data folder and fresh game state,
// seeded randomness, and the app on a hidden window with frames of exactly 1/60 s.

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/GlTestSupport.h"

namespace orvanta_test {

class GlGameTest : public GlTest {
protected:
    /// Opens the window first, then points $ORVANTA_DATA_DIR at a fresh folder named after
    /// `prefix`, resets the services, the record caches and the scene manager, seeds the random
    /// source with `seed` and makes `app_`. False, with the test marked skipped and nothing
    /// else done, without a window; SetUp should then return at once.
    bool OpenGame(int width, int height, const std::string& prefix, uint64_t seed);
    /// Lets the app go, resets the scene manager and the services, and removes the data folder.
    void TearDown() override;

    std::filesystem::path dataDir_;
};

}  // namespace orvanta_test
