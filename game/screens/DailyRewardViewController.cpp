/*
 * Drives the daily reward screen from the reward schedule and the coin service, looking both up at
 * each use and coping when either is absent. The first show clones one item per configured day
 * into a centred grid, and later shows reuse those items and refresh their claimed marks. Update
 * picks the countdown or the claim button from the remaining seconds on every frame, so claiming
 * needs no panel switch of its own. A claim pays through the schedule and then rereads the due
 * amount and the marks.
 */
#include "game/screens/DailyRewardViewController.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CoinManager.h"
#include "game/economy/DailyRewardManager.h"
#include "game/screens/DailyRewardItemController.h"
#include "game/services/AdManager.h"

namespace Orvanta {

namespace {

constexpr float kFadeTime = 0.75f;
constexpr float kClaimCountDelay = 0.25f;  // seconds before the claimed coins count up

DailyRewardManager* Schedule() {
    return ServicesManager::Get<DailyRewardManager>();
}

}  // namespace

void DailyRewardViewController::OnShow() {
    FadeInCanvasGroup(canvasGroup, kFadeTime, 0.0f);
    // An empty list means the grid is not built yet. If CreateItems found no schedule or no
    // template the list stays empty, and the next show tries again.
    if (listDailyRewardItemController.empty()) {
        CreateItems();
    }
    UpdateClaimedPanelOfAllItems();
    const DailyRewardManager* schedule = Schedule();
    rewardCoinText->SetNumber(schedule ? schedule->GetCoinAmountOfCurrentDailyReward() : 0);
    AdManager* ads = ServicesManager::Get<AdManager>();
    freeCoinsButton->SetInteractable(ads && ads->IsRewardedAdReady());
    // Settles which of the two panels is visible now, instead of leaving the last showing's choice
    // up until the next frame.
    Update();
}

void DailyRewardViewController::CreateItems() {
    const DailyRewardManager* schedule = Schedule();
    if (!schedule || !dailyRewardItemControllerTemplate) {
        return;
    }
    const auto& days = schedule->DailyRewardConfigurations();
    // Keeps the column count at one or more, because it is a divisor below.
    const int columns = std::max(itemColumns, 1);
    // Division rounded up, so a partly filled row counts: 7 days in 3 columns give (7 + 2) / 3 = 3
    // rows.
    const int rows = (static_cast<int>(days.size()) + columns - 1) / columns;
    engine::Scene& scene = Object().GetScene();
    for (std::size_t i = 0; i < days.size(); ++i) {
        engine::SceneObject& copy = scene.InstantiateLocal(
            dailyRewardItemControllerTemplate, &dailyrewardItemsPanelTrans->GetTransform());
        copy.GetTransform().SetLocalScale(glm::vec3(1.0f));
        // Row by row from the top, each row centred in the panel.
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        // The last row may be short. With 7 days in 3 columns, row 2 holds min(3, 7 - 6) = 1 item.
        const int inRow = std::min(columns, static_cast<int>(days.size()) - row * columns);
        // With a spacing of 300, a full row of three lands at x -300, 0 and 300, while a single
        // item sits at 0. Three rows lie at y 300, 0 and -300.
        engine::RectTransform::Of(copy).SetAnchoredPosition(
            {(static_cast<float>(column) - static_cast<float>(inRow - 1) * 0.5f) * itemSpacing.x,
             (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * itemSpacing.y});
        auto* item = copy.GetComponent<DailyRewardItemController>();
        // The labels must be filled before the claimed marks are refreshed, since
        // HandleClaimedPanel reads the day number back from the label.
        item->OnSetup(days[i].DayType(), days[i].CoinAmount());
        listDailyRewardItemController.push_back(item);
    }
}

void DailyRewardViewController::OnClose() {
    canvasGroup->SetAlpha(0.0f);
    Object().SetActive(false);
}

std::string DailyRewardViewController::CountdownText(int32_t seconds) {
    // A negative time counts as zero and gives "00:00:00".
    const int32_t s = std::max(seconds, 0);
    const int32_t parts[3] = {s / 3600, (s % 3600) / 60, s % 60};
    std::string text;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            text += ':';
        }
        if (parts[i] < 10) {
            text += '0';
        }
        text += std::to_string(parts[i]);
    }
    return text;
}

void DailyRewardViewController::Update() {
    DailyRewardManager* schedule = Schedule();
    const int32_t remaining = schedule ? schedule->TimeRemainsTillNextReward() : 1;
    if (remaining <= 0) {
        countingPanelTrans->Object().SetActive(false);
        claimButtonTrans->Object().SetActive(true);
    } else {
        claimButtonTrans->Object().SetActive(false);
        countingPanelTrans->Object().SetActive(true);
        nextRewardTimeText->SetText(CountdownText(remaining));
    }
    const CoinManager* coins = ServicesManager::Get<CoinManager>();
    totalCoinsText->SetNumber(coins ? coins->TotalCoins() : 0);
}

void DailyRewardViewController::UpdateClaimedPanelOfAllItems() {
    for (DailyRewardItemController* item : listDailyRewardItemController) {
        item->HandleClaimedPanel();
    }
}

void DailyRewardViewController::OnClickClaimButton() {
    PlayButtonSound();
    DailyRewardManager* schedule = Schedule();
    CoinManager* coins = ServicesManager::Get<CoinManager>();
    if (!schedule || !coins) {
        return;
    }
    schedule->ClaimCurrentDailyReward(*coins, kClaimCountDelay);
    // Read after the claim, so the label shows the amount the schedule now reports rather than the
    // one just paid.
    rewardCoinText->SetNumber(schedule->GetCoinAmountOfCurrentDailyReward());
    UpdateClaimedPanelOfAllItems();
}

void DailyRewardViewController::OnClickFreeCoinsButton() {
    PlayButtonSound();
    freeCoinsButton->SetInteractable(false);
    if (AdManager* ads = ServicesManager::Get<AdManager>()) {
        ads->ShowRewardedAd(RewardedAdTarget::GET_FREE_COINS);
    }
}

void DailyRewardViewController::OnClickCloseButton() {
    PlayButtonSound();
    GameEvents::ViewRequested.Raise(ViewType::HOME_VIEW);
}

}  // namespace Orvanta
