#pragma once
// The autoplay bot's hands on the screens around the levels: it presses the home screen's play
// button once the screen has settled, and works the end-of-level screen as a player does —
// waits for it to come in, claims the collected coins, watches the count reach the total, and
// then presses next level (or replay). Presses are taps at the buttons' screen positions,
// through the engine's input like a real touch.

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {
class RectTransform;
}

namespace Orvanta {

class AutoplayScreens {
public:
    /// The home screen's play button once the screen is in and the button full size.
    static const engine::RectTransform* ReadyPlayButton();

    /// Where the end-of-level screen's work stands.
    enum class EndScreen : int {
        NotShown,  // the screen has not come up (yet)
        Working,   // settling, claiming, counting
        Banked,    // the coins are in the total: BankedCoins() holds what was added
    };
    /// Call once per frame after the level ended; Tap() gives the next press to make.
    EndScreen WorkEndScreen();
    /// Coins the claim added to the saved total.
    int32_t BankedCoins() const { return banked; }
    /// The next-level or replay button, whichever the screen shows.
    static const engine::RectTransform* LeadOnButton();
    /// The end screen's home button.
    static const engine::RectTransform* HomeButton();
    /// Begins a fresh end screen.
    void Reset();

    /// The bot's one tapping finger: down at `at` (screen pixels) on one call, up on the next.
    void Tap(glm::vec2 at);
    /// The same at `element`'s middle.
    void Tap(const engine::RectTransform& element);
    bool TapHalfway() const { return tapDown; }

private:
    /// Frames to let the count finish before taking the total as it is.
    static constexpr int kCountFrames = 120;

    enum class Step : int { Settle, Claim, Count, Done };
    Step step = Step::Settle;
    int32_t totalBefore = 0;
    int32_t expected = 0;
    int32_t banked = 0;
    int countFrames = 0;
    bool claimed = false;
    bool tapDown = false;
};

}  // namespace Orvanta
