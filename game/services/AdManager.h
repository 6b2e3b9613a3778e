#pragma once
// The advertising policy: decides when advertisements are shown and what a watched rewarded
// advertisement grants. It shows the banner once at start, an interstitial at every n-th entry
// into a level state (one countdown per designer rule), and a rewarded advertisement on request
// for free coins, doubled level coins or a revive. It reaches the network only through the
// adapter, and serves only the ADMOB entries of its lists.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/core/CustomType.h"
#include "game/services/AdConfiguration.h"

namespace Orvanta {

class AdmobController;

class AdManager : public engine::Component, public AdManagerConfiguration {
public:
    // Designer-set, besides the configuration's values: the adapter is a component of the same
    // services object, made by its builder and freed with it; the policy only points at it.
    AdmobController* admobController = nullptr;

    // Runtime state.
    std::vector<int32_t> listIngameStateNumber;  // one countdown per interstitial rule
    RewardedAdType readyAdType = RewardedAdType::ZEPHRA;
    RewardedAdTarget rewardedAdTarget = RewardedAdTarget::GET_FREE_COINS;
    bool isCalledback = false;  // a closing report waits to be handled
    bool isRewarded = false;    // that report says the advertisement was watched

    /// Whether a rewarded advertisement can be shown now: the first ADMOB entry of
    /// listRewardedAdType whose adapter answers yes. May start a load.
    bool IsRewardedAdReady();
    /// Shows a rewarded advertisement for `adTarget` when the last successful readiness query
    /// found one; does nothing before any did.
    void ShowRewardedAd(RewardedAdTarget adTarget);
    /// Records a closing report; it is acted on at the next Update.
    void OnRewardedAdClosed(bool isFinishedVideo);

    /// The countdowns from the rules, and the banner when it is ADMOB's.
    void Start() override;
    /// Acts on a waiting closing report.
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnIngameStateChanged(IngameState state);
    void GrantReward(RewardedAdTarget target);

    engine::Event<IngameState>::Token ingameStateToken = 0;
    engine::Event<bool>::Token rewardedClosedToken = 0;
};

}  // namespace Orvanta
