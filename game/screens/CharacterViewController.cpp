/*
 * Brings the character screen in and out, copies the coin total to its label every frame, and
 * shows either the select or the unlock controls for the figure last reported through
 * UpdateCharacterInfor. That call stores the pointer both the unlock and the select click work on,
 * so a click before the first report buys or stores nothing. Unlocking passes the same figure
 * through UpdateCharacterInfor again to redraw from its new state. Selecting and closing both
 * leave by loading "Home".
 */
#include "game/screens/CharacterViewController.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CharacterInforController.h"
#include "game/economy/CoinManager.h"
#include "game/save/PlayerDataHandler.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {

const CoinManager* Coins() {
    return ServicesManager::Get<CoinManager>();
}

}  // namespace

void CharacterViewController::OnShow() {
    FadeInCanvasGroup(canvasGroup, 0.75f, 0.0f);
    // The slide starts from wherever the panel is now, which after OnClose is y 150, and ends at y
    // 0 with x unchanged.
    const glm::vec2 top = topPanelTrans->AnchoredPosition();
    MoveRectTransform(topPanelTrans, top, {top.x, 0.0f}, 0.5f);
    const glm::vec2 bottom = bottomPanelTrans->AnchoredPosition();
    MoveRectTransform(bottomPanelTrans, bottom, {bottom.x, 0.0f}, 0.5f);
    // Fills the coin label at once, so the view does not appear with an old total.
    Update();
}

void CharacterViewController::OnClose() {
    canvasGroup->SetAlpha(0.0f);
    topPanelTrans->SetAnchoredPosition({topPanelTrans->AnchoredPosition().x, kTopPanelHiddenY});
    bottomPanelTrans->SetAnchoredPosition(
        {bottomPanelTrans->AnchoredPosition().x, kBottomPanelHiddenY});
    // The figures belong to the character scene, which goes with the view.
    currentCharacterInforController = nullptr;
    Object().SetActive(false);
}

void CharacterViewController::Update() {
    const CoinManager* coins = Coins();
    totalCoinsText->SetNumber(coins ? coins->TotalCoins() : 0);
}

void CharacterViewController::UpdateCharacterInfor(CharacterInforController& characterInfor) {
    currentCharacterInforController = &characterInfor;
    if (characterInfor.IsUnlocked()) {
        unlockButton->Object().SetActive(false);
        selectButton->Object().SetActive(true);
        ShowSelectCaption(characterInfor.SequenceNumber() ==
                          PlayerDataHandler::GetSelectedCharacterIndex());
        return;
    }
    selectButton->Object().SetActive(false);
    unlockButton->Object().SetActive(true);
    charPriceText->SetNumber(characterInfor.CharacterPrice());
    // Judged on the total the running counts end at: the one on screen still holds coins that
    // an unlock a moment ago has spent.
    const CoinManager* coins = Coins();
    // The comparison is inclusive: 500 coins buy a figure priced 500. Without a coin service the
    // button stays disabled.
    unlockButton->SetInteractable(coins && coins->TotalCoinsAfterCounts() >=
                                               characterInfor.CharacterPrice());
}

void CharacterViewController::ShowSelectCaption(bool inUse) {
    if (!selectCaptionText) {
        return;
    }
    selectCaptionText->SetText(inUse ? "Selected" : "Select");
    if (auto* localized = selectCaptionText->Object().GetComponent<LocalizedText>()) {
        // The line is chosen before UpdateText, so the refresh works from the new caption rather
        // than the previous one.
        localized->lineNumber = inUse ? TextLine::Selected : TextLine::Select;
        localized->UpdateText();
    }
}

void CharacterViewController::OnClickUnlockButton() {
    if (!currentCharacterInforController) {
        return;
    }
    currentCharacterInforController->Unlock();
    // Runs whatever Unlock did: an unlocked figure swaps to the select button, a still locked one
    // gets its price and button state worked out again.
    UpdateCharacterInfor(*currentCharacterInforController);
}

void CharacterViewController::OnClickSelectButton() {
    PlayButtonSound();
    if (currentCharacterInforController) {
        PlayerDataHandler::UpdateSelectedCharacterIndex(
            currentCharacterInforController->SequenceNumber());
    }
    LoadScene("Home", 0.25f);
}

void CharacterViewController::OnClickCloseButton() {
    PlayButtonSound();
    LoadScene("Home", 0.25f);
}

}  // namespace Orvanta
