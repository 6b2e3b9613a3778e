/*
 * Runs the leaderboard screen as a chain of answers that arrive later: the connection test, the
 * check that a typed name is free, then the board itself. Each showing takes a new number from
 * showCount, and the callbacks carry that number so a late answer can be told from a current one.
 * Without a saved name OnShow stops at the name form, and the confirm button carries the chain on
 * from there. Both paths end in FetchList, whose answer starts the routine that fills the rows.
 */
#include "game/screens/LeaderboardViewController.h"

#include <utility>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/core/ServicesManager.h"
#include "game/core/UserNameRule.h"
#include "game/save/PlayerDataHandler.h"
#include "game/screens/LeaderboardItemController.h"
#include "game/screens/LeaderboardScrollController.h"
#include "game/services/LeaderboardManager.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {

LeaderboardManager* Leaderboard() {
    return ServicesManager::Get<LeaderboardManager>();
}

// Cuts whitespace from both ends and keeps it inside: for "  Bob " first is 2 and the last kept
// index is 4, so 3 characters remain. Text of whitespace alone gives an empty string.
std::string Trimmed(const std::string& text) {
    constexpr const char* kWhitespace = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

}  // namespace

bool LeaderboardViewController::IsValidUsernameForm(const std::string& username) {
    return IsLeaderboardName(username);
}

// The number alone is not enough, because closing the view does not change it; the active test
// covers that case. If showing 3 is closed and the view comes up again as 4, an answer for 3 fails
// on the number instead.
bool LeaderboardViewController::Current(uint32_t show) const {
    return show == showCount && Object().ActiveSelf();
}

// At most one of the three panels is up after this; nullptr hides them all, which OnShow uses
// while the connection is being tested.
void LeaderboardViewController::ShowPanel(engine::RectTransform* panel) {
    for (engine::RectTransform* each :
         {servicesUnavailablePanelTrans, setUsernamePanelTrans, leaderboardPanelTrans}) {
        each->Object().SetActive(each == panel);
    }
}

void LeaderboardViewController::ShowError(int32_t textLine) {
    const LocalizationManager* texts = LocalizationManager::Instance();
    // Without a localization manager the label still comes up, but with no text.
    usernameErrorText->SetText(texts ? texts->GetLocalizedText(textLine) : std::string());
    usernameErrorText->Object().SetActive(true);
}

void LeaderboardViewController::OnShow() {
    // Raised before anything is asked, so answers still due from an earlier showing no longer
    // match.
    const uint32_t show = ++showCount;
    FadeInCanvasGroup(canvasGroup, 0.75f, 0.0f);
    ShowPanel(nullptr);
    if (scrollController) {
        scrollController->ResetScroll();
    }
    listedEntries = 0;
    localRank = 0;
    listFilled = false;
    LeaderboardManager* leaderboard = Leaderboard();
    if (!leaderboard) {
        ShowPanel(servicesUnavailablePanelTrans);
        return;
    }
    if (!leaderboard->IsSetUsername()) {
        ShowPanel(setUsernamePanelTrans);
        usernameErrorText->Object().SetActive(false);
        localUsernameText->SetText("");
        return;
    }
    // The rank is not known yet, so "#. " stands in front of the name until the row routine meets
    // that name and writes, say, "#3. Ann".
    localUsernameText->SetText("#. " + PlayerDataHandler::GetUserName());
    leaderboard->CheckConnectedToDreamloServices([this, show](bool connected) {
        if (!Current(show)) {
            return;
        }
        if (!connected) {
            ShowPanel(servicesUnavailablePanelTrans);
            return;
        }
        ShowPanel(leaderboardPanelTrans);
        FetchList();
    });
}

void LeaderboardViewController::OnClose() {
    // Hidden rows are the free ones for GetLeaderboardItemController, so the next showing starts
    // again with the first row made. Rows left active would be passed over and new ones made below
    // them.
    for (LeaderboardItemController* row : listLeaderboardItemController) {
        row->Object().SetActive(false);
    }
    canvasGroup->SetAlpha(0.0f);
    Object().SetActive(false);
}

void LeaderboardViewController::OnClickConfirmButton() {
    PlayButtonSound();
    usernameErrorText->Object().SetActive(false);
    if (!IsValidUsernameForm(usernameInputField->GetText())) {
        ShowError(TextLine::UsernameInvalid);
        return;
    }
    LeaderboardManager* leaderboard = Leaderboard();
    if (!leaderboard) {
        ShowPanel(servicesUnavailablePanelTrans);
        return;
    }
    // Confirming belongs to the showing already up, so the number is read here and not raised.
    const uint32_t show = showCount;
    leaderboard->CheckConnectedToDreamloServices([this, show, leaderboard](bool connected) {
        if (!Current(show)) {
            return;
        }
        if (!connected) {
            ShowPanel(servicesUnavailablePanelTrans);
            return;
        }
        const std::string name = Trimmed(usernameInputField->GetText());
        usernameInputField->SetText(name);
        // The trimmed name is captured by value, since this answer comes after the enclosing
        // callback has returned.
        leaderboard->CheckUsernameExists(name, [this, show, leaderboard, name](bool exists) {
            if (!Current(show)) {
                return;
            }
            if (exists) {
                ShowError(TextLine::UsernameExists);
                return;
            }
            usernameErrorText->Object().SetActive(false);
            ShowPanel(leaderboardPanelTrans);
            // The name that was tested is the one saved, even if the field was edited while
            // the board answered.
            PlayerDataHandler::UpdateUserName(name);
            localUsernameText->SetText("N/A. " + PlayerDataHandler::GetUserName());
            // The post is given no name of its own, so it follows the save above. The label reads
            // "N/A. " until the fetched list turns out to hold the name.
            leaderboard->SetPlayerLeaderboardData();
            FetchList();
        });
    });
}

void LeaderboardViewController::OnClickCloseButton() {
    PlayButtonSound();
    GameEvents::ViewRequested.Raise(ViewType::HOME_VIEW);
}

// The manager is used without a null test: both callers get here from an answer of a manager they
// had already found.
void LeaderboardViewController::FetchList() {
    const uint32_t show = showCount;
    Leaderboard()->GetPlayerLeaderboardData(
        [this, show](const std::vector<LeaderboardParams>& list) {
            if (Current(show)) {
                // The routine takes the list by value, so its own copy lives on across the waits
                // after this callback and its reference are gone.
                StartRoutine(CRCreateLeaderboardItems(list));
            }
        });
}

// Hands out the first row that is not active, or makes one when all are in use. The caller must
// activate the row before asking again, or it gets the same one twice. A row under an inactive
// parent also counts as free, so the rows' parent has to be showing while the list fills.
LeaderboardItemController* LeaderboardViewController::GetLeaderboardItemController() {
    for (LeaderboardItemController* row : listLeaderboardItemController) {
        if (!row->Object().ActiveInHierarchy()) {
            return row;
        }
    }
    engine::SceneObject& copy = Object().GetScene().Instantiate(
        leaderboardItemControllerTemplate, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    copy.SetActive(false);
    auto* row = copy.GetComponent<LeaderboardItemController>();
    listLeaderboardItemController.push_back(row);
    return row;
}

engine::Routine LeaderboardViewController::CRCreateLeaderboardItems(
    std::vector<LeaderboardParams> listPlayerData) {
    listedEntries = static_cast<int32_t>(listPlayerData.size());
    const std::string username = PlayerDataHandler::GetUserName();
    for (size_t i = 0; i < listPlayerData.size(); ++i) {
        LeaderboardItemController* row = GetLeaderboardItemController();
        row->GetTransform().SetParent(&contentTrans->GetTransform(), true);
        // Rows stand one under the other; the i-th free row is always the i-th row made.
        if (auto* place = row->Object().GetComponent<engine::RectTransform>()) {
            // With the default spacing of 100, the third row (i = 2) lies at y = -200.
            place->SetAnchoredPosition({0.0f, -rowSpacing * static_cast<float>(i)});
        }
        row->Object().SetActive(true);
        const auto rank = static_cast<int32_t>(i + 1);
        row->OnSetup(rank, listPlayerData[i]);
        // Should the name occur more than once, the label and localRank end with the last match.
        if (listPlayerData[i].Username() == username) {
            localUsernameText->SetText("#" + std::to_string(rank) + ". " +
                                       listPlayerData[i].Username());
            localRank = rank;
        }
        // The wait also follows the last row, so listFilled turns true one interval after it; 20
        // rows take about a second. An empty list skips the loop and counts as filled at once,
        // with localRank still 0.
        co_await engine::WaitSeconds{kRowInterval};
    }
    listFilled = true;
}

}  // namespace Orvanta
