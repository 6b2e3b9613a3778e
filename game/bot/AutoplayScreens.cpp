/*
 * Finds the buttons of the home and end-of-level screens through the view manager and presses them
 * with queued pointer events. WorkEndScreen advances a small state machine by at most one step per
 * call, from settling through claiming and counting to done, and Tap gives it a press that spans
 * two calls. The static lookups keep no state. Reset has to run before another end screen is
 * worked, because the done step otherwise stays.
 */
#include "game/bot/AutoplayScreens.h"

#include "engine/platform/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ServicesManager.h"
#include "game/core/Utilities.h"
#include "game/economy/CoinManager.h"
#include "game/screens/EndGameViewController.h"
#include "game/screens/HomeViewController.h"
#include "game/screens/ViewManager.h"

namespace Orvanta {

namespace {

// A player waits for an animation to finish before pressing what it brings in.
constexpr float kSettled = 0.99f;

bool Shown(const engine::RectTransform* element) {
    return element && element->Object().ActiveInHierarchy();
}

const EndGameViewController* EndScreenView() {
    const ViewManager* views = ViewManager::Instance();
    const EndGameViewController* view = views ? views->EndGameViewController() : nullptr;
    return view && view->Object().ActiveInHierarchy() ? view : nullptr;
}

const CoinManager* Coins() {
    return ServicesManager::Get<CoinManager>();
}

}  // namespace

const engine::RectTransform* AutoplayScreens::ReadyPlayButton() {
    const ViewManager* views = ViewManager::Instance();
    const HomeViewController* home = views ? views->HomeViewController() : nullptr;
    if (!home || !home->Object().ActiveInHierarchy() || !Shown(home->playButtonTrans) ||
        home->playButtonTrans->Scale().x < kSettled) {
        return nullptr;
    }
    return home->playButtonTrans;
}

const engine::RectTransform* AutoplayScreens::LeadOnButton() {
    const EndGameViewController* view = EndScreenView();
    if (!view) {
        return nullptr;
    }
    return Shown(view->nextLevelButtonTrans) ? view->nextLevelButtonTrans
                                             : view->replayLevelButtonTrans;
}

const engine::RectTransform* AutoplayScreens::HomeButton() {
    const EndGameViewController* view = EndScreenView();
    return view && Shown(view->homeButtonTrans) ? view->homeButtonTrans : nullptr;
}

void AutoplayScreens::Reset() {
    step = Step::Settle;
    claimed = false;
    banked = 0;
    countFrames = 0;
    tapDown = false;
}

// Two calls make one press: the first queues the down event, the second the up event. Both should
// aim at the same spot, since the release uses the position given to its own call.
void AutoplayScreens::Tap(glm::vec2 at) {
    engine::Input::Queue(tapDown ? engine::Input::EventKind::Up : engine::Input::EventKind::Down,
                         at);
    tapDown = !tapDown;
}

void AutoplayScreens::Tap(const engine::RectTransform& element) {
    Tap(element.ScreenRect().Center());
}

AutoplayScreens::EndScreen AutoplayScreens::WorkEndScreen() {
    const EndGameViewController* view = EndScreenView();
    const CoinManager* coins = Coins();
    if (!view || !coins) {
        return EndScreen::NotShown;
    }
    switch (step) {
        case Step::Settle: {
            if (view->mainCanvasGroup->Alpha() < kSettled ||
                view->mainButtonsPanelTrans->Scale().x < kSettled) {
                break;
            }
            // An inactive coin panel skips Claim and Count, so claimed stays false and the banked
            // amount is 0.
            const bool coinPanel = view->collectedCoinsCanvasGroup->Object().ActiveInHierarchy();
            if (!coinPanel) {
                step = Step::Done;  // nothing was collected: nothing to claim
                break;
            }
            if (view->collectedCoinsCanvasGroup->Alpha() >= kSettled) {
                step = Step::Claim;
            }
            break;
        }
        case Step::Claim:
            // Both sums are taken once, on the down frame, before the release can start the claim.
            // With 200 saved and 35 collected, expected is 235.
            if (!tapDown) {
                totalBefore = coins->TotalCoins();
                expected = Utilities::SaturatingAdd(totalBefore, coins->CollectedCoins());
            }
            Tap(*view->claimButtonTrans);
            // False here means the second call has just queued the release, so the step moves on
            // with the finger up.
            if (!tapDown) {
                claimed = true;
                step = Step::Count;
            }
            break;
        case Step::Count:
            // The total counts up after a short wait; it is read once it has arrived.
            if (coins->TotalCoins() == expected || ++countFrames > kCountFrames) {
                step = Step::Done;
            }
            break;
        case Step::Done:
            break;
    }
    if (step != Step::Done) {
        return EndScreen::Working;
    }
    // Measured from the live total, so it reports what has arrived even when the wait ran out.
    banked = claimed ? coins->TotalCoins() - totalBefore : 0;
    return EndScreen::Banked;
}

}  // namespace Orvanta
