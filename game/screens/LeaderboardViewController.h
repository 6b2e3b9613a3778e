#pragma once
// The leaderboard view. On the first visit the player picks a user name, tested for its form
// here and against the board for being free; once a name is saved the view fetches the board
// and fills one row per player, a row every 0.05 s, with the player's own rank in a label of
// its own. While the board cannot be reached it shows the services-unavailable panel. Rows are
// made once and reused in creation order, so the k-th row made always carries rank k.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Template.h"
#include "game/screens/BaseViewController.h"

namespace engine {
class CanvasGroup;
class InputField;
class Text;
}  // namespace engine

namespace Orvanta {

class LeaderboardItemController;
class LeaderboardScrollController;
class LeaderboardParams;

class LeaderboardViewController : public BaseViewController {
public:
    /// Seconds between two rows coming in.
    static constexpr float kRowInterval = 0.05f;

    // Designer-set pointers: parts of this object's own hierarchy, made by its template
    // (game/scenes) and freed with the object; this component only points at them.
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::RectTransform* servicesUnavailablePanelTrans = nullptr;
    engine::RectTransform* setUsernamePanelTrans = nullptr;
    engine::RectTransform* leaderboardPanelTrans = nullptr;
    engine::RectTransform* contentTrans = nullptr;  // the rows go under it
    engine::InputField* usernameInputField = nullptr;
    engine::Text* localUsernameText = nullptr;
    engine::Text* usernameErrorText = nullptr;
    engine::TemplateRef leaderboardItemControllerTemplate;
    float rowSpacing = 100.0f;  // canvas units from one row's top to the next one's
    LeaderboardScrollController* scrollController = nullptr;  // optional: scrolls long lists

    /// The form's test of a typed name: a letter of A-z first (a range that also holds
    /// "[", "\", "]", "^", "_" and "`"), then at least one more of those, ".", or a space.
    static bool IsValidUsernameForm(const std::string& username);

    /// Fades in and shows the form (no saved name), or tests the connection and then shows
    /// the list or the services-unavailable panel.
    void OnShow() override;
    /// Hides every row, makes the view transparent and hides it.
    void OnClose() override;

    /// Tests the typed name's form, then the board, and saves and posts a free name.
    void OnClickConfirmButton();
    /// Back to the home view.
    void OnClickCloseButton();

    /// Every row made so far, in creation order.
    const std::vector<LeaderboardItemController*>& ListLeaderboardItemController() const {
        return listLeaderboardItemController;
    }
    /// Entries of the list being shown (0 before one arrived) and the saved name's rank among
    /// them (0 while it has not been reached or is not there).
    int32_t ListedEntries() const { return listedEntries; }
    int32_t LocalRank() const { return localRank; }
    /// True once every row of the arrived list is filled.
    bool ListFilled() const { return listFilled; }

private:
    LeaderboardItemController* GetLeaderboardItemController();
    engine::Routine CRCreateLeaderboardItems(std::vector<LeaderboardParams> listPlayerData);
    void ShowPanel(engine::RectTransform* panel);
    void ShowError(int32_t textLine);
    /// Fetches the board and fills the list with it.
    void FetchList();
    /// True while an answer belongs to the current showing of the view: a view closed (or
    /// shown again) before the board answered ignores that answer.
    bool Current(uint32_t show) const;

    std::vector<LeaderboardItemController*> listLeaderboardItemController;
    uint32_t showCount = 0;
    int32_t listedEntries = 0;
    int32_t localRank = 0;
    bool listFilled = false;
};

}  // namespace Orvanta
