/*
 * Runs the leaderboard visit as a state machine that Work() moves on by at most one step per call.
 * Each call looks the view up afresh, queues at most half a tap or the text, and holds its step
 * until the screen shows what that step needs. Record() stores the outcome and turns the machine
 * towards closing; the visit ends when the view is found gone in that last step.
 */
#include "game/bot/AutoplayLeaderboard.h"

#include "engine/platform/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "game/bot/AutoplayScreens.h"
#include "game/screens/HomeViewController.h"
#include "game/screens/LeaderboardViewController.h"
#include "game/screens/ViewManager.h"

namespace Orvanta {

namespace {

// The board answers over the network, in real time, however fast the frames run; a board
// that never answers (the client gives up after 10 s) does not hold the run up for good.
constexpr std::chrono::seconds kLongestWait{30};

const LeaderboardViewController* ShownBoard() {
    const ViewManager* views = ViewManager::Instance();
    const auto* board =
        views ? views->View<LeaderboardViewController>(ViewType::LEADERBOARD_VIEW) : nullptr;
    return board && board->Object().ActiveInHierarchy() ? board : nullptr;
}

bool Shown(const engine::RectTransform* element) {
    return element && element->Object().ActiveInHierarchy();
}

}  // namespace

// Null when the view is down or has no child of that name; the tap in Work() then does nothing and
// the same step is tried again next frame.
const engine::RectTransform* AutoplayLeaderboard::ViewElement(const char* name) {
    const LeaderboardViewController* board = ShownBoard();
    const engine::SceneObject* found = board ? board->Object().FindChild(name) : nullptr;
    return found ? found->GetComponent<engine::RectTransform>() : nullptr;
}

void AutoplayLeaderboard::Record(const char* panel, int rank, int entries) {
    outcome = LeaderboardOutcome{panel, rank, entries};
    step = Step::Close;
}

bool AutoplayLeaderboard::Work(AutoplayScreens& screens) {
    const LeaderboardViewController* board = ShownBoard();
    // A tap takes two calls, press then release. The step moves on only when TapHalfway() is false
    // after the call, so the next step does not begin in the middle of a tap.
    const auto tap = [&screens](const engine::RectTransform* element, Step next, Step& step) {
        if (element) {
            screens.Tap(*element);
            if (!screens.TapHalfway()) {
                step = next;
            }
        }
    };
    switch (step) {
        case Step::OpenBoard: {
            if (board) {
                // A player waits for the view to come in before reading it.
                if (board->canvasGroup->Alpha() < 0.99f) {
                    break;
                }
                waitingSince = std::chrono::steady_clock::now();
                // Without the name form there is nothing to type, so the wait for an answer is
                // timed from here.
                step = Shown(board->setUsernamePanelTrans) ? Step::FocusField : Step::Answer;
                break;
            }
            // The play button is not pressed here. Its being ready shows that the home screen has
            // come in, and proves that the manager and the home view exist, which the next lines
            // use unchecked.
            if (AutoplayScreens::ReadyPlayButton()) {
                const HomeViewController* home = ViewManager::Instance()->HomeViewController();
                screens.Tap(*home->leaderboardButtonTrans);
            }
            break;
        }
        case Step::FocusField:
            tap(ViewElement("UsernameInputField"), Step::TypeName, step);
            break;
        case Step::TypeName:
            engine::TextInput::QueueText(playerName);
            step = Step::Confirm;
            break;
        case Step::Confirm:
            tap(ViewElement("ConfirmButton"), Step::Answer, step);
            // Set again on each frame of this step, so the longest wait counts from the end of the
            // confirm tap and not from the opening of the view.
            waitingSince = std::chrono::steady_clock::now();
            break;
        case Step::Answer: {
            if (!board) {
                break;
            }
            // The clock is looked at last, so an answer that is on screen after more than 30 s
            // still counts as one.
            if (Shown(board->leaderboardPanelTrans) && board->ListFilled()) {
                Record("list", board->LocalRank(), board->ListedEntries());
            } else if (Shown(board->servicesUnavailablePanelTrans)) {
                Record("unavailable", 0, 0);
            } else if (Shown(board->setUsernamePanelTrans) &&
                       board->usernameErrorText->Object().ActiveSelf()) {
                Record("form", 0, 0);
            } else if (std::chrono::steady_clock::now() - waitingSince > kLongestWait) {
                engine::Log::Warning("autoplay: the leaderboard did not answer; going on");
                Record(Shown(board->leaderboardPanelTrans) ? "list" : "form", board->LocalRank(),
                       board->ListedEntries());
            }
            break;
        }
        case Step::Close:
            if (board) {
                // The step after the tap is Close again, so presses and releases alternate until
                // the view is gone.
                tap(ViewElement("CloseButton"), Step::Close, step);
                break;
            }
            visiting = false;
            done = true;
            return false;
    }
    return true;
}

}  // namespace Orvanta
