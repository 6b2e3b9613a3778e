#pragma once
// What the game needs from an advertising network's SDK: start-up, the privacy options every
// request carries, a banner anchored to a screen edge, and full-screen interstitial and rewarded
// advertisements that are loaded ahead, shown on request and report how their showing ended.
// A phone build implements it on the network's own SDK; the desktop build has DesktopAdsSdk.
//
// Callbacks may arrive on an SDK thread. Whoever touches game state from one first hands the
// work to the main thread with RunOnMainThread.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class App;

/// Where a banner is anchored on the screen.
enum class AdPosition : int { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// A banner size in screen pixels.
struct AdSize {
    int width = 0;
    int height = 0;
};

/// Three-way answers of the privacy options: the app leaves the question open or says yes/no.
enum class AdTagChoice : int { Unspecified, Yes, No };

/// The highest content rating an advertisement may carry (general, parental guidance, teen,
/// mature audiences).
enum class AdContentRating : int { G, PG, T, MA };

/// Privacy options that apply to every request made after they are set.
struct AdRequestConfiguration {
    AdTagChoice childDirectedTreatment = AdTagChoice::Unspecified;
    AdTagChoice underAgeOfConsent = AdTagChoice::Unspecified;
    AdContentRating maxContentRating = AdContentRating::G;
};

/// One request for an advertisement. The game asks for nothing special, so it carries no
/// targeting; a fresh one is made for every load.
struct AdRequest {};

/// What a rewarded advertisement says the user earned.
struct AdReward {
    std::string type;
    double amount = 0.0;
};

/// A loaded interstitial or rewarded advertisement; the loader holds it.
class FullScreenAd {
public:
    using Action = std::function<void()>;
    virtual ~FullScreenAd() = default;

    /// True only while it is loaded and has not been shown yet.
    virtual bool CanShowAd() const = 0;
    /// `action` runs when the user closed the advertisement (possibly on an SDK thread).
    virtual void OnFullScreenClosed(Action action) = 0;
    /// `action` runs when showing it failed (possibly on an SDK thread).
    virtual void OnFullScreenFailed(Action action) = 0;
    /// Releases it; it cannot be shown afterwards.
    virtual void Destroy() = 0;
};

class InterstitialAd : public FullScreenAd {
public:
    /// Shows it over the whole screen; the close or failure notice follows.
    virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    /// Shows it over the whole screen; `onEarned` runs once the user has earned the reward.
    virtual void Show(std::function<void(const AdReward&)> onEarned) = 0;
};

/// A banner anchored at a position; displayed once an advertisement has loaded into it.
class BannerView {
public:
    virtual ~BannerView() = default;
    /// Loads an advertisement into the banner; it is displayed when the load succeeds.
    virtual void LoadAd(const AdRequest& request) = 0;
    /// Takes the banner off the screen (it stays loaded).
    virtual void Hide() = 0;
    /// Puts a hidden banner back on the screen.
    virtual void Show() = 0;
    /// Releases the banner and takes it off the screen.
    virtual void Destroy() = 0;
};

/// What a stand-in network writes on its own screens, in the player's language (a real network
/// brings its own texts). "✕" is the close control.
struct AdTexts {
    std::string advertisement = "Advertisement";
    std::string rewardedVideo = "Rewarded video";
    std::string interstitial = "Interstitial";
    std::string watchForReward = "Watch to the end for the reward";
    std::string rewardEarned = "Reward earned. Tap ✕ to close.";
    std::string tapToClose = "Tap ✕ to close";
};

class AdsSdk {
public:
    using Action = std::function<void()>;
    /// A load ends with the advertisement, or with nullptr and a reason.
    template <typename Ad>
    using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, const std::string& error)>;

    virtual ~AdsSdk() = default;

    /// The SDK of `app`, made by the platform's implementation on first use.
    static AdsSdk& Of(App& app);

    /// Whether the app is paused while a full-screen advertisement covers it (a phone option).
    virtual void SetPauseAppWhileFullScreen(bool pause) = 0;
    /// Starts the SDK; `onComplete` is called once when it is ready (possibly on an SDK thread).
    /// Loads made before that fail.
    virtual void Initialize(Action onComplete) = 0;
    /// The privacy options of every later request. Safe to call from an SDK thread.
    virtual void SetRequestConfiguration(const AdRequestConfiguration& configuration) = 0;
    /// Runs `action` on the main thread in a coming frame. Safe to call from any thread.
    virtual void RunOnMainThread(Action action) = 0;

    /// Loads an interstitial for the ad unit `adUnitId`.
    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    LoadCallback<InterstitialAd> onLoaded) = 0;
    /// Loads a rewarded advertisement for the ad unit `adUnitId`.
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                LoadCallback<RewardedAd> onLoaded) = 0;

    /// The banner size that fills `width` pixels in the current orientation.
    virtual AdSize AnchoredAdaptiveBannerSize(int width) const = 0;
    /// A new banner for `adUnitId`, not yet loaded.
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    /// The texts of the network's own screens, where it shows any of the game's making.
    virtual void SetTexts(const AdTexts& /*texts*/) {}
};

}  // namespace engine
