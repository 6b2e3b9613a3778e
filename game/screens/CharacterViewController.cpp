#include "game/screens/CharacterViewController.h"

#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CoinManager.h"

namespace Orvanta {

void CharacterViewController::OnShow() {
    FadeInCanvasGroup(canvasGroup, 0.5f, 0.0f);
    Update();
}

void CharacterViewController::OnClose() {
    canvasGroup->SetAlpha(0.0f);
    Object().SetActive(false);
}

void CharacterViewController::Update() {
    const ServicesManager* services = ServicesManager::Instance();
    const CoinManager* coins = services ? services->CoinManager() : nullptr;
    totalCoinsText->SetNumber(coins ? coins->TotalCoins() : 0);
}

void CharacterViewController::OnClickCloseButton() {
    PlayButtonSound();
    LoadScene("Home", 0.25f);
}

}  // namespace Orvanta
