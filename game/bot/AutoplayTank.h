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
// fire); the pattern whose plan does the most damage is bought. A profile that plays like a
// newcomer (BotProfile) buys the widest pattern it can pay and, if it upgrades at all, fire
// rate first; and it turns towards a new coin only after its reaction time.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>

#include "game/bot/BotProfile.h"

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

    /// Plays as `profile`, rolling `dice` for its reactions (both outlive this bot). Without
    /// it the bot plays as the default profile.
    void SetProfile(const BotProfile& profile, BotDice& dice);
    /// One frame of play; queues this frame's pointer events.
    void Update();

    bool Finished() const { return outcome != Outcome::Running; }
    Outcome Result() const { return outcome; }
    /// Coins collected in the level so far.
    int32_t CoinsCollected() const;
    /// What was bought, in order, e.g. "triple, rate, rate, power, attack".
    std::string_view Purchases() const { return purchases.View(); }

    /// The most upgrades a plan can hold: every upgrade from its first level to its last.
    static constexpr std::size_t kMaxUpgrades = 3 * 50;

private:
    enum class Phase : int32_t { WaitingForPanel, Pressing, Driving, Done };

    void PlanPurchases();
    /// The purchases start afresh; Buy queues a press of `button` and names it in the list;
    /// EndPurchases queues the attack and logs what `points` buy.
    void StartPurchases();
    void Buy(engine::Button* button, std::string_view name);
    void EndPurchases(int32_t points);
    /// The widest pattern the panel lets it buy, then (when the profile upgrades) fire rate,
    /// power and distance in that order of preference, one level at a time.
    void PlanLikeANewcomer(int32_t points, const std::array<int32_t, 3>& upgradePrices);
    void PressNext();
    void Drive();
    /// Queues pointer events for this frame's steering.
    void Steer(float pointerDeltaX);

    UpgradePanelController* panel = nullptr;
    const BotProfile* profile = &DefaultBotProfile();
    BotDice* dice = nullptr;
    const void* aimedAt = nullptr;  // the item it turns towards
    float reactionLeft = 0.0f;      // seconds before it turns towards a new item
    Phase phase = Phase::WaitingForPanel;
    Outcome outcome = Outcome::Running;
    // A text in a fixed buffer: the log lines and the purchases are written in the middle of a
    // level, where nothing may allocate.
    class FixedText {
    public:
        void Clear() { size_ = 0; }
        void Append(std::string_view s) {
            const std::size_t n = std::min(s.size(), chars_.size() - size_);
            s.copy(chars_.data() + size_, n);
            size_ += n;
        }
        void AppendNumber(int32_t value) {
            char digits[12];
            Append(
                {digits, static_cast<std::size_t>(
                             std::to_chars(digits, digits + sizeof digits, value).ptr - digits)});
        }
        std::size_t Size() const { return size_; }
        std::string_view View() const { return {chars_.data(), size_}; }

    private:
        std::array<char, 2048> chars_{};
        std::size_t size_ = 0;
    };

    // A shot pattern, the upgrades and attack.
    std::array<engine::Button*, kMaxUpgrades + 2> toPress{};
    std::size_t pressCount = 0;
    std::size_t nextPress = 0;
    engine::Button* pressing = nullptr;  // pointer is down on it, waiting for the release
    FixedText purchases;
    FixedText line;  // the last log line
    bool pointerDown = false;
    glm::vec2 pointer{0.0f};
    int32_t regripFrames = 0;  // frames left of lifting and putting the finger back
};

}  // namespace Orvanta
