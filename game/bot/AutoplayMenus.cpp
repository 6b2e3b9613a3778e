/*
 * Queues pointer events for the daily reward and character screens, one step per frame. Work looks
 * at which screen is up and hands over to its handler, or taps the reward button from home. Both
 * handlers share one finger: Tap needs two calls, a press and then a release, and tapDown carries
 * the half-done tap from one frame to the next, so a handler finishes it before it starts anything
 * else. The carousel also drags, with StepSwipe playing a planned swipe over several frames.
 * Claims and unlocks are recorded when the release is queued.
 */
#include "game/bot/AutoplayMenus.h"

#include <utility>

#include "engine/platform/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ServicesManager.h"
#include "game/core/Utilities.h"
#include "game/economy/CharacterContainer.h"
#include "game/economy/CharacterInforController.h"
#include "game/economy/CharacterManager.h"
#include "game/economy/CoinManager.h"
#include "game/economy/DailyRewardManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/screens/CharacterViewController.h"
#include "game/screens/DailyRewardViewController.h"
#include "game/screens/EndGameViewController.h"
#include "game/screens/HomeViewController.h"
#include "game/screens/ViewManager.h"

namespace Orvanta {

namespace {

constexpr float kSettled = 0.99f;    // a player waits for a screen to finish coming in
constexpr int kCountFrames = 90;     // frames to let a claim's count-up arrive
constexpr int kSwipeMoves = 12;      // finger moves of one swipe
constexpr float kSwipeShare = 0.7f;  // of the play area's width: past half a figure's spacing
// One press, twelve moves and one release make 14 frames, numbered 0 to 13.
constexpr int kSwipeFrames = kSwipeMoves + 2;

// A null element counts as inactive, so callers can pass a view's pointer unchecked.
bool Active(const engine::RectTransform* element) {
    return element && element->Object().ActiveInHierarchy();
}

const ViewManager* Views() {
    return ViewManager::Instance();
}

const CoinManager* Coins() {
    return ServicesManager::Get<CoinManager>();
}

// The cheapest locked figure the wallet pays; the earlier one of two at the same price.
const CharacterInforController* CheapestAffordable(
    const std::vector<CharacterInforController*>& figures) {
    const CoinManager* coins = Coins();
    if (!coins) {
        return nullptr;
    }
    const CharacterInforController* best = nullptr;
    for (const CharacterInforController* figure : figures) {
        // A price equal to the wallet still qualifies. With 500 coins and locked figures at 700,
        // 400 and 300, the 700 is passed over, 400 becomes best, then 300 replaces it.
        if (!figure->IsUnlocked() && figure->CharacterPrice() <= coins->TotalCoinsAfterCounts() &&
            (!best || figure->CharacterPrice() < best->CharacterPrice())) {
            best = figure;
        }
    }
    return best;
}

}  // namespace

// Applies the same choice as the carousel, so the trip to the character screen is made only when
// there is something to buy. Without a roster or a coin manager the answer is false.
bool AutoplayMenus::CanAffordALockedFigure() {
    const CharacterContainer* roster = ServicesManager::Get<CharacterContainer>();
    return roster && CheapestAffordable(roster->CharacterInforControllers()) != nullptr;
}

const engine::RectTransform* AutoplayMenus::CharacterButton() {
    const EndGameViewController* view = Views() ? Views()->EndGameViewController() : nullptr;
    return view && view->Object().ActiveInHierarchy() && Active(view->characterButtonTrans)
               ? view->characterButtonTrans
               : nullptr;
}

// The first call presses at the element's centre, the second releases at that stored point. The
// release ignores where the element is by then, so a button that moves or scales under the finger
// does not turn the tap into a drag.
void AutoplayMenus::Tap(const engine::RectTransform& element) {
    if (!tapDown) {
        tapAt = element.ScreenRect().Center();
    }
    engine::Input::Queue(tapDown ? engine::Input::EventKind::Up : engine::Input::EventKind::Down,
                         tapAt);
    tapDown = !tapDown;
}

bool AutoplayMenus::Work() {
    const ViewManager* views = Views();
    if (!views) {
        return false;
    }
    if (const CharacterViewController* screen = views->CharacterViewController();
        screen && screen->Object().ActiveInHierarchy()) {
        WorkCarousel();
        return true;
    }
    // Away from the character screen its choice is forgotten, so the next stay picks a target from
    // the wallet as it is then.
    target = nullptr;
    targetChosen = false;
    leaving = false;
    if (const DailyRewardViewController* screen = views->DailyRewardViewController();
        screen && screen->Object().ActiveInHierarchy()) {
        WorkDailyReward();
        return true;
    }
    const HomeViewController* home = views->HomeViewController();
    if (!home || !home->Object().ActiveInHierarchy() || !Active(home->rewardButtonTrans) ||
        home->playButtonTrans->Scale().x < kSettled) {
        // With home hidden or still coming in, no new tap starts, but a press not yet released
        // keeps the finger reserved.
        return tapDown;
    }
    if (!rewardLookedAt && Active(home->warningSignTrans)) {
        Tap(*home->rewardButtonTrans);
        // Becomes true only on the release; after the press alone the next frame must come back
        // here to finish the tap.
        rewardLookedAt = !tapDown;
        claimed = false;
        return true;
    }
    return tapDown;
}

void AutoplayMenus::WorkDailyReward() {
    const DailyRewardViewController& screen = *Views()->DailyRewardViewController();
    // The fade holds back new taps only; one already begun is completed whatever the alpha.
    if (screen.canvasGroup->Alpha() < kSettled && !tapDown) {
        return;
    }
    const CoinManager* coins = Coins();
    if (!claimed && Active(screen.claimButtonTrans)) {
        // Day, amount and expected total are read at the press, before the claim can change them.
        // Index 0 is reported as day 1, and 120 coins with a reward of 50 gives an expected total
        // of 170.
        if (!tapDown) {
            const DailyRewardManager* schedule = ServicesManager::Get<DailyRewardManager>();
            const int32_t amount = schedule ? schedule->GetCoinAmountOfCurrentDailyReward() : 0;
            pendingClaim = {Utilities::SaturatingAdd(PlayerDataHandler::GetCurrentRewardIndex(), 1),
                            amount};
            expectedTotal =
                Utilities::SaturatingAdd(coins ? coins->TotalCoinsAfterCounts() : 0, amount);
            countFrames = 0;
        }
        Tap(*screen.claimButtonTrans);
        if (!tapDown) {
            claimed = true;
            dailyClaims.push_back(pendingClaim);
        }
        return;
    }
    // The claim is read once it has counted into the total, then the screen is closed.
    if (claimed && coins && coins->TotalCoins() != expectedTotal && ++countFrames < kCountFrames) {
        // The wait is bounded: if the total never matches, the 90th check falls through and the
        // screen is closed anyway.
        return;
    }
    Tap(*screen.closeButtonTrans);
}

void AutoplayMenus::WorkCarousel() {
    const CharacterViewController& screen = *Views()->CharacterViewController();
    if (tapDown) {
        Tap(*pressing);
        // Only an unlock press fills pendingUnlock, so releasing the select or close button
        // records nothing.
        if (!pendingUnlock.empty()) {
            unlocked.push_back(std::move(pendingUnlock));
            pendingUnlock.clear();
        }
        return;
    }
    if (StepSwipe() || leaving) {
        return;  // a drag under way, or the way home taken
    }
    const engine::SceneObject* row = screen.Object().GetScene().Find("CharacterManager");
    const CharacterManager* carousel = row ? row->GetComponent<CharacterManager>() : nullptr;
    const CharacterInforController* current = screen.CurrentCharacterInforController();
    // The current figure is judged only while the row is at rest; during a snap another swipe
    // could overshoot the target.
    if (!carousel || carousel->IsSnaping() || !current || screen.canvasGroup->Alpha() < kSettled) {
        return;
    }
    // Chosen once per stay. With 300 coins and figures at 100 and 150, choosing again after buying
    // the first would go on to the second instead of selecting the one just bought.
    if (!targetChosen) {
        target = CheapestAffordable(carousel->ListCharacterInforController());
        targetChosen = true;
    }
    const auto press = [this](const engine::RectTransform& element) {
        // Kept because the next frame's release passes this element to Tap again.
        pressing = &element;
        Tap(element);
    };
    if (!target) {
        leaving = true;
        press(*screen.closeButtonTrans);
        return;
    }
    // Each swipe is followed by a fresh comparison, so a distant target is reached through
    // repeated swipes.
    if (current != target) {
        Swipe(target->SequenceNumber() > current->SequenceNumber());
        StepSwipe();
        return;
    }
    if (!current->IsUnlocked()) {
        if (!screen.unlockButton->IsInteractable()) {
            // targetChosen stays true, so the next frame takes the close branch rather than
            // picking the same figure again.
            target = nullptr;  // the screen says the coins do not suffice after all
            return;
        }
        pendingUnlock = current->CharacterName();
        press(engine::RectTransform::Of(screen.unlockButton->Object()));
        return;
    }
    // After the unlock, or if the target is already unlocked, it is selected; leaving then blocks
    // further presses until the screen has gone.
    leaving = true;
    press(engine::RectTransform::Of(screen.selectButton->Object()));
}

void AutoplayMenus::Swipe(bool forward) {
    swipeFrame = 0;
    swipeForward = forward;
}

bool AutoplayMenus::StepSwipe() {
    if (swipeFrame < 0) {
        return false;
    }
    // Later figures stand to the left: a drag to the right brings them to the centre.
    // The carousel measures a drag in units of the play area, so the swipe is a share of the
    // play area's width, across its middle, whatever the window around it.
    const engine::Screen::Area& area = engine::Screen::PlayArea();
    const float width = area.size.x;
    const float y = area.min.y + area.size.y * 0.5f;
    const float travel = width * kSwipeShare;
    // Centres the travel in the play area: at width 1000 from x 0, a forward swipe runs from 150
    // to 850 and a backward one from 850 to 150.
    const float start =
        area.min.x + (swipeForward ? (width - travel) * 0.5f : (width + travel) * 0.5f);
    const float step = (swipeForward ? travel : -travel) / kSwipeMoves;
    // The cap makes the release on frame 13 land where the last move ended.
    const glm::vec2 at{start + step * static_cast<float>(std::min(swipeFrame, kSwipeMoves)), y};
    if (swipeFrame == 0) {
        engine::Input::Queue(engine::Input::EventKind::Down, at);
    } else if (swipeFrame <= kSwipeMoves) {
        engine::Input::Queue(engine::Input::EventKind::Move, at);
    } else {
        engine::Input::Queue(engine::Input::EventKind::Up, at);
    }
    if (++swipeFrame >= kSwipeFrames) {
        swipeFrame = -1;
    }
    return true;
}

}  // namespace Orvanta
