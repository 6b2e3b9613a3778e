/*
 * Runs the level's HUD: it shows the level and points, swaps the pause controls and animates the
 * feedback for point changes. The subscription made in Awake leads each change to
 * ShowPointsChange, which only records a starting place, a colour and two countdowns. Update then
 * moves both effects along through StepFeedback, so a new change simply restarts them. The magnet
 * bar and upgrade panel are driven from outside through their public methods, while OnShow brings
 * the whole HUD back to its starting state.
 */
#include "game/screens/IngameViewController.h"
#include "game/core/MustExist.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/save/PlayerDataHandler.h"
#include "game/screens/UpgradePanelController.h"
#include "game/sound/SoundManager.h"

namespace Orvanta {

namespace {

// The two overloads let buttons held as objects and panels held as components be switched alike; a
// pointer that was not set is skipped.
void SetActive(engine::SceneObject* object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}

void SetActive(engine::Component* component, bool active) {
    if (component) {
        component->Object().SetActive(active);
    }
}

}  // namespace

void IngameViewController::OnShow() {
    if (MustExist(levelTextTrans, "levelTextTrans")) {
        // After OnClose the label stands at y = 150, so it slides down to -10 from there; x stays
        // as designed.
        const glm::vec2 from = levelTextTrans->AnchoredPosition();
        MoveRectTransform(levelTextTrans, from, {from.x, kLevelTextShownY}, kLevelTextSlideTime);
    }
    SetActive(upgradePanelController, false);
    SetActive(tutorialPanelTrans, !PlayerDataHandler::IsWatchedTutorial());
    const IngameManager* ingame = IngameManager::Instance();
    if (MustExist(levelText, "levelText")) {
        levelText->SetNumber(ingame ? ingame->CurrentLevel() : 0);
    }
    // After a revive a magnet countdown may still be running; its bar stays as it was.
    if (!ingame || !ingame->IsRevived()) {
        DisableMagnetModePanel();
    }
    SetActive(pauseButton, true);
    SetActive(unpauseButton, false);
    SetActive(pausePanelTrans, false);
    SetActive(feedbackTrans, false);
    // Ends a label or flash left from before, so StepFeedback does not carry it on in the new
    // show.
    feedbackLeft_ = flashLeft_ = 0.0f;
    leaving_ = false;
    if (MustExist(pointsText, "pointsText")) {
        pointsText->color = pointsColor_;
    }
}

void IngameViewController::OnClose() {
    if (MustExist(levelTextTrans, "levelTextTrans")) {
        levelTextTrans->SetAnchoredPosition(
            {levelTextTrans->AnchoredPosition().x, kLevelTextHiddenY});
    }
    SetMagnetModePanelActive(false);
    Object().SetActive(false);
}

void IngameViewController::Update() {
    if (const PlayerController* player = PlayerController::Instance()) {
        if (MustExist(pointsText, "pointsText")) {
            pointsText->SetNumber(player->CurrentPoint());
        }
    }
    StepFeedback(engine::Time::DeltaTime());
}

// The callback holds `this`, so the token is kept for OnDestroy to end the subscription; otherwise
// the event would call a destroyed object.
void IngameViewController::Awake() {
    pointsChangedToken_ = GroundController::PointsChanged.Subscribe(
        [this](const PointsChange& change) { ShowPointsChange(change); });
}

void IngameViewController::OnDestroy() {
    GroundController::PointsChanged.Unsubscribe(pointsChangedToken_);
}

void IngameViewController::ShowPointsChange(const PointsChange& change) {
    if (feedbackText && feedbackTrans) {
        // Just above the figure, in the canvas's units (its origin is the play area's corner).
        const engine::Screen::Area& area = engine::Screen::PlayArea();
        // The middle of the play area stands in when there is no main camera.
        glm::vec2 screen = area.min + area.size * 0.5f;
        if (const engine::Camera* camera = engine::Camera::Main()) {
            screen = glm::vec2(camera->WorldToScreenPoint(change.at + glm::vec3(0, 0.8f, 0)));
        }
        // Screen pixels become canvas units by removing the area's corner and then the scale: x =
        // 640 with a corner at 40 and a scale of 1.5 gives 400.
        const glm::vec2 at = (screen - area.min) / engine::Canvas::ScaleFor(area.size);
        feedbackFrom_ = at;
        feedbackText->SetText(change.label);
        // An unchanged total counts as a gain. Setting the whole colour also brings back the alpha
        // that an earlier label had faded.
        feedbackText->color = change.after >= change.before ? gainColor : lossColor;
        feedbackTrans->SetAnchoredPosition(at);
        feedbackTrans->Object().SetActive(true);
        feedbackLeft_ = kFeedbackSeconds;
    }
    // Saved only while no flash runs; during one the text has a mixed colour, which would
    // otherwise become the colour it returns to.
    if (pointsText && flashLeft_ <= 0.0f) {
        pointsColor_ = pointsText->color;  // the colour to return to
    }
    flashColor_ = change.after >= change.before ? gainColor : lossColor;
    flashLeft_ = kFlashSeconds;
}

void IngameViewController::StepFeedback(float dt) {
    if (feedbackLeft_ > 0.0f) {
        feedbackLeft_ = std::max(0.0f, feedbackLeft_ - dt);
        // t runs from 0 to 1 over the label's life. At 0.45 seconds it is 0.5: the label is 110
        // units up, at scale 1.35 and alpha 0.75.
        const float t = 1.0f - feedbackLeft_ / kFeedbackSeconds;
        if (MustExist(feedbackTrans, "feedbackTrans")) {
            feedbackTrans->SetAnchoredPosition(feedbackFrom_ + glm::vec2(0.0f, kFeedbackRise * t));
            // The factor 4 ends the growth at a quarter of the life, about 0.23 seconds; the scale
            // then stays at 1.35.
            const float grow = 1.0f + 0.35f * std::min(1.0f, t * 4.0f);  // pops, then floats
            feedbackTrans->SetScale({grow, grow, 1.0f});
            if (feedbackLeft_ <= 0.0f) {
                feedbackTrans->Object().SetActive(false);
            }
        }
        if (MustExist(feedbackText, "feedbackText")) {
            feedbackText->color.a = 1.0f - t * t;  // fades late, so it is read first
        }
    }
    if (flashLeft_ > 0.0f && pointsText) {
        flashLeft_ = std::max(0.0f, flashLeft_ - dt);
        // k falls from 1 to 0, so the text starts near the flash colour and, as the countdown
        // stops at exactly 0, ends on pointsColor_ itself.
        const float k = flashLeft_ / kFlashSeconds;
        pointsText->color = pointsColor_ + (flashColor_ - pointsColor_) * k;
    }
}

void IngameViewController::SetMagnetModePanelActive(bool active) const {
    SetActive(magnetModePanelTrans, active);
}

// The first call of a countdown also opens the panel, so the caller needs no separate step.
// maxActiveTime is the divisor and must be above zero; 3 of 10 seconds fills the bar to 0.3.
void IngameViewController::UpdateMagnetModeActiveTime(float maxActiveTime,
                                                      float currentActiveTime) {
    if (magnetModePanelTrans && !magnetModePanelTrans->Object().ActiveInHierarchy()) {
        SetMagnetModePanelActive(true);
    }
    if (MustExist(magnetModeSlider, "magnetModeSlider")) {
        magnetModeSlider->SetFillAmount(currentActiveTime / maxActiveTime);
    }
}

// The bar is refilled while hidden, so the next countdown opens with a full one.
void IngameViewController::DisableMagnetModePanel() {
    SetMagnetModePanelActive(false);
    if (MustExist(magnetModeSlider, "magnetModeSlider")) {
        magnetModeSlider->SetFillAmount(1.0f);
    }
}

// OnShow of the HUD switches this panel off, so it has to be opened after the HUD is shown.
void IngameViewController::EnableUpgradePanel() {
    if (!MustExist(upgradePanelController, "upgradePanelController")) {
        return;
    }
    upgradePanelController->Object().SetActive(true);
    upgradePanelController->OnShow();
}

void IngameViewController::OnClickPauseButton() {
    PlayButtonSound();
    if (IngameManager* ingame = IngameManager::Instance()) {
        ingame->PauseGame();
    }
    // The two buttons and the overlay change together; OnShow and the resume button set the same
    // three the other way round.
    SetActive(pauseButton, false);
    SetActive(unpauseButton, true);
    SetActive(pausePanelTrans, true);
}

void IngameViewController::OnClickUnpauseButton() {
    PlayButtonSound();
    if (IngameManager* ingame = IngameManager::Instance()) {
        ingame->UnpauseGame();
    }
    SetActive(pauseButton, true);
    SetActive(unpauseButton, false);
    SetActive(pausePanelTrans, false);
}

void IngameViewController::OnClickHomeButton() {
    if (leaving_) {
        return;  // one press is enough
    }
    // The scene changes only after a delay of 0.25 seconds, during which the button can still be
    // pressed. The flag keeps a second press from starting the music and the load again; OnShow
    // clears it.
    leaving_ = true;
    PlayButtonSound();
    if (SoundManager* sound = ServicesManager::Get<SoundManager>()) {
        sound->PlayMusic(sound->MusicMenu(), kMenuMusicFade);
    }
    LoadScene("Home", kSceneChangeDelay);
}

void IngameViewController::OnClickCloseTutorialButton() {
    PlayButtonSound();
    // Saved before the level starts, so later shows of the HUD leave the tutorial hidden.
    PlayerDataHandler::UpdateWatchedTutorial();
    SetActive(tutorialPanelTrans, false);
    if (IngameManager* ingame = IngameManager::Instance()) {
        ingame->PlayingGame();
    }
}

}  // namespace Orvanta
