#pragma once
// The game's one contact with the advertising SDK. It starts the SDK with the privacy options
// every request carries, keeps one interstitial and one rewarded advertisement loaded (a new
// load after each showing, and after every third readiness query that finds none), makes the
// banner, and shows advertisements after a delay when the advertising policy asks. It lives on
// the persistent services object.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/AdsSdk.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/services/AdConfiguration.h"

namespace Orvanta {

class AdmobController : public engine::Component, public AdmobConfiguration {
public:
    /// Readiness queries that find nothing before the next load is started.
    static constexpr int32_t kLoadCountdown = 3;

    /// Raised when a rewarded advertisement closed: true when it counts as watched (every
    /// close does). The advertising policy listens.
    static inline engine::Event<bool> RewardedAdClosed;

    // Designer-set (the ad unit identifiers come from the deployment's settings).
    std::string androidBannerID;
    std::string androidInterstitialAdID;
    std::string androidRewardedAdID;

    // Runtime state.
    std::shared_ptr<engine::BannerView> bannerView;
    std::shared_ptr<engine::InterstitialAd> interstitialAd;
    std::shared_ptr<engine::RewardedAd> rewardedAd;
    int32_t interstitialLoadCount = 0;  // readiness queries left before a new interstitial load
    int32_t rewardedAdLoadCount = 0;    // readiness queries left before a new rewarded load
    bool isInitializeCompleted = false;

    /// False before start-up has finished. True when an interstitial is held that can be
    /// shown; otherwise counts the query and starts a new load every third time.
    bool IsInterstitialAdReady();
    /// The same for the rewarded advertisement.
    bool IsRewardedAdReady();

    /// Start the show routines on this component (the policy starts the CR routines itself).
    void ShowInterstitialAd(float delay);
    void ShowRewardedAd(float delay);
    void ShowBannerAd(float delay);
    /// Takes the current banner off the screen, if there is one.
    void HideBannerAd();

    /// After `delay` game seconds: shows the held interstitial, or starts a load instead.
    engine::Routine CRShowInterstitialAd(float delay);
    /// After `delay` real seconds: shows the held rewarded advertisement, or counts the miss
    /// like a readiness query.
    engine::Routine CRShowRewardedAd(float delay);
    /// After `delay` game seconds and once the SDK is ready: replaces the banner by a new one
    /// across the full screen width at bannerPosition.
    engine::Routine CRShowBannerAd(float delay);

    /// Starts the SDK: the phone options, start-up, then the privacy options and both loads.
    void Awake() override;
    void OnDestroy() override;

private:
    void LoadInterstitialAd();
    void LoadRewardedAd();
    /// `action` wrapped to run on the main thread, and only while this adapter exists: SDK
    /// callbacks may come from its own thread, and after the adapter is gone. The wrapper
    /// touches nothing of the adapter itself, so any thread may call it.
    engine::AdsSdk::Action OnMainThread(engine::AdsSdk::Action action) const;

    engine::AdsSdk* sdk = nullptr;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Orvanta
