#include "game/screens/IngameViewController.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/save/PlayerDataHandler.h"
#include "game/screens/UpgradePanelController.h"
#include "game/sound/SoundManager.h"

namespace Orvanta {

namespace {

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
    if (levelTextTrans) {
        const glm::vec2 from = levelTextTrans->AnchoredPosition();
        MoveRectTransform(levelTextTrans, from, {from.x, kLevelTextShownY}, kLevelTextSlideTime);
    }
    SetActive(upgradePanelController, false);
    SetActive(tutorialPanelTrans, !PlayerDataHandler::IsWatchedTutorial());
    const IngameManager* ingame = IngameManager::Instance();
    if (levelText) {
        levelText->SetNumber(ingame ? ingame->CurrentLevel() : 0);
    }
    // After a revive a magnet countdown may still be running; its bar stays as it was.
    if (!ingame || !ingame->IsRevived()) {
        DisableMagnetModePanel();
    }
    SetActive(pauseButton, true);
    SetActive(unpauseButton, false);
}

void IngameViewController::OnClose() {
    if (levelTextTrans) {
        levelTextTrans->SetAnchoredPosition(
            {levelTextTrans->AnchoredPosition().x, kLevelTextHiddenY});
    }
    SetMagnetModePanelActive(false);
    Object().SetActive(false);
}

void IngameViewController::Update() {
    if (const PlayerController* player = PlayerController::Instance()) {
        if (pointsText) {
            pointsText->SetNumber(player->CurrentPoint());
        }
    }
}

void IngameViewController::SetMagnetModePanelActive(bool active) const {
    SetActive(magnetModePanelTrans, active);
}

void IngameViewController::UpdateMagnetModeActiveTime(float maxActiveTime,
                                                      float currentActiveTime) {
    if (magnetModePanelTrans && !magnetModePanelTrans->Object().ActiveInHierarchy()) {
        SetMagnetModePanelActive(true);
    }
    if (magnetModeSlider) {
        magnetModeSlider->SetFillAmount(currentActiveTime / maxActiveTime);
    }
}

void IngameViewController::DisableMagnetModePanel() {
    SetMagnetModePanelActive(false);
    if (magnetModeSlider) {
        magnetModeSlider->SetFillAmount(1.0f);
    }
}

void IngameViewController::EnableUpgradePanel() {
    if (!upgradePanelController) {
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
    SetActive(pauseButton, false);
    SetActive(unpauseButton, true);
}

void IngameViewController::OnClickUnpauseButton() {
    PlayButtonSound();
    if (IngameManager* ingame = IngameManager::Instance()) {
        ingame->UnpauseGame();
    }
    SetActive(pauseButton, true);
    SetActive(unpauseButton, false);
}

void IngameViewController::OnClickCloseTutorialButton() {
    PlayButtonSound();
    PlayerDataHandler::UpdateWatchedTutorial();
    SetActive(tutorialPanelTrans, false);
    if (IngameManager* ingame = IngameManager::Instance()) {
        ingame->PlayingGame();
    }
}

}  // namespace Orvanta
