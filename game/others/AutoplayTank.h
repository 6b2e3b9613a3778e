#pragma once
// The autoplay bot's tank phase. It plays the way a player does, through the screen: once the
// weapon upgrade panel is up it buys a shot pattern and upgrades by pressing the panel's real
// buttons (pointer down and up queued at their screen positions), presses attack, and then
// steers the tank by dragging towards the next coin or magnet ahead.
//
// Use: make one per level and call Update() once per frame, from the main autoplay's Update,
// from the moment the character lands on the last platform (it waits by itself until the
// panel is shown). Finished() turns true when the tank has crashed or reached the finish;
// Result() and CoinsCollected() then say how it went.
//
// Buying policy: for every shot pattern the points can pay, the remaining points are spent one
// upgrade at a time on whichever of rate, power and distance raises the expected damage on a
// wall the most per point (the rate counted as the volleys 60 frames per second can really
// fire); the pattern whose plan does the most damage is bought.

#include <cstdint>
#include <deque>
#include <string>

#include <glm/vec2.hpp>

namespace engine {
class Button;
}

namespace Orvanta {

class UpgradePanelController;

class AutoplayTank {
public:
    enum class Outcome : int32_t { Running, Completed, Crashed };

    /// `panel` is the level's upgrade panel; nullptr finds it in the current scene.
    explicit AutoplayTank(UpgradePanelController* panel = nullptr);

    /// One frame of play; queues this frame's pointer events.
    void Update();

    bool Finished() const { return outcome != Outcome::Running; }
    Outcome Result() const { return outcome; }
    /// Coins collected in the level so far.
    int32_t CoinsCollected() const;
    /// What was bought, in order, e.g. "triple, rate, rate, power, attack".
    const std::string& Purchases() const { return purchases; }

private:
    enum class Phase : int32_t { WaitingForPanel, Pressing, Driving, Done };

    void PlanPurchases();
    void PressNext();
    void Drive();
    /// Queues pointer events for this frame's steering.
    void Steer(float pointerDeltaX);

    UpgradePanelController* panel = nullptr;
    Phase phase = Phase::WaitingForPanel;
    Outcome outcome = Outcome::Running;
    std::deque<engine::Button*> toPress;
    engine::Button* pressing = nullptr;  // pointer is down on it, waiting for the release
    std::string purchases;
    bool pointerDown = false;
    glm::vec2 pointer{0.0f};
    int32_t regripFrames = 0;  // frames left of lifting and putting the finger back
};

}  // namespace Orvanta
