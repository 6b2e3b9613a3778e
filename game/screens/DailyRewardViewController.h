#pragma once
// The daily reward screen, opened from the home screen's reward button: one item per day of the
// cycle with the claimed days marked, the count-down to the next reward or the claim button,
// the coins of the reward that is due, the coin total, and a free-coins button paid out
// through a rewarded advertisement.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Template.h"
#include "game/screens/BaseViewController.h"

namespace engine {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace Orvanta {

class DailyRewardItemController;

class DailyRewardViewController : public BaseViewController {
public:
    // Designer-set pointers: parts of this object's own hierarchy, made by its template
    // (game/scenes) and freed with the object; this component only points at them.
    engine::CanvasGroup* canvasGroup = nullptr;                   // the whole view
    engine::RectTransform* dailyrewardItemsPanelTrans = nullptr;  // holds the day items
    engine::RectTransform* countingPanelTrans = nullptr;          // the count-down panel
    engine::RectTransform* claimButtonTrans = nullptr;
    engine::Button* freeCoinsButton = nullptr;
    engine::Text* totalCoinsText = nullptr;
    engine::Text* rewardCoinText = nullptr;                 // the coins of the reward that is due
    engine::Text* nextRewardTimeText = nullptr;             // time left until the next reward
    engine::TemplateRef dailyRewardItemControllerTemplate;  // one day item
    // The day items' grid inside their panel: columns, and the distance between two items'
    // centres in canvas units.
    int itemColumns = 3;
    glm::vec2 itemSpacing{300.0f, 300.0f};
    // The buttons a bot presses, so it can find where they are on the screen.
    engine::RectTransform* closeButtonTrans = nullptr;
    engine::RectTransform* freeCoinsButtonTrans = nullptr;

    /// The day items made so far, in cycle order (made on the first show only).
    const std::vector<DailyRewardItemController*>& Items() const {
        return listDailyRewardItemController;
    }

    /// Fades in, makes the day items on the first show, marks the claimed days, shows the due
    /// reward and enables free coins when an advertisement is ready.
    void OnShow() override;
    /// Transparent and hidden.
    void OnClose() override;
    /// The count-down or the claim button, and the coin total, every frame.
    void Update() override;
    /// The countdown as the screen shows it: hours, minutes and seconds of two digits each,
    /// 11106 → "03:05:06" (hours past 99 take more digits).
    static std::string CountdownText(int32_t seconds);

    /// Refreshes the claimed mark of every day item.
    void UpdateClaimedPanelOfAllItems();

    /// Claims the due reward: its coins counted into the total, the claim recorded.
    void OnClickClaimButton();
    /// Shows a rewarded advertisement for free coins; the button is spent until the next show.
    void OnClickFreeCoinsButton();
    /// Back to the home screen.
    void OnClickCloseButton();

private:
    void CreateItems();

    std::vector<DailyRewardItemController*> listDailyRewardItemController;
};

}  // namespace Orvanta
