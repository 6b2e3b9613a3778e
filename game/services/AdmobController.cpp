/*
 * Runs the advertising SDK for one component: start-up, loading, showing and the banner. Awake
 * must come first, since it fetches the SDK that the loads and the banner use; its start-up
 * callback sets isInitializeCompleted and begins the first two loads. A loaded advertisement waits
 * in its member until a show routine presents it, and closing it leads to the next load. SDK
 * callbacks are passed to the main thread, where a weak reference to `alive` is tested before the
 * adapter is touched, so a late answer is dropped.
 */
#include "game/services/AdmobController.h"

#include <utility>

#include "engine/app/App.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "game/core/ServicesManager.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {

// Requests made for a general audience: no choice made for child-directed treatment or for
// users under the age of consent, and nothing above a G rating.
engine::AdRequestConfiguration PrivacyOptions() {
    engine::AdRequestConfiguration configuration;
    configuration.childDirectedTreatment = engine::AdTagChoice::Unspecified;
    configuration.underAgeOfConsent = engine::AdTagChoice::Unspecified;
    configuration.maxContentRating = engine::AdContentRating::G;
    return configuration;
}

// The network's own screens in the player's language (a stand-in shows them; a real network
// has its own).
engine::AdTexts LocalizedAdTexts() {
    const auto text = [](int32_t line, const std::string& english) {
        return LocalizationManager::Format(line, "", english);
    };
    engine::AdTexts texts;
    // The right side is read before the assignment, so the field's built-in text goes in as the
    // English wording and the result replaces it; the lines below work the same way.
    texts.advertisement = text(TextLine::Advertisement, texts.advertisement);
    texts.rewardedVideo = text(TextLine::RewardedVideo, texts.rewardedVideo);
    texts.interstitial = text(TextLine::Interstitial, texts.interstitial);
    texts.watchForReward = text(TextLine::WatchForReward, texts.watchForReward);
    texts.rewardEarned = text(TextLine::RewardEarned, texts.rewardEarned);
    texts.tapToClose = text(TextLine::TapToClose, texts.tapToClose);
    return texts;
}

}  // namespace

void AdmobController::Awake() {
    sdk = &engine::AdsSdk::Of(*engine::App::Current());
    sdk->SetTexts(LocalizedAdTexts());
    if (isInitializeCompleted) {
        return;
    }
    sdk->SetPauseAppWhileFullScreen(true);
    // The wrapped action is built here, while the adapter surely exists. The outer callback
    // captures the SDK pointer and that action but not `this`, so it can run on another thread
    // after the adapter has gone.
    sdk->Initialize([sdk = sdk, ready = OnMainThread([this] {
                                    isInitializeCompleted = true;
                                    // Set before the loads so that early queries leave them time
                                    // to answer. From 0, the first miss would give -1 and start a
                                    // second load at once.
                                    interstitialLoadCount = kLoadCountdown;
                                    rewardedAdLoadCount = kLoadCountdown;
                                    LoadInterstitialAd();
                                    LoadRewardedAd();
                                })] {
        // Set at once, on the SDK's thread, so that it applies to the two loads that follow.
        sdk->SetRequestConfiguration(PrivacyOptions());
        ready();
    });
}

void AdmobController::OnDestroy() {
    // The callbacks hold weak references only, so dropping this one owner expires them all, and
    // actions still queued do nothing.
    alive.reset();
}

engine::AdsSdk::Action AdmobController::OnMainThread(engine::AdsSdk::Action action) const {
    return [sdk = sdk, weak = std::weak_ptr<bool>(alive), action = std::move(action)] {
        // The test sits inside the queued step, not before it: the adapter may be destroyed
        // between queueing and running.
        sdk->RunOnMainThread([weak, action] {
            if (!weak.expired()) {
                action();
            }
        });
    };
}

bool AdmobController::IsInterstitialAdReady() {
    if (!isInitializeCompleted) {
        return false;
    }
    if (interstitialAd && interstitialAd->CanShowAd()) {
        return true;
    }
    // From 3, misses leave 2, 1 and 0; the third starts a load and puts the count back to 3. A
    // held advertisement that can no longer be shown counts as a miss too.
    if (--interstitialLoadCount <= 0) {
        interstitialLoadCount = kLoadCountdown;
        LoadInterstitialAd();
    }
    return false;
}

bool AdmobController::IsRewardedAdReady() {
    if (!isInitializeCompleted) {
        return false;
    }
    if (rewardedAd && rewardedAd->CanShowAd()) {
        return true;
    }
    // CRShowRewardedAd lowers this same count, so two missed queries and one missed showing also
    // add up to a load.
    if (--rewardedAdLoadCount <= 0) {
        rewardedAdLoadCount = kLoadCountdown;
        LoadRewardedAd();
    }
    return false;
}

void AdmobController::LoadInterstitialAd() {
    // The old advertisement goes before the request is sent, so nothing is held until the new one
    // arrives, and a failed load leaves the member empty.
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    sdk->LoadInterstitialAd(
        androidInterstitialAdID, engine::AdRequest{},
        [sdk = sdk, weak = std::weak_ptr<bool>(alive), this](
            std::shared_ptr<engine::InterstitialAd> ad, const std::string& error) {
            sdk->RunOnMainThread([weak, this, ad = std::move(ad), error] {
                if (weak.expired()) {
                    return;
                }
                if (!error.empty() || !ad) {
                    // No retry here: the readiness countdown brings the next load.
                    engine::Log::Info("AdmobController: no interstitial loaded: " + error);
                    return;
                }
                interstitialAd = ad;
                // Attached in the same main-thread step that stores the advertisement, so no show
                // routine can present it before its close is listened for.
                ad->OnFullScreenClosed(OnMainThread([this] {
                    interstitialLoadCount = kLoadCountdown;
                    LoadInterstitialAd();
                }));
            });
        });
}

void AdmobController::LoadRewardedAd() {
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    sdk->LoadRewardedAd(
        androidRewardedAdID, engine::AdRequest{},
        [sdk = sdk, weak = std::weak_ptr<bool>(alive), this](std::shared_ptr<engine::RewardedAd> ad,
                                                             const std::string& error) {
            sdk->RunOnMainThread([weak, this, ad = std::move(ad), error] {
                if (weak.expired()) {
                    return;
                }
                if (!error.empty() || !ad) {
                    engine::Log::Info("AdmobController: no rewarded advertisement loaded: " +
                                      error);
                    return;
                }
                rewardedAd = ad;
                // A showing that fails brings a new load but does not raise RewardedAdClosed, so
                // no reward follows from it.
                ad->OnFullScreenFailed(OnMainThread([this] {
                    rewardedAdLoadCount = kLoadCountdown;
                    LoadRewardedAd();
                }));
                // Every close counts as watched: the player gets the reward whether or not
                // the video ran to its end.
                ad->OnFullScreenClosed(OnMainThread([this] {
                    // OnMainThread wraps this handler, so listeners are called on the main thread.
                    RewardedAdClosed.Raise(true);
                    rewardedAdLoadCount = kLoadCountdown;
                    LoadRewardedAd();
                }));
            });
        });
}

void AdmobController::ShowInterstitialAd(float delay) {
    StartRoutine(CRShowInterstitialAd(delay));
}

void AdmobController::ShowRewardedAd(float delay) {
    StartRoutine(CRShowRewardedAd(delay));
}

void AdmobController::ShowBannerAd(float delay) {
    StartRoutine(CRShowBannerAd(delay));
}

void AdmobController::HideBannerAd() {
    if (bannerView) {
        bannerView->Hide();
    }
}

engine::Routine AdmobController::CRShowInterstitialAd(float delay) {
    co_await engine::WaitSeconds{delay};
    // Tested after the wait, because what was held when the showing was asked for may have changed
    // meanwhile.
    if (interstitialAd && interstitialAd->CanShowAd()) {
        interstitialAd->Show();
    } else if (isInitializeCompleted) {
        LoadInterstitialAd();
    }
}

engine::Routine AdmobController::CRShowRewardedAd(float delay) {
    // Real time, so a stopped or slowed game clock does not hold the showing back.
    co_await engine::WaitRealSeconds{delay};
    if (rewardedAd && rewardedAd->CanShowAd()) {
        // The SDK's reward callback is left empty because the reward travels through
        // RewardedAdClosed; granting here as well would pay twice.
        rewardedAd->Show([](const engine::AdReward&) {});
    } else if (--rewardedAdLoadCount <= 0) {
        rewardedAdLoadCount = kLoadCountdown;
        LoadRewardedAd();
    }
}

engine::Routine AdmobController::CRShowBannerAd(float delay) {
    co_await engine::WaitSeconds{delay};
    // The banner may be asked for before start-up has finished, so the routine looks again each
    // frame instead of giving up.
    while (!isInitializeCompleted) {
        co_await engine::NextFrame{};
    }
    // Removed only now, so an earlier banner stays through the delay, and a repeated request
    // leaves one banner, not two.
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
    // The cast drops any fraction of the width: 1080.7 becomes 1080.
    const engine::AdSize size =
        sdk->AnchoredAdaptiveBannerSize(static_cast<int>(engine::Screen::PlayArea().size.x));
    bannerView = sdk->CreateBannerView(androidBannerID, size, bannerPosition);
    bannerView->LoadAd(engine::AdRequest{});
}

}  // namespace Orvanta
