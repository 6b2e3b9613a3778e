#pragma once
// The autoplay bot's hands on the daily reward and the characters. On the home screen, when the
// reward button's warning sign is up, it opens the daily reward screen, claims the reward with
// the claim button if one is due, and closes the screen again. After a won level it goes from
// the end screen to the character screen when the wallet can pay a locked figure, drags the
// carousel to the cheapest one, unlocks it, selects it and so returns home to play on. Every
// press is a tap or a drag at screen positions, through the engine's input like a real touch.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {
class RectTransform;
}

namespace Orvanta {

class CharacterInforController;

/// A daily reward claimed: the day of the cycle (from 1) and its coins.
struct DailyClaim {
    int32_t day = 0;
    int32_t coins = 0;
};

class AutoplayMenus {
public:
    /// Call once per frame while the bot is in the menus; true while it has the finger, so the
    /// home screen's play button waits.
    bool Work();
    /// A new stay on the home screen begins: its warning sign is looked at once again.
    void NewHomeVisit() { rewardLookedAt = false; }

    /// Whether the wallet can pay a locked figure now.
    static bool CanAffordALockedFigure();
    /// The end screen's button to the characters, once the bot should press it.
    static const engine::RectTransform* CharacterButton();

    const std::vector<DailyClaim>& DailyClaims() const { return dailyClaims; }
    /// Names of the figures unlocked, in order.
    const std::vector<std::string>& Unlocked() const { return unlocked; }

private:
    /// On the daily reward screen: claim when due, then close.
    void WorkDailyReward();
    /// On the character screen: drag to the target, unlock it, select it.
    void WorkCarousel();
    /// Plans one swipe that moves the row one figure towards `forward` (later in the roster).
    void Swipe(bool forward);
    /// One frame of a planned swipe; false when none is under way.
    bool StepSwipe();
    void Tap(const engine::RectTransform& element);

    // The daily reward screen.
    bool rewardLookedAt = false;
    bool claimed = false;
    DailyClaim pendingClaim;  // what the claim being pressed pays
    int32_t expectedTotal = 0;
    int countFrames = 0;
    // The carousel.
    const CharacterInforController* target = nullptr;
    bool targetChosen = false;
    std::string pendingUnlock;  // the figure whose unlock button is being pressed
    bool leaving = false;       // select or close was pressed: the scene is about to go
    int swipeFrame = -1;        // -1: no swipe; else the frame of the swipe under way
    bool swipeForward = true;
    // The finger.
    bool tapDown = false;
    glm::vec2 tapAt{0.0f};
    const engine::RectTransform* pressing = nullptr;  // what the carousel's tap is on

    std::vector<DailyClaim> dailyClaims;
    std::vector<std::string> unlocked;
};

}  // namespace Orvanta
