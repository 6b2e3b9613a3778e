/*
 * Plays the tank phase as a state machine that Update advances once per frame: wait for the
 * upgrade panel, press the planned buttons, drive, done. Planning happens in one go when the panel
 * appears and fills toPress, which PressNext then works through with one pointer event per frame.
 * Drive picks a target, turns the wanted heading into a finger movement and hands it to Steer,
 * which owns the pointer position and the regrip sequence. Purchases and driving both go through
 * the input queue, so a button must be released before the next is pressed and before steering
 * begins.
 */
#include "game/bot/AutoplayTank.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CoinManager.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/tank/DataManager.h"
#include "game/level/tank/ItemController.h"
#include "game/level/tank/TankController.h"
#include "game/level/tank/WeaponShop.h"
#include "game/screens/UpgradePanelController.h"

namespace Orvanta {

namespace {

constexpr int32_t kMaximumLevel = 50;    // every upgrade stops rising here
constexpr float kAimGain = 0.2f;         // heading x per unit of sideways distance to the target
// With a gain of 0.2 this limit is reached once the target is 2 units to the side.
constexpr float kMaxAim = 0.4f;          // never turn further than this (heading x)
constexpr float kMaxDragPixels = 40.0f;  // a finger's movement in one frame
constexpr float kLookAhead = 45.0f;      // items further ahead are not aimed at yet
// Tied to the case labels in Steer, which count down from this value.
constexpr int32_t kRegripFrames = 3;     // hold still, lift, put down again

// The values index the level, price, button and name arrays, so those must all keep the order
// rate, power, distance.
enum Upgrade : int { Rate = 0, Power = 1, Distance = 2 };
// Levels run from 1 to 50, so a plan holds at most 3 × 49 = 147 upgrades, within the 150 slots.
static_assert(AutoplayTank::kMaxUpgrades >= 3 * (kMaximumLevel - 1));

struct Levels {
    std::array<int32_t, 3> level{1, 1, 1};
};

// Damage one wall takes from the moment it comes into range until the tank would reach it:
// bullets per volley × power × volleys per second × seconds in range (range / speed, the
// speed being the same for every plan and left out).
double Value(int32_t shots, const Levels& l) {
    const double volleys = WeaponShop::VolleysPerSecond(l.level[Rate]);
    // Level 1 reaches 13 and level 2 reaches 16, so the relative gain of a distance step shrinks
    // as the level rises.
    const double range = 3.0 * l.level[Distance] + 10.0;
    return shots * static_cast<double>(l.level[Power]) * volleys * range;
}

constexpr std::string_view kShotNames[] = {"single", "double", "triple"};
constexpr std::string_view kUpgradeNames[] = {"rate", "power", "distance"};

// The panel's shot buttons and their prices, single to triple, and its upgrade buttons.
std::array<engine::Button*, 3> ShotButtons(const UpgradePanelController& panel) {
    return {panel.Card(ShotPattern::Single).button, panel.Card(ShotPattern::Double).button,
            panel.Card(ShotPattern::Triple).button};
}
std::array<int32_t, 3> ShotPrices(const WeaponShop& shop) {
    return {shop.ShotPrice(ShotPattern::Single), shop.ShotPrice(ShotPattern::Double),
            shop.ShotPrice(ShotPattern::Triple)};
}
std::array<engine::Button*, 3> UpgradeButtons(const UpgradePanelController& panel) {
    return {panel.Row(WeaponUpgrade::FireRate).button, panel.Row(WeaponUpgrade::FirePower).button,
            panel.Row(WeaponUpgrade::FireDistance).button};
}

// A plan is a plain value: the bot plans in the middle of a level, where nothing may allocate.
struct Plan {
    int32_t shots = 0;
    int32_t shotPrice = 0;
    std::array<Upgrade, AutoplayTank::kMaxUpgrades> upgrades{};
    std::size_t upgradeCount = 0;
    // Damage after all upgrades in the plan; it decides between the shot patterns.
    double value = 0.0;
};

// Spends `points` one step at a time on the upgrade that adds the most damage per point. A
// rate step goes up to the next level that really fires more often, so plateaus of the frame
// rate are crossed in one go.
Plan PlanFor(int32_t shots, int32_t shotPrice, int32_t points, Levels levels,
             const std::array<int32_t, 3>& prices) {
    Plan plan{shots, shotPrice, {}, 0, 0.0};
    // The pattern is paid first, so the loop spends only what is left. Each round raises one level
    // by at least one and levels stop at 50, so the loop ends even when upgrades are free.
    points -= shotPrice;
    for (;;) {
        const double now = Value(shots, levels);
        double bestScore = 0.0;
        int best = -1;
        int32_t bestSteps = 0;
        for (int u = Rate; u <= Distance; ++u) {
            Levels next = levels;
            int32_t steps = 0;
            // Power and distance move one level. Rate keeps climbing while the frames per volley
            // stay the same, stopping at the maximum level, so the whole climb is priced as one
            // step.
            do {
                ++next.level[u];
                ++steps;
            } while (u == Rate && next.level[u] < kMaximumLevel &&
                     WeaponShop::FramesPerVolley(next.level[u]) ==
                         WeaponShop::FramesPerVolley(levels.level[u]));
            // Widened to 64 bits because a climb over many levels times its price could overflow
            // 32 bits. Once the cost is known to fit in the points, the plain 32-bit subtraction
            // further down is in range.
            const int64_t cost = static_cast<int64_t>(steps) * prices[u];
            // An upgrade already at level 50 has become 51 here and drops out.
            if (next.level[u] > kMaximumLevel || cost > points) {
                continue;
            }
            // Relative gain makes the three comparable. At equal prices, power 4 to 5 gains 0.25
            // and beats distance 1 to 2 at 16 / 13 - 1 = 0.23, but power 5 to 6 gains only 0.2 and
            // loses to it.
            const double gain = Value(shots, next) / now - 1.0;
            const double score =
                cost > 0 ? gain / static_cast<double>(cost) : std::numeric_limits<double>::max();
            // A rate climb that ends at level 50 without firing faster gains nothing and is
            // refused here. A free step that does gain scores the maximum, and on a tie the
            // earlier upgrade in the enum wins.
            if (gain > 0.0 && score > bestScore) {
                bestScore = score;
                best = u;
                bestSteps = steps;
            }
        }
        if (best < 0) {
            break;
        }
        levels.level[best] += bestSteps;
        points -= bestSteps * prices[best];
        // A rate climb of several levels becomes that many entries, since one press buys one
        // level.
        for (int32_t step = 0; step < bestSteps && plan.upgradeCount < plan.upgrades.size();
             ++step) {
            plan.upgrades[plan.upgradeCount++] = static_cast<Upgrade>(best);
        }
    }
    plan.value = Value(shots, levels);
    return plan;
}

glm::vec2 ScreenCentre(const engine::Button& button) {
    const auto* rect = button.Object().GetComponent<engine::RectTransform>();
    return rect ? rect->ScreenRect().Center() : glm::vec2(0.0f);
}

glm::vec2 GripPoint() {
    // Low in the middle of the screen, clear of the HUD's corner buttons.
    return {static_cast<float>(engine::Screen::Width()) * 0.5f,
            static_cast<float>(engine::Screen::Height()) * 0.3f};
}

}  // namespace

AutoplayTank::AutoplayTank(UpgradePanelController* upgradePanel) : panel(upgradePanel) {
}

void AutoplayTank::SetProfile(const BotProfile& playAs, BotDice& rolls) {
    profile = &playAs;
    dice = &rolls;
}

int32_t AutoplayTank::CoinsCollected() const {
    const CoinManager* coins = ServicesManager::Get<CoinManager>();
    return coins ? coins->CollectedCoins() : 0;
}

void AutoplayTank::Update() {
    // The search repeats each frame until the panel exists; the phase does not change before then.
    if (!panel) {
        if (const engine::Scene* scene = engine::Scene::Current()) {
            panel = scene->FindObjectOfType<UpgradePanelController>(true);
        }
        if (!panel) {
            return;
        }
    }
    switch (phase) {
        case Phase::WaitingForPanel:
            if (panel->Object().ActiveInHierarchy()) {
                PlanPurchases();
                // Set before PressNext, which may itself move on to Driving when no button can be
                // pressed; the other order would overwrite that.
                phase = Phase::Pressing;
                PressNext();
            }
            break;
        case Phase::Pressing:
            PressNext();
            break;
        case Phase::Driving:
            Drive();
            break;
        case Phase::Done:
            break;
    }
}

void AutoplayTank::StartPurchases() {
    pressCount = 0;
    nextPress = 0;
    purchases.Clear();
}

// Only records the press; PressNext makes it later. There is no bounds check, so callers must stay
// within toPress: one pattern, at most 150 upgrades and the attack.
void AutoplayTank::Buy(engine::Button* button, std::string_view name) {
    toPress[pressCount++] = button;
    purchases.Append(purchases.Size() > 0 ? ", " : "");
    purchases.Append(name);
}

void AutoplayTank::EndPurchases(int32_t points) {
    Buy(panel->attackButton, "attack");
    line.Clear();
    line.Append("AutoplayTank: with ");
    line.AppendNumber(points);
    line.Append(" points buys ");
    line.Append(purchases.View());
    engine::Log::Info(line.View());
}

void AutoplayTank::PlanPurchases() {
    const PlayerController* player = PlayerController::Instance();
    const int32_t points = player ? player->CurrentPoint() : 0;
    const WeaponShop& shop = panel->Shop();
    const std::array<int32_t, 3> upgradePrices{shop.UpgradePrice(WeaponUpgrade::FireRate),
                                               shop.UpgradePrice(WeaponUpgrade::FirePower),
                                               shop.UpgradePrice(WeaponUpgrade::FireDistance)};
    Levels levels;
    // Saved levels below 1 count as 1, which keeps the power factor, and with it the damage the
    // gains are divided by, from being zero.
    levels.level = {std::max(DataManager::FireRateLevel(), 1),
                    std::max(DataManager::FirePowerLevel(), 1),
                    std::max(DataManager::FireDistanceLevel(), 1)};

    if (profile->buying != BotProfile::Buying::MostDamage) {
        PlanLikeANewcomer(points, upgradePrices);
        return;
    }
    const std::array<engine::Button*, 3> shotButtons = ShotButtons(*panel);
    const std::array<int32_t, 3> shotPrices = ShotPrices(panel->Shop());
    Plan best;
    for (int32_t shots = 1; shots <= 3; ++shots) {
        engine::Button* button = shotButtons[static_cast<std::size_t>(shots - 1)];
        if (!button || !button->IsInteractable()) {
            continue;  // the panel says the points cannot pay it
        }
        Plan plan = PlanFor(shots, shotPrices[static_cast<std::size_t>(shots - 1)], points, levels,
                            upgradePrices);
        // Strictly greater, so the narrower pattern wins a tie. If no pattern can be bought, best
        // stays empty and only the attack is queued.
        if (plan.value > best.value) {
            best = plan;
        }
    }

    StartPurchases();
    if (best.shots > 0) {
        Buy(shotButtons[static_cast<std::size_t>(best.shots - 1)], kShotNames[best.shots - 1]);
    }
    const std::array<engine::Button*, 3> upgradeButtons = UpgradeButtons(*panel);
    for (std::size_t i = 0; i < best.upgradeCount; ++i) {
        Buy(upgradeButtons[best.upgrades[i]], kUpgradeNames[best.upgrades[i]]);
    }
    EndPurchases(points);
}

void AutoplayTank::PlanLikeANewcomer(int32_t points, const std::array<int32_t, 3>& upgradePrices) {
    const std::array<engine::Button*, 3> shotButtons = ShotButtons(*panel);
    const std::array<int32_t, 3> shotPrices = ShotPrices(panel->Shop());
    StartPurchases();
    int32_t left = points;
    // Counts down through 2, 1, 0, so triple is tried first; testing before the decrement keeps
    // the unsigned index from wrapping into the body.
    for (std::size_t shot = shotButtons.size(); shot-- > 0;) {
        if (shotButtons[shot] && shotButtons[shot]->IsInteractable()) {
            Buy(shotButtons[shot], kShotNames[shot]);
            left -= shotPrices[shot];
            break;
        }
    }
    if (profile->buying == BotProfile::Buying::WidestThenRate && pressCount > 0) {
        const std::array<engine::Button*, 3> upgradeButtons = UpgradeButtons(*panel);
        Levels levels;
        levels.level = {std::max(DataManager::FireRateLevel(), 1),
                        std::max(DataManager::FirePowerLevel(), 1),
                        std::max(DataManager::FireDistanceLevel(), 1)};
        for (;;) {
            int chosen = -1;
            // Takes the first upgrade in order that is below the maximum and affordable. With 25
            // points left and prices of 10 for rate, 5 for power and 10 for distance, it buys
            // rate, rate, power. Unlike PlanFor, it does not skip rate levels that fire no faster.
            for (int u = Rate; u <= Distance; ++u) {
                if (levels.level[u] < kMaximumLevel && upgradePrices[u] <= left) {
                    chosen = u;
                    break;
                }
            }
            // Keeps the last slot of toPress free for the attack that EndPurchases adds.
            if (chosen < 0 || pressCount + 1 >= toPress.size()) {
                break;
            }
            ++levels.level[chosen];
            left -= upgradePrices[chosen];
            Buy(upgradeButtons[chosen], kUpgradeNames[chosen]);
        }
    }
    EndPurchases(points);
}

void AutoplayTank::PressNext() {
    // The release takes a frame of its own, so each button costs two frames. The next down comes
    // on the following call, and Driving starts only on a call that finds no finger down and no
    // button left.
    if (pressing) {
        engine::Input::Queue(engine::Input::EventKind::Up, ScreenCentre(*pressing));
        pressing = nullptr;
        return;
    }
    while (nextPress < pressCount) {
        engine::Button* button = toPress[nextPress++];
        // Checked again at press time, because the presses before this one may have changed what
        // the panel allows. A skipped button costs no frame; the loop goes straight to the next.
        if (button && button->IsInteractable()) {
            pressing = button;
            engine::Input::Queue(engine::Input::EventKind::Down, ScreenCentre(*button));
            return;
        }
        engine::Log::Warning("AutoplayTank: a planned button is not interactable; skipped");
    }
    phase = Phase::Driving;
}

void AutoplayTank::Drive() {
    const IngameManager* ingame = IngameManager::Instance();
    // A missing game manager counts as game over, so the bot finishes as crashed instead of
    // waiting on.
    const IngameState state = ingame ? ingame->IngameState() : IngameState::Ingame_GameOver;
    if (state == IngameState::Ingame_CompleteLevel || state == IngameState::Ingame_GameOver) {
        outcome =
            state == IngameState::Ingame_CompleteLevel ? Outcome::Completed : Outcome::Crashed;
        // The finger is lifted before the phase ends, since no later call would release it.
        if (pointerDown) {
            engine::Input::Queue(engine::Input::EventKind::Up, pointer);
            pointerDown = false;
        }
        phase = Phase::Done;
        line.Clear();
        line.Append(outcome == Outcome::Completed ? "AutoplayTank: reached the finish with "
                                                  : "AutoplayTank: crashed with ");
        line.AppendNumber(CoinsCollected());
        line.Append(" coins");
        engine::Log::Info(line.View());
        return;
    }
    const TankController* tank = TankController::Instance();
    if (!tank || !tank->IsMoving()) {
        return;
    }
    const engine::Transform& t = tank->GetTransform();
    const glm::vec3 p = t.Position();
    const glm::vec3 f = t.Forward();

    // The nearest coin or magnet ahead, if any; else straight on.
    float targetX = p.x;
    // Starting at the look-ahead limit rules out farther items without a separate test. Distance
    // is measured along z only, so an item far to the side can still be the nearest, and one
    // already passed has a negative value and is ignored.
    float nearest = kLookAhead;
    const ItemController* target = nullptr;
    if (const PoolManager* pool = PoolManager::Instance()) {
        for (const ItemController* item : pool->Items().List()) {
            if (!item->Object().ActiveInHierarchy()) {
                continue;
            }
            const glm::vec3 at = item->GetTransform().Position();
            const float ahead = at.z - p.z;
            if (ahead > 0.0f && ahead < nearest) {
                nearest = ahead;
                targetX = at.x;
                target = item;
            }
        }
    }
    if (profile->Hesitates() && dice) {
        // A new coin ahead is seen a moment late; until then the finger holds still.
        if (target != aimedAt) {
            aimedAt = target;
            reactionLeft = dice->Between(profile->reactionMinSeconds, profile->reactionMaxSeconds);
        }
        if (reactionLeft > 0.0f) {
            reactionLeft -= engine::Time::DeltaTime();
            Steer(0.0f);
            return;
        }
    }
    // A target 1 unit to the right gives an aim of 0.2; at 3 units the 0.6 is cut to 0.4.
    const float aim = std::clamp(kAimGain * (targetX - p.x), -kMaxAim, kMaxAim);
    // The tank turns by the drag times its steering speed and the frame time; drag exactly
    // the amount that brings the heading to the aim.
    const float steering = static_cast<float>(panel->GetTankParams().SteeringSpeed());
    const float dt = engine::Time::DeltaTime();
    // A zero steering speed or frame time would divide by zero, so the finger then holds still.
    // With a steering speed of 50, a frame of 0.02 s and a heading 0.2 short of the aim, the drag
    // is 0.2 / 1 × 100 = 20 pixels. Larger corrections than the limit below are spread over
    // several frames.
    const float drag = steering > 0.0f && dt > 0.0f ? (aim - f.x) / (steering * dt) * 100.0f : 0.0f;
    Steer(std::clamp(drag, -kMaxDragPixels, kMaxDragPixels));
}

void AutoplayTank::Steer(float pointerDeltaX) {
    if (regripFrames > 0) {
        // Holding still first zeroes the drag, so lifting the finger leaves no push behind.
        switch (regripFrames--) {
            case 3:
                engine::Input::Queue(engine::Input::EventKind::Move, pointer);
                break;
            case 2:
                engine::Input::Queue(engine::Input::EventKind::Up, pointer);
                pointerDown = false;
                break;
            default:
                pointer = GripPoint();
                engine::Input::Queue(engine::Input::EventKind::Down, pointer);
                pointerDown = true;
                break;
        }
        return;
    }
    // The first call only sets the finger down; movement starts with the next one.
    if (!pointerDown) {
        pointer = GripPoint();
        engine::Input::Queue(engine::Input::EventKind::Down, pointer);
        pointerDown = true;
        return;
    }
    const float width = static_cast<float>(engine::Screen::Width());
    const float next = pointer.x + pointerDeltaX;
    // The finger stays in the middle 80% of the width. On a 1000-pixel screen, a move from 890 to
    // 910 is dropped and a regrip brings the finger back to 500.
    if (next < width * 0.1f || next > width * 0.9f) {
        regripFrames = kRegripFrames;
        // Runs the hold step in this same frame; it recurses only once, because regripFrames is
        // now above zero.
        Steer(0.0f);
        return;
    }
    pointer.x = next;
    engine::Input::Queue(engine::Input::EventKind::Move, pointer);
}

}  // namespace Orvanta
