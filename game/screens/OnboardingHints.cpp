/*
 * Decides on every frame of a run whether the ghost finger moves and whether a call-out is up. The
 * bit mask `seen` ties the parts together: OnEnable loads it from the saved record, the first drag
 * and each new call-out add their bit to it and to the record, and the searches skip what it
 * holds. One call-out is up at a time: while calloutHint is not 0, Update only ages and places it,
 * and looks for a new kind on a later frame.
 */
#include "game/screens/OnboardingHints.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/level/run/BoosterController.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/run/TrapController.h"
#include "game/level/run/obstacles/ObstacleController.h"
#include "game/save/PlayerData.h"
#include "game/save/PlayerDataHandler.h"

namespace Orvanta {

namespace {

constexpr float kCalloutLift = 0.4f;   // world units above the thing where the pointer points
constexpr int32_t kSamplePoints = 12;  // points the call-out reckons with when the player has few

// The run is on and the figure bounces on the track (not in the tank, not dying).
bool Running(const PlayerController*& player) {
    // The out pointer is filled in even when the answer is false, so a caller may hold a player
    // while the run is not on, or nullptr when there is none.
    player = PlayerController::Instance();
    const IngameManager* ingame = IngameManager::Instance();
    return player && ingame && ingame->IngameState() == IngameState::Ingame_Playing &&
           player->PlayerState() == PlayerState::Player_Living &&
           player->GetTransform().Parent() == nullptr;
}

bool Ahead(const engine::Component& thing, float playerZ) {
    if (!thing.Object().ActiveInHierarchy()) {
        return false;
    }
    const float z = thing.GetTransform().Position().z;
    // Both ends are exclusive: with the figure at z = 100, a thing counts between 101 and 125. The
    // gap of one unit leaves out what the figure is already upon.
    return z > playerZ + 1.0f && z < playerZ + OnboardingHints::kViewAhead;
}

int32_t ObstacleHint(ObstacleType type) {
    switch (type) {
        case ObstacleType::SPIKE_OBSTACLE:
            return Onboarding::Spike;
        case ObstacleType::FIRE_OBSTACLE:
            return Onboarding::Fire;
        case ObstacleType::ICE_OBSTACLE:
            return Onboarding::Ice;
        case ObstacleType::SAW_OBSTACLE:
            return Onboarding::Saw;
    }
    return 0;
}

// Takes digits off the end: 125 gives 5, 52, 521. Trailing zeros vanish, so 120 becomes 21, and
// zero or a negative number gives 0.
int32_t Reversed(int32_t n) {
    int32_t r = 0;
    for (; n > 0; n /= 10) {
        r = r * 10 + n % 10;
    }
    return r;
}

// "×2  5 → 10" into `out`, without the heap: the call-out may come up mid-level.
std::string_view TileSum(char (&out)[48], std::string_view sign, int32_t factor, int32_t points,
                         int32_t result) {
    // The returned view points into `out`, so the caller's buffer must outlive it. Text that does
    // not fit is dropped at the end of the buffer. A factor of 0 leaves the number after the sign
    // out, as the Reverse tile needs.
    char* p = out;
    char* const end = out + sizeof out;
    const auto put = [&p, end](std::string_view text) {
        for (const char c : text) {
            if (p < end) {
                *p++ = c;
            }
        }
    };
    const auto number = [&p, end](int32_t value) { p = std::to_chars(p, end, value).ptr; };
    put(sign);
    if (factor > 0) {
        number(factor);
    }
    put("  ");
    number(points);
    put(" \u2192 ");
    number(result);
    return {out, static_cast<std::size_t>(p - out)};
}

}  // namespace

bool OnboardingHints::GhostFingerShown() const {
    return ghostFingerTrans && ghostFingerTrans->Object().ActiveSelf();
}

void OnboardingHints::OnEnable() {
    // Without a saved record (a scene made for a test) there is nowhere to keep a hint shown.
    seen = Onboarding::All;
    if (PlayerDataHandler::HasData()) {
        seen = 0;
        // Walks the single-bit hints below ShotCard one at a time. ShotCard is then set without
        // asking the record, so that hint cannot hold up the all-seen test in Update.
        for (int32_t bit = 1; bit < Onboarding::ShotCard; bit <<= 1) {
            if (PlayerDataHandler::IsOnboardingSeen(bit)) {
                seen |= bit;
            }
        }
        seen |= Onboarding::ShotCard;  // the upgrade panel's own hint
    }
    if (ghostFingerTrans) {
        ghostFingerTrans->Object().SetActive(false);
    }
    if (calloutTrans) {
        calloutTrans->Object().SetActive(false);
    }
    // A call-out that was up when the HUD went away is dropped and not resumed, and its pointer to
    // the thing goes with it.
    calloutHint = 0;
    calloutThing = nullptr;
    pressing = false;
}

void OnboardingHints::Update() {
    const PlayerController* player = nullptr;
    const bool running = Running(player);
    const float dt = engine::Time::DeltaTime();
    if (running) {
        WatchForFirstDrag();
    }
    // The player is only dereferenced once `running` is true, which guarantees that it is not
    // null. The finger shows for a player who has not steered yet, and also for one who has while
    // the figure waits for a touch.
    StepGhostFinger(running && ((seen & Onboarding::Steer) == 0 || player->WaitingForFirstTouch()),
                    dt);

    if (calloutHint != 0) {
        calloutLeft -= dt;
        // The call-out ends early when its thing is switched off or the figure has passed it.
        // Position is therefore read only from a thing that is still active.
        const bool gone =
            !calloutThing->Object().ActiveInHierarchy() ||
            (player && calloutThing->Position().z < player->GetTransform().Position().z);
        if (calloutLeft <= 0.0f || gone || !running) {
            calloutHint = 0;
            calloutThing = nullptr;
            calloutTrans->Object().SetActive(false);
        } else {
            PlaceCallout();
        }
        return;
    }
    // ShowCallout uses calloutTrans without a null test and relies on this check.
    if (!running || !calloutTrans || (seen & Onboarding::All) == Onboarding::All) {
        return;
    }
    const engine::Transform* thing = nullptr;
    if (const int32_t hint = FindNewKind(thing)) {
        ShowCallout(hint, *thing);
    }
}

void OnboardingHints::WatchForFirstDrag() {
    if ((seen & Onboarding::Steer) != 0) {
        return;
    }
    const glm::vec2 at = engine::Input::PointerPosition();
    if (engine::Input::PointerDown()) {
        // A press counts only if nothing in the UI is selected as it begins, so dragging from a
        // button does not pass for steering. The flag holds for the whole press.
        pressing = engine::EventSystem::CurrentSelected() == nullptr;
        pressedAt = at;
    } else if (!engine::Input::PointerHeld()) {
        pressing = false;
    } else if (pressing && std::abs(at.x - pressedAt.x) >= kDragPixels) {
        seen |= Onboarding::Steer;
        PlayerDataHandler::UpdateOnboardingSeen(Onboarding::Steer);
    }
}

void OnboardingHints::StepGhostFinger(bool shown, float dt) {
    if (!ghostFingerTrans) {
        return;
    }
    if (ghostFingerTrans->Object().ActiveSelf() != shown) {
        ghostFingerTrans->Object().SetActive(shown);
        // A finger that has just appeared starts its sweep from the middle.
        ghostPhase = 0.0f;
    }
    if (!shown) {
        return;
    }
    ghostPhase += dt;
    // A sine over 1.6 s: the finger is at +240 after 0.4 s, back in the middle at 0.8 s and at
    // -240 after 1.2 s. Its height stays as laid out.
    const float turn = 2.0f * std::numbers::pi_v<float> * ghostPhase / kGhostPeriod;
    const glm::vec2 at = ghostFingerTrans->AnchoredPosition();
    ghostFingerTrans->SetAnchoredPosition({std::sin(turn) * kGhostReach, at.y});
}

// Looks through boosters, then traps, then obstacles, and takes the first match in list order, not
// the nearest: a new booster at the edge of view goes before a closer new trap. `thing` is left
// alone when nothing is found.
int32_t OnboardingHints::FindNewKind(const engine::Transform*& thing) const {
    const PoolManager* pool = PoolManager::Instance();
    const PlayerController* player = PlayerController::Instance();
    if (!pool || !player) {
        return 0;
    }
    const float z = player->GetTransform().Position().z;
    for (const BoosterController* booster : pool->Boosters().List()) {
        if ((seen & Onboarding::Multiplier) == 0 && Ahead(*booster, z)) {
            thing = &booster->GetTransform();
            return Onboarding::Multiplier;
        }
    }
    for (const TrapController* trap : pool->Traps().List()) {
        // Every trap type but REVERSE_POINT shares the one Divider hint.
        const int32_t hint =
            trap->TrapType() == TrapType::REVERSE_POINT ? Onboarding::Reverse : Onboarding::Divider;
        if ((seen & hint) == 0 && Ahead(*trap, z)) {
            thing = &trap->GetTransform();
            return hint;
        }
    }
    for (const ObstacleController* obstacle : pool->Obstacles().List()) {
        const int32_t hint = ObstacleHint(obstacle->ObstacleType());
        if ((seen & hint) == 0 && Ahead(*obstacle, z)) {
            thing = &obstacle->GetTransform();
            return hint;
        }
    }
    return 0;
}

void OnboardingHints::ShowCallout(int32_t hint, const engine::Transform& thing) {
    calloutHint = hint;
    calloutThing = &thing;
    calloutLeft = kCalloutSeconds;
    // Marked as seen when it appears, not when it ends, so a call-out cut short does not come
    // back.
    seen |= hint;
    PlayerDataHandler::UpdateOnboardingSeen(hint);

    // The sum with the player's own points, or with a few when there are hardly any to show.
    const PlayerController* player = PlayerController::Instance();
    const int32_t own = player ? player->CurrentPoint() : 0;
    // Points from 2 to 99999 are shown as they are, others become 12. The upper limit keeps the
    // sum short and its reversal within range.
    const int32_t points = own >= 2 && own < 100000 ? own : kSamplePoints;
    char buffer[48];
    std::string_view sum;
    if (hint == Onboarding::Multiplier) {
        const BoosterController* booster = thing.Object().GetComponent<BoosterController>();
        // The enum value plus 2 is the factor, so value 0 means ×2 and value 1 means ×3; the traps
        // below follow the same rule.
        const int32_t factor = booster ? static_cast<int32_t>(booster->BoosterType()) + 2 : 2;
        sum = TileSum(buffer, "\u00D7", factor, points, points * factor);
    } else if (hint == Onboarding::Divider) {
        const TrapController* trap = thing.Object().GetComponent<TrapController>();
        const int32_t factor = trap ? static_cast<int32_t>(trap->TrapType()) + 2 : 2;
        // Adding half the factor rounds to the nearest whole number: 7 ÷ 2 gives (7 + 1) / 2 = 4,
        // and 10 ÷ 3 gives (10 + 1) / 3 = 3.
        sum = TileSum(buffer, "\u00F7", factor, points, (points + factor / 2) / factor);
    } else if (hint == Onboarding::Reverse) {
        // A number that reads the same backwards, such as 22, or has one digit would show no
        // change, so 12 → 21 stands in for it.
        const int32_t shown = points >= 10 && Reversed(points) != points ? points : kSamplePoints;
        sum = TileSum(buffer, "\u21C4", 0, shown, Reversed(shown));
    }
    // Each tile branch writes some text, so an empty sum means an obstacle, which gets the warning
    // instead.
    const bool obstacle = sum.empty();
    if (calloutText) {
        calloutText->Object().SetActive(!obstacle);
        calloutText->SetText(sum);
    }
    if (calloutWarning) {
        calloutWarning->Object().SetActive(obstacle);
    }
    calloutTrans->Object().SetActive(true);
    PlaceCallout();
}

void OnboardingHints::PlaceCallout() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera || !area || !calloutThing) {
        return;
    }
    const glm::vec3 screen =
        camera->WorldToScreenPoint(calloutThing->Position() + glm::vec3(0.0f, kCalloutLift, 0.0f));
    const engine::UiFrame frame = engine::RectTransform::FrameOf(area->Object());
    // Takes the screen point back into the area's own units; the third component of 1 makes the
    // matrix's translation apply.
    const glm::vec3 local = glm::inverse(frame.toScreen) * glm::vec3(screen.x, screen.y, 1.0f);
    // Anchored to the area's lower-left corner; kept on screen with room for the bubble.
    const glm::vec2 size = calloutTrans->SizeDelta();
    const glm::vec2 at = glm::vec2(local) - frame.rect.min;
    const glm::vec2 room = frame.rect.size;
    // Leaves half the bubble's width on either side of the pointer's tip and its full height
    // above: a bubble 200 wide in an area of 1000 keeps x between 100 and 900. The area must be at
    // least as large as the bubble, since std::clamp needs its lower bound not to exceed the
    // upper.
    calloutTrans->SetAnchoredPosition({std::clamp(at.x, size.x * 0.5f, room.x - size.x * 0.5f),
                                       std::clamp(at.y, 0.0f, room.y - size.y)});
}

}  // namespace Orvanta
