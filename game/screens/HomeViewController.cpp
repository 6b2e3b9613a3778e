/*
 * Animates the home view in and out and answers its buttons. OnShow starts each slide from where
 * the element stands, so it relies on OnClose having put everything at its hidden place. Labels
 * and switches are read from the saved data and the services, and the coin total is read again
 * every frame. The settings button flips settingButtonTurn, which CRHandleSettingButtons turns
 * into a staggered slide of the fan. SetLinkedScreens has to come before OnShow, or the reward and
 * leaderboard buttons stay hidden.
 */
#include "game/screens/HomeViewController.h"

#include <string>

#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CoinManager.h"
#include "game/economy/DailyRewardManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/services/AdManager.h"
#include "game/services/ShareManager.h"
#include "game/sound/SoundManager.h"

namespace Orvanta {

namespace {

// The element's anchored position with one coordinate replaced.
glm::vec2 AtX(const engine::RectTransform* element, float x) {
    return {x, element->AnchoredPosition().y};
}

// The same for y; x is kept, so the panels slide straight up or down.
glm::vec2 AtY(const engine::RectTransform* element, float y) {
    return {element->AnchoredPosition().x, y};
}

// Both buttons are set from one flag, so the pair can never show both or neither.
void ShowExactlyOne(engine::RectTransform* on, engine::RectTransform* off, bool isOff) {
    on->Object().SetActive(!isOff);
    off->Object().SetActive(isOff);
}

// Shown only while the screen the button leads to exists.
void ShowIfScreenExists(engine::RectTransform* button, bool exists) {
    if (button) {
        button->Object().SetActive(exists);
    }
}

}  // namespace

void HomeViewController::OnShow() {
    MoveRectTransform(topPanelTrans, topPanelTrans->AnchoredPosition(), AtY(topPanelTrans, 0.0f),
                      0.5f);
    MoveRectTransform(bottomPanelTrans, bottomPanelTrans->AnchoredPosition(),
                      AtY(bottomPanelTrans, 0.0f), 0.75f);
    ScaleRectTransform(gameNameTrans, {0.0f, 0.0f}, {1.0f, 1.0f}, 1.0f);
    ScaleRectTransform(playButtonTrans, {0.0f, 0.0f}, {1.0f, 1.0f}, 0.5f);
    // The fan counts as closed on every show, which matches the places OnClose gave its buttons;
    // the first press then opens it.
    settingButtonTurn = 1;
    currentLevelText->SetNumber(PlayerDataHandler::GetCurrentLevel());
    ShowSwitches();

    // A reward waits when a rewarded advertisement is ready or the daily reward is due.
    AdManager* ads = ServicesManager::Get<AdManager>();
    // A service that is not there counts as having no reward. The sign is worked out once per
    // show, not every frame.
    DailyRewardManager* schedule = ServicesManager::Get<DailyRewardManager>();
    warningSignTrans->Object().SetActive((ads && ads->IsRewardedAdReady()) ||
                                         (schedule && schedule->TimeRemainsTillNextReward() == 0));

    ShowIfScreenExists(rewardButtonTrans, hasDailyRewardScreen);
    ShowIfScreenExists(leaderboardButtonTrans, hasLeaderboardScreen);
    // Fills in the coin total at once, so the view does not open with an old number.
    Update();
}

// Jumps to the hidden places without animation, as the object is switched off at the end. These
// are the starting points of the next OnShow and of the fan's next opening.
void HomeViewController::OnClose() {
    topPanelTrans->SetAnchoredPosition(AtY(topPanelTrans, kTopPanelHiddenY));
    bottomPanelTrans->SetAnchoredPosition(AtY(bottomPanelTrans, kBottomPanelHiddenY));
    gameNameTrans->SetScale({0.0f, 0.0f, 0.0f});
    playButtonTrans->SetScale({0.0f, 0.0f, 0.0f});
    shareButtonTrans->SetAnchoredPosition(AtX(shareButtonTrans, kFanRightHiddenX));
    soundButtonsTrans->SetAnchoredPosition(AtX(soundButtonsTrans, kFanLeftHiddenX));
    musicButtonsTrans->SetAnchoredPosition(AtX(musicButtonsTrans, kFanLeftHiddenX));
    rateAppButtonTrans->SetAnchoredPosition(AtX(rateAppButtonTrans, kFanRightHiddenX));
    if (thankYouToast) {
        thankYouToast->Object().SetActive(false);
    }
    Object().SetActive(false);
}

void HomeViewController::Update() {
    const CoinManager* coins = ServicesManager::Get<CoinManager>();
    totalCoinsText->SetNumber(coins ? coins->TotalCoins() : 0);
}

// Reads the saved flags rather than keeping its own copy, so it has to be called again after each
// toggle.
void HomeViewController::ShowSwitches() {
    ShowExactlyOne(soundOnButtonTrans, soundOffButtonTrans, PlayerDataHandler::IsSoundOff());
    ShowExactlyOne(musicOnButtonTrans, musicOffButtonTrans, PlayerDataHandler::IsMusicOff());
}

void HomeViewController::OnClickPlayButton() {
    PlayButtonSound();
    LoadScene("Ingame", 0.25f);
}

void HomeViewController::OnClickCharacterButton() {
    PlayButtonSound();
    LoadScene("Character", 0.25f);
}

void HomeViewController::OnClickRewardButton() {
    PlayButtonSound();
    GameEvents::ViewRequested.Raise(ViewType::DAILY_REWARD_VIEW);
}

void HomeViewController::OnClickLeaderboardButton() {
    PlayButtonSound();
    GameEvents::ViewRequested.Raise(ViewType::LEADERBOARD_VIEW);
}

void HomeViewController::OnClickSettingButton() {
    // Flipped before the routine starts, because the routine takes its direction from the new
    // sign: 1 becomes -1 and the fan opens, the next press makes it 1 and the fan closes.
    settingButtonTurn = -settingButtonTurn;
    PlayButtonSound();
    StartRoutine(CRHandleSettingButtons());
}

engine::Routine HomeViewController::CRHandleSettingButtons() {
    // Direction and targets are fixed here, so a press during the waits does not change a run
    // already under way.
    const bool opening = settingButtonTurn == -1;
    const float right = opening ? 0.0f : kFanRightHiddenX;
    const float left = opening ? 0.0f : kFanLeftHiddenX;
    // Starts from the element's current position, so a fan reversed halfway turns back from there
    // instead of jumping.
    const auto move = [this](engine::RectTransform* element, float x) {
        MoveRectTransform(element, element->AnchoredPosition(), AtX(element, x), 0.5f);
    };
    // The rows follow each other by 0.08 seconds: share at 0, sound and rate at 0.08, music at
    // 0.16.
    move(shareButtonTrans, right);
    co_await engine::WaitSeconds{kFanStagger};
    move(soundButtonsTrans, left);
    move(rateAppButtonTrans, right);
    co_await engine::WaitSeconds{kFanStagger};
    move(musicButtonsTrans, left);
}

void HomeViewController::OnClickShareButton() {
    PlayButtonSound();
    if (ShareManager* share = ServicesManager::Get<ShareManager>()) {
        share->NativeShare();
    }
}

// The thank-you is shown whether or not there is a store address to open. Without one the press is
// otherwise only logged.
void HomeViewController::OnClickRateAppButton() {
    PlayButtonSound();
    if (thankYouToast) {
        StartRoutine(CRShowThankYou());
    }
    const ShareManager* share = ServicesManager::Get<ShareManager>();
    const std::optional<std::string> url = share ? share->AppUrl() : std::nullopt;
    if (url) {
        engine::Device::OpenAddress(*url);
        return;
    }
    // Static, so the message is logged once per run of the program, however often the button is
    // pressed or the view is made anew.
    static bool told = false;
    if (!told) {
        told = true;
        engine::Log::Info("HomeViewController: this build has no store page; rating does nothing");
    }
}

engine::Routine HomeViewController::CRShowThankYou() {
    // A second press while it shows starts it over; the earlier routine sees a newer one.
    const uint32_t mine = ++toastShows;
    thankYouToast->Object().SetActive(true);
    thankYouToast->SetAlpha(0.0f);
    FadeInCanvasGroup(thankYouToast, 0.2f, 0.0f);
    co_await engine::WaitSeconds{kToastSeconds};
    // With presses at 0 and 1 second, the first routine wakes at 1.6, finds the count at 2 instead
    // of its own 1 and leaves the toast up; the second hides it at 2.6.
    if (mine == toastShows) {
        thankYouToast->Object().SetActive(false);
    }
}

void HomeViewController::OnClickSoundButton() {
    // The click first, so switching the effects off still clicks.
    PlayButtonSound();
    if (SoundManager* sound = ServicesManager::Get<SoundManager>()) {
        sound->ToggleSound();
    }
    ShowSwitches();
}

void HomeViewController::OnClickMusicButton() {
    PlayButtonSound();
    if (SoundManager* sound = ServicesManager::Get<SoundManager>()) {
        sound->ToggleMusic();
    }
    ShowSwitches();
}

void HomeViewController::OnClickRemoveAdsButton() {
    PlayButtonSound();
}

}  // namespace Orvanta
