#pragma once
// The real game started in one of the scenes around the levels ("Home", "Character") on a fresh
// data folder, in English, with the advertising stand-in filling every request or none and the
// clock fixed. A test may write the saved record before the scene is built, the way an earlier
// run of the game would have left it.

#include <functional>
#include <string>

#include "engine/platform/Device.h"
#include "tests/support/Harness.h"

namespace engine {
class RectTransform;
}

namespace orvanta_test {

class MenuGame {
public:
    /// Noon of an ordinary day; the clock stays there until a test moves it.
    static constexpr engine::LocalDateTime kNoon{2025, 3, 10, 12, 0, 0};

    /// `before` runs once the first record exists and before `scene` is built.
    explicit MenuGame(const std::string& scene, const std::function<void()>& before = {},
                      double adFillRate = 0.0);
    ~MenuGame();
    MenuGame(const MenuGame&) = delete;
    MenuGame& operator=(const MenuGame&) = delete;

    /// Moves the fixed clock by `seconds`.
    static void AdvanceClock(std::int64_t seconds);
    /// Taps the middle of `element`.
    void Tap(const engine::RectTransform* element);

    Harness h;
};

}  // namespace orvanta_test
