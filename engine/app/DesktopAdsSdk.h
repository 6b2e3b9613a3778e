#pragma once
// The advertising SDK of the desktop build: no network, but the behaviour the game sees on a
// phone. Start-up finishes on a thread of its own after a short delay; loads fill or fail after
// a delay according to a fill rate; a shown interstitial or rewarded advertisement is a
// full-screen card with a countdown and a close control drawn over everything, and while it is
// up the game sees no pointer (Input's capture) and, once the game has asked for the phone's
// pause of a covered app, its game time stands still; a banner is a strip at its anchored edge.
//
// The behaviour comes from the settings ADS_FILL_RATE (0–1), ADS_LOAD_DELAY (seconds),
// ADS_SHOW_FAILS (1: every show fails) and ADS_AUTO_CLOSE (seconds; 0 = only the close control
// closes). Fill draws use a random source of their own, seeded from the engine seed, so a run
// started with --seed N fills the same way again. Delays are real time, taken once per frame
// (start-up's too, though it finishes on its own thread).
// Headless it runs the same way and draws nothing.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "engine/platform/AdsSdk.h"
#include "engine/render/UiBatch.h"
#include "engine/scene/System.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

class DesktopAdsSdk : public AdsSdk, public System, public UiProducer {
public:
    struct Options {
        double initDelay = 0.3;  // real seconds until start-up has finished
        double fillRate = 1.0;   // chance that a load fills, 0 (never) to 1 (always)
        double loadDelay = 1.0;  // real seconds from a load request to its result
        bool showFails = false;  // every show reports a failure instead of showing
        double autoClose = 0.0;  // > 0: a full-screen advertisement closes itself after this long
        double adSeconds = 5.0;  // real seconds of a full-screen advertisement's countdown
        uint64_t seed = 0;       // of the fill draws

        /// The ADS_* settings, and the engine's current seed.
        static Options FromSettings();
    };

    enum class AdKind : int { Interstitial, Rewarded, Banner };

    explicit DesktopAdsSdk(Options options);
    /// Stops and joins the start-up thread; pending callbacks are dropped.
    ~DesktopAdsSdk() override;
    DesktopAdsSdk(const DesktopAdsSdk&) = delete;
    DesktopAdsSdk& operator=(const DesktopAdsSdk&) = delete;

    /// The app's stand-in, added as a system when it has none yet (`options` apply only then).
    static DesktopAdsSdk& Install(App& app, Options options);
    static DesktopAdsSdk& Install(App& app);

    /// True while a full-screen advertisement is on the screen.
    static bool OverlayVisible() { return overlayVisible_; }

    // AdsSdk
    void SetPauseAppWhileFullScreen(bool pause) override;
    void Initialize(Action onComplete) override;
    void SetRequestConfiguration(const AdRequestConfiguration& configuration) override;
    void RunOnMainThread(Action action) override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            LoadCallback<InterstitialAd> onLoaded) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        LoadCallback<RewardedAd> onLoaded) override;
    AdSize AnchoredAdaptiveBannerSize(int width) const override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    void SetTexts(const AdTexts& texts) override;
    const AdTexts& Texts() const { return texts_; }

    /// Finishes due loads, runs the shown advertisement (countdown, close control, automatic
    /// close), then runs the actions handed to the main thread since the last frame.
    void PlatformReports() override;
    /// The banners and the full-screen card.
    void AppendUi(UiBatch& batch) override;
    /// Above every canvas and readout.
    int UiOrder() const override;

    // What the stand-in is doing, as a tester would watch it.
    /// Start-up has finished (set on the start-up thread).
    bool Initialized() const { return initialized_.load(); }
    /// Loads requested so far of one kind (banner loads count under Banner).
    int LoadRequests(AdKind kind) const;
    /// Whether a full-screen advertisement of this kind is on the screen.
    bool Showing(AdKind kind) const;
    /// Whole seconds left on the shown advertisement's countdown (0 when none is shown).
    int CountdownSeconds() const;
    /// Banners made so far, and how many of them are on the screen now.
    int BannersCreated() const { return bannersCreated_; }
    int BannersDisplayed() const;
    /// Where the close control of a full-screen advertisement lies, screen pixels (origin
    /// bottom-left).
    UiRect CloseControlRect() const;
    /// The screen rectangle of a banner of `size` at `position`.
    static UiRect BannerRect(AdSize size, AdPosition position);
    /// The privacy options last set.
    AdRequestConfiguration RequestConfiguration() const;
    /// The phone option as last set: game time stands still while a full-screen ad is up.
    bool PausesAppWhileFullScreen() const { return pauseWhileFullScreen_; }

private:
    struct AdState;
    template <typename Format>
    class FullScreen;
    class Interstitial;
    class Rewarded;
    class Banner;
    struct PendingLoad {
        double due = 0.0;
        std::function<void()> finish;
    };

    /// Whether the next load fills (draws in request order, so seeded runs repeat).
    bool DrawFill();
    double Now() const;
    /// Stops (true) or restarts game time for a full-screen advertisement, when the game asked
    /// for the pause.
    void HoldGameTime(bool held);
    void Track(const std::shared_ptr<AdState>& state);
    /// Queues a full-screen load that hands over a `StandIn` once it fills.
    template <typename StandIn, typename Ad>
    void LoadFullScreen(AdKind kind, LoadCallback<Ad> onLoaded);
    void ShowFullScreen(const std::shared_ptr<AdState>& state, AdKind kind,
                        std::function<void(const AdReward&)> onEarned);
    void UpdateShownAd(double now);
    /// Once start-up is due: lets its thread finish and waits until it has called back.
    void FinishStartUpWhenDue(double now);
    void CloseShownAd();
    void DrawBanner(UiPainter& painter, const Banner& banner);
    void DrawCard(UiPainter& painter);

    Options options_;
    std::mt19937_64 fillRandom_;
    bool pauseWhileFullScreen_ = false;
    int loadRequests_[3] = {0, 0, 0};
    int bannersCreated_ = 0;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::weak_ptr<AdState>> ads_;
    std::vector<std::weak_ptr<Banner>> banners_;

    // The full-screen advertisement on the screen.
    std::shared_ptr<AdState> shown_;
    AdKind shownKind_ = AdKind::Interstitial;
    std::function<void(const AdReward&)> onEarned_;
    double shownAt_ = 0.0;
    bool earned_ = false;
    bool closeArmed_ = false;    // the pointer went down on the close control
    bool releaseInput_ = false;  // give the pointer back to the game at the next frame
    static inline bool overlayVisible_ = false;

    // Start-up thread and what it shares with the main thread.
    std::thread initThread_;
    mutable std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::vector<Action> initCallbacks_;
    bool initStarted_ = false;     // Initialize has begun the start-up
    double initDue_ = 0.0;         // when start-up finishes, by Now()
    bool initReleased_ = false;    // the main thread let the start-up thread finish
    bool initCalledBack_ = false;  // and its callbacks have run
    AdRequestConfiguration requestConfiguration_;
    std::atomic<bool> initialized_{false};
    std::vector<Action> mainQueue_;
    std::vector<Action> running_;  // the queue being run, reused from frame to frame

    AdTexts texts_;
    // Drawn directly, outside any canvas: the stand-in belongs to no scene.
    Image dim_;
    Image card_;
    Image ringBack_;
    Image ring_;
    Image closeBack_;
    Image bannerBack_;
    Text title_;
    Text kindText_;
    Text countdown_;
    Text hint_;
    Text closeMark_;
    Text bannerText_;
};

}  // namespace engine
