#pragma once
// The home view: the level and coin total at the top, the game's title and the play button,
// the buttons to the characters, the daily reward and the leaderboard, and a settings button
// that fans out the sound, music, share and rate buttons.

#include <cstdint>

#include "game/screens/BaseViewController.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace Orvanta {

class HomeViewController : public BaseViewController {
public:
    // Where the elements rest when shown and when hidden (anchored coordinates).
    static constexpr float kTopPanelHiddenY = 200.0f;
    static constexpr float kBottomPanelHiddenY = -500.0f;
    static constexpr float kFanRightHiddenX = 200.0f;  // share and rate slide out to the right
    static constexpr float kFanLeftHiddenX = -200.0f;  // sound and music slide out to the left
    static constexpr float kFanStagger = 0.08f;        // seconds between the fan's rows

    // Designer-set pointers: parts of this object's own hierarchy, made by its template
    // (game/scenes) and freed with the object; this component only points at them.
    engine::RectTransform* topPanelTrans = nullptr;
    engine::RectTransform* bottomPanelTrans = nullptr;
    engine::RectTransform* gameNameTrans = nullptr;
    engine::RectTransform* playButtonTrans = nullptr;
    engine::RectTransform* shareButtonTrans = nullptr;
    engine::RectTransform* soundButtonsTrans = nullptr;
    engine::RectTransform* musicButtonsTrans = nullptr;
    engine::RectTransform* rateAppButtonTrans = nullptr;
    engine::RectTransform* soundOnButtonTrans = nullptr;
    engine::RectTransform* soundOffButtonTrans = nullptr;
    engine::RectTransform* musicOnButtonTrans = nullptr;
    engine::RectTransform* musicOffButtonTrans = nullptr;
    engine::RectTransform* warningSignTrans = nullptr;
    engine::Text* currentLevelText = nullptr;
    engine::Text* totalCoinsText = nullptr;
    // Optional: the buttons to screens that may not be in the game yet; each is shown only
    // while the view manager has its screen, so a press never leads to an empty screen.
    engine::RectTransform* rewardButtonTrans = nullptr;
    engine::RectTransform* leaderboardButtonTrans = nullptr;
    engine::RectTransform* characterButtonTrans = nullptr;
    engine::RectTransform* settingButtonTrans = nullptr;
    // Optional: the short "Thank you" that answers the rate button.
    engine::CanvasGroup* thankYouToast = nullptr;

    /// Seconds the thank-you stays up after a rating.
    static constexpr float kToastSeconds = 1.6f;

    /// 1 while the fan is closed, -1 while it is open.
    int32_t SettingButtonTurn() const { return settingButtonTurn; }

    /// Which of the screens the gift and leaderboard buttons lead to exist (the view manager
    /// says so once it made its views); a button to a missing screen is hidden.
    void SetLinkedScreens(bool dailyReward, bool leaderboard) {
        hasDailyRewardScreen = dailyReward;
        hasLeaderboardScreen = leaderboard;
    }

    /// Slides the panels in, grows the title and play button, and fills the level, the
    /// switches and the warning sign.
    void OnShow() override;
    /// Everything at its hidden place; the fan closed; hidden.
    void OnClose() override;
    /// The coin total, every frame.
    void Update() override;

    void OnClickPlayButton();
    void OnClickRewardButton();
    void OnClickCharacterButton();
    void OnClickSettingButton();
    void OnClickShareButton();
    void OnClickSoundButton();
    void OnClickMusicButton();
    void OnClickLeaderboardButton();
    void OnClickRateAppButton();
    void OnClickRemoveAdsButton();

private:
    engine::Routine CRHandleSettingButtons();
    engine::Routine CRShowThankYou();
    void ShowSwitches();

    int32_t settingButtonTurn = 1;
    bool hasDailyRewardScreen = false;
    bool hasLeaderboardScreen = false;
    uint32_t toastShows = 0;
};

}  // namespace Orvanta
