/*
 * Counts level state changes to start interstitials and hands out the rewards of rewarded
 * advertisements, with AdmobController doing the showing. A rewarded advertisement goes through
 * three steps: IsRewardedAdReady notes the network, ShowRewardedAd notes what the reward is for,
 * and the closing event only sets flags that Update turns into coins or a revive answer. The
 * interstitial counters run parallel to the rule list and are filled in Start.
 */
#include "game/services/AdManager.h"

#include <cstddef>

#include "game/core/GameEvents.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CoinManager.h"
#include "game/services/AdmobController.h"

namespace Orvanta {

namespace {

CoinManager* Coins() {
    return ServicesManager::Get<CoinManager>();
}

}  // namespace

void AdManager::Start() {
    for (const InterstitialAdConfiguration& rule : listInterstitialAdConfiguration) {
        listIngameStateNumber.push_back(rule.IngameStateAmountWhenShowingAd());
    }
    // The banner stays up for the whole run; nothing hides it.
    if (bannerAdType == BannerAdType::ADMOB) {
        StartRoutine(admobController->CRShowBannerAd(delayTimeWhenShowingBannerAd));
    }
}

void AdManager::OnEnable() {
    ingameStateToken = GameEvents::IngameStateChanged.Subscribe(
        [this](IngameState state) { OnIngameStateChanged(state); });
    rewardedClosedToken = AdmobController::RewardedAdClosed.Subscribe(
        [this](bool watched) { OnRewardedAdClosed(watched); });
}

void AdManager::OnDisable() {
    GameEvents::IngameStateChanged.Unsubscribe(ingameStateToken);
    AdmobController::RewardedAdClosed.Unsubscribe(rewardedClosedToken);
}

void AdManager::OnIngameStateChanged(IngameState state) {
    for (std::size_t i = 0; i < listInterstitialAdConfiguration.size(); ++i) {
        const InterstitialAdConfiguration& rule = listInterstitialAdConfiguration[i];
        // A state change that arrives before Start has filled the counters is skipped by the size
        // check.
        if (rule.IngameStateWhenShowingAd() != state || i >= listIngameStateNumber.size()) {
            continue;
        }
        // A rule of 0 goes below 0 here and never comes back to 0, so it never fires.
        if (--listIngameStateNumber[i] != 0) {
            continue;
        }
        // With an amount of 3 the counter runs 3, 2, 1, 0, fires on the third entry and starts
        // again at 3. It restarts before an advertisement is looked for, so an entry with none
        // ready still uses up its turn.
        listIngameStateNumber[i] = rule.IngameStateAmountWhenShowingAd();
        for (InterstitialAdType type : rule.ListInterstitialAdType()) {
            if (type == InterstitialAdType::ADMOB && admobController->IsInterstitialAdReady()) {
                StartRoutine(admobController->CRShowInterstitialAd(rule.DelayTimeWhenShowingAd()));
                break;
            }
        }
    }
}

bool AdManager::IsRewardedAdReady() {
    for (RewardedAdType type : listRewardedAdType) {
        if (type == RewardedAdType::ADMOB && admobController->IsRewardedAdReady()) {
            // ShowRewardedAd depends on this value, so callers ask here before showing.
            readyAdType = RewardedAdType::ADMOB;
            return true;
        }
    }
    return false;
}

void AdManager::ShowRewardedAd(RewardedAdTarget adTarget) {
    // The closing event carries only whether the video was watched, so the target has to be kept
    // here.
    rewardedAdTarget = adTarget;
    if (readyAdType == RewardedAdType::ADMOB) {
        StartRoutine(admobController->CRShowRewardedAd(delayTimeWhenShowingRewardedAd));
    }
}

void AdManager::OnRewardedAdClosed(bool isFinishedVideo) {
    isRewarded = isFinishedVideo;
    isCalledback = true;
}

void AdManager::Update() {
    if (!isCalledback) {
        return;
    }
    const bool watched = isRewarded;
    const RewardedAdTarget target = rewardedAdTarget;
    // Cleared before the reward is handed out, so that a closing reported during GrantReward is
    // kept for the next Update.
    isCalledback = false;
    if (watched) {
        GrantReward(target);
        return;
    }
    // An unwatched video simply earns no coins, but the revive request still needs an answer.
    if (target == RewardedAdTarget::REVIVE_PLAYER) {
        GameEvents::ReviveAdClosed.Raise(false);
    }
}

void AdManager::GrantReward(RewardedAdTarget target) {
    switch (target) {
        case RewardedAdTarget::GET_FREE_COINS:
            if (CoinManager* coins = Coins()) {
                coins->AddTotalCoins(coins->GetRewardedCoins(), delayTimeWhenRewardingCoins);
            }
            break;
        case RewardedAdTarget::GET_DOUBLE_COIN:
            if (CoinManager* coins = Coins()) {
                // With 120 collected coins this adds another 120.
                coins->AddCollectedCoins(coins->CollectedCoins(), delayTimeWhenRewardingCoins);
            }
            break;
        case RewardedAdTarget::REVIVE_PLAYER:
            GameEvents::ReviveAdClosed.Raise(true);
            break;
    }
}

}  // namespace Orvanta
