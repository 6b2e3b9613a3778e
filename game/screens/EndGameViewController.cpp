/*
 * Plays the entrance of the end-of-level screen, fills in the outcome, score and coins, and
 * handles the buttons. OnShow asks the level manager for the outcome and treats anything but a
 * completed level, a missing manager included, as a loss. One or two sunburst routines share the
 * image's rotation, each adding its own turn, while Update copies the coin counts to their labels
 * every frame. OnClose puts back the positions and sizes that the next entrance starts from.
 * Banking and doubling coins go through the coin and advertisement services.
 */
#include "game/screens/EndGameViewController.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CoinManager.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/save/PlayerDataHandler.h"
#include "game/services/AdManager.h"
#include "game/services/ShareManager.h"
#include "game/sound/SoundManager.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {

constexpr float kFadeTime = 0.75f;
constexpr float kSlideTime = 0.5f;
constexpr float kCoinsFadeTime = 0.5f;
constexpr float kCoinsFadeDelay = 0.75f;  // the coins come in once the view is up
constexpr float kClaimCountDelay = 0.25f;
constexpr float kSceneChangeDelay = 0.25f;
constexpr float kMenuMusicFadeTime = 0.5f;

CoinManager* Coins() {
    return ServicesManager::Get<CoinManager>();
}

AdManager* Ads() {
    return ServicesManager::Get<AdManager>();
}

SoundManager* Sound() {
    return ServicesManager::Get<SoundManager>();
}

// Called by the buttons that lead to the home and character scenes. Playing on does not call it,
// so that path leaves the music as it is. Without a sound service nothing happens.
void PlayMenuMusic() {
    if (SoundManager* sound = Sound()) {
        sound->PlayMusic(sound->MusicMenu(), kMenuMusicFadeTime);
    }
}

// Switches the component's whole object, so everything on it appears or disappears together.
void SetActive(engine::Component& component, bool active) {
    component.Object().SetActive(active);
}

}  // namespace

void EndGameViewController::OnShow() {
    FadeInCanvasGroup(mainCanvasGroup, kFadeTime, 0.0f);
    const glm::vec2 top = topPanelTrans->AnchoredPosition();
    MoveRectTransform(topPanelTrans, top, {top.x, 0.0f}, kSlideTime);
    // This panel slides sideways, from x -1100 after OnClose to 0, keeping its y. The top and
    // bottom panels do the reverse, keeping x and moving to y 0.
    const glm::vec2 result = resultPanelTrans->AnchoredPosition();
    MoveRectTransform(resultPanelTrans, result, {0.0f, result.y}, kSlideTime);
    const glm::vec2 bottom = bottonPanelTrans->AnchoredPosition();
    MoveRectTransform(bottonPanelTrans, bottom, {bottom.x, 0.0f}, kSlideTime);
    ScaleRectTransform(mainButtonsPanelTrans, {0.0f, 0.0f}, {1.0f, 1.0f}, kSlideTime);
    StartRoutine(CRRotateSunbrustImage());

    const IngameManager* level = IngameManager::Instance();
    const bool completed = level && level->IngameState() == IngameState::Ingame_CompleteLevel;
    SetActive(*levelCompletedTextTrans, completed);
    SetActive(*nextLevelButtonTrans, completed);
    SetActive(*levelFailedTextTrans, !completed);
    SetActive(*replayLevelButtonTrans, !completed);
    ShowCaptions(completed);

    const CoinManager* coins = Coins();
    // With no coins collected there is nothing to bank, so the whole panel stays away, its claim
    // and double buttons included.
    if (coins && coins->CollectedCoins() >= 1) {
        SetActive(*collectedCoinsCanvasGroup, true);
        // The alpha of 0 that OnClose leaves keeps the active panel unseen during the delay before
        // its fade begins.
        FadeInCanvasGroup(collectedCoinsCanvasGroup, kCoinsFadeTime, kCoinsFadeDelay);
        AdManager* ads = Ads();
        // Decided once per showing: an advertisement that becomes ready later does not bring the
        // button up.
        SetActive(*doubleCoinButtonTrans, ads && ads->IsRewardedAdReady());
        // A second turning on top of the first: with coins to bank the sunburst spins faster.
        StartRoutine(CRRotateSunbrustImage());
    } else {
        SetActive(*collectedCoinsCanvasGroup, false);
    }

    currentLevelText->SetNumber(PlayerDataHandler::GetCurrentLevel());
    ShowScore();
}

void EndGameViewController::ShowCaptions(bool completed) {
    // The level just played, which after a win is no longer the saved one.
    const IngameManager* level = IngameManager::Instance();
    // Falls back on the saved level when no level manager exists.
    const std::string played =
        std::to_string(level ? level->CurrentLevel() : PlayerDataHandler::GetCurrentLevel());
    if (levelCompletedText) {
        levelCompletedText->SetText(LocalizationManager::Format(TextLine::LevelNumberCompleted,
                                                                played, "Level {0} Completed!"));
    }
    if (levelFailedText) {
        levelFailedText->SetText(
            LocalizationManager::Format(TextLine::LevelNumberFailed, played, "Level {0} Failed!"));
    }
    if (levelCaptionText) {
        // The plate shows the saved level: the next one after a win, the same one after a loss.
        levelCaptionText->SetText(completed ? "Next Level" : "Level");
        if (auto* localized = levelCaptionText->Object().GetComponent<LocalizedText>()) {
            // Set before UpdateText, so that the refresh uses the line for this result and not
            // that of an earlier showing.
            localized->lineNumber = completed ? TextLine::NextLevel : TextLine::Level;
            localized->UpdateText();
        }
    }
}

void EndGameViewController::ShowScore() {
    const PlayerController* player = PlayerController::Instance();
    // A missing player or a negative level score counts as 0.
    const int32_t score = player ? std::max(player->LevelScore(), 0) : 0;
    // The old record has to be read before UpdateBestScore stores the new score, or a new best
    // would be compared with itself and never be marked. With an earlier best of 120, a score of
    // 150 shows 150 as best with the mark, while a score of 120 ties and shows no mark.
    const int32_t earlierBest = PlayerDataHandler::GetBestScore();
    PlayerDataHandler::UpdateBestScore(score);
    if (scoreText) {
        scoreText->SetNumber(score);
    }
    if (bestScoreText) {
        bestScoreText->SetNumber(std::max(score, earlierBest));
    }
    if (newBestTrans) {
        SetActive(*newBestTrans, score > earlierBest);
    }
    if (ShareManager* share = ServicesManager::Get<ShareManager>()) {
        // Handed over while the screen opens, so the share service has this level's score before
        // the share button can be pressed.
        share->SetScore(score);
    }
}

void EndGameViewController::OnClose() {
    mainCanvasGroup->SetAlpha(0.0f);
    collectedCoinsCanvasGroup->SetAlpha(0.0f);
    // Each panel is moved back only along the axis it slides on. The other coordinate keeps its
    // laid-out value, which OnShow reads again for the next slide.
    topPanelTrans->SetAnchoredPosition({topPanelTrans->AnchoredPosition().x, kTopPanelHiddenY});
    resultPanelTrans->SetAnchoredPosition(
        {kResultPanelHiddenX, resultPanelTrans->AnchoredPosition().y});
    bottonPanelTrans->SetAnchoredPosition(
        {bottonPanelTrans->AnchoredPosition().x, kBottomPanelHiddenY});
    mainButtonsPanelTrans->SetScale({0.0f, 0.0f, 0.0f});
    // Being inactive also ends the sunburst's loop condition, so turnings from this showing do not
    // add to those the next OnShow starts.
    Object().SetActive(false);
}

void EndGameViewController::Update() {
    // Without a coin service both labels keep the text they had.
    if (const CoinManager* coins = Coins()) {
        totalCoinsText->SetNumber(coins->TotalCoins());
        collectedCoinsText->SetNumber(coins->CollectedCoins());
    }
}

void EndGameViewController::OnClickClaimButton() {
    PlayButtonSound();
    if (CoinManager* coins = Coins()) {
        // The amount is read at the click, so any change to the collected count since the screen
        // opened is banked too.
        coins->AddTotalCoins(coins->CollectedCoins(), kClaimCountDelay);
    }
    // The claim button sits in this panel, so hiding it keeps the same coins from being claimed
    // again during this showing.
    SetActive(*collectedCoinsCanvasGroup, false);
}

void EndGameViewController::OnClickDoubleCoinButton() {
    PlayButtonSound();
    if (AdManager* ads = Ads()) {
        ads->ShowRewardedAd(RewardedAdTarget::GET_DOUBLE_COIN);
    }
    SetActive(*doubleCoinButtonTrans, false);
}

void EndGameViewController::OnClickPlayButton() {
    PlayButtonSound();
    // No level number is passed on, and the same scene serves both a next level and a replay.
    LoadScene("Ingame", kSceneChangeDelay);
}

void EndGameViewController::OnClickShareButton() {
    PlayButtonSound();
    if (ShareManager* share = ServicesManager::Get<ShareManager>()) {
        share->NativeShare();
    }
}

void EndGameViewController::OnClickHomeButton() {
    PlayButtonSound();
    // The music change starts at the click, ahead of the delayed scene change.
    PlayMenuMusic();
    LoadScene("Home", kSceneChangeDelay);
}

void EndGameViewController::OnClickCharacterButton() {
    PlayButtonSound();
    PlayMenuMusic();
    LoadScene("Character", kSceneChangeDelay);
}

engine::Routine EndGameViewController::CRRotateSunbrustImage() {
    while (Object().ActiveInHierarchy()) {
        glm::vec3 angles = sunbrustImageTrans->LocalEulerAngles();
        angles.z += kSunbrustSpeed * engine::Time::DeltaTime();
        sunbrustImageTrans->SetLocalEulerAngles(angles);
        // Hands control back until the next frame; without it the loop would spin inside a single
        // frame and never end.
        co_await engine::NextFrame{};
    }
}

}  // namespace Orvanta
