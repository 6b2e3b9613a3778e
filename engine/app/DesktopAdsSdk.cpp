// Sections, in order:
//   Helpers       settings, numbers and UI rectangles
//   Stand-ins     one shown or loaded advertisement (AdState, FullScreen, Interstitial,
//                 Rewarded, Banner)
//   Start-up      Options, construction, Install, Initialize, FinishStartUpWhenDue
//   Loading       DrawFill, LoadFullScreen, LoadInterstitialAd, LoadRewardedAd, banners
//   Showing       ShowFullScreen, UpdateShownAd, CloseShownAd, PlatformReports
//   Drawing       AppendUi, DrawBanner, DrawCard

#include "engine/app/DesktopAdsSdk.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/app/App.h"
#include "engine/platform/CharConv.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Threads.h"
#include "engine/scene/Random.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// The value serves as a slot of loadRequests_, so a new kind must also fit inside that array.
constexpr int Index(DesktopAdsSdk::AdKind kind) {
    return static_cast<int>(kind);
}

// Shortest text that reads back as the same number: 1 shows as "1", 0.25 as "0.25".
std::string Number(double value) {
    // The shortest form of a double needs at most 24 characters, as in -1.7976931348623157e+308,
    // so 32 leave room. The end of the text comes from result.ptr, not from a terminating zero.
    char buffer[32];
    const auto result = engine::ToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A setting that must be a number of seconds (or a fraction) of 0 or more.
double NonNegativeSetting(const char* key, double fallback) {
    const double value = Settings::Instance().GetNumber(key, fallback);
    // Written as "0 or more" rather than "not below 0" so that NaN, which fails every comparison,
    // also ends in the warning and the fallback.
    if (value >= 0.0) {
        return value;
    }
    Log::Warning(std::string("DesktopAdsSdk: setting ") + key + " must be 0 or more; using " +
                 Number(fallback));
    return fallback;
}

// Card layout in overlay units (the reference 1080 x 1920 screen, scaled like a canvas).
constexpr glm::vec2 kCardSize{880.0f, 1040.0f};
constexpr float kCloseSize = 128.0f;
constexpr float kCloseMargin = 48.0f;
constexpr float kRingSize = 400.0f;

constexpr glm::vec4 kDim{0.02f, 0.02f, 0.05f, 0.88f};
constexpr glm::vec4 kCardColor{0.97f, 0.97f, 0.99f, 1.0f};
constexpr glm::vec4 kInk{0.08f, 0.09f, 0.14f, 1.0f};
constexpr glm::vec4 kMutedInk{0.38f, 0.40f, 0.48f, 1.0f};
constexpr glm::vec4 kAccent{0.16f, 0.52f, 0.96f, 1.0f};
constexpr glm::vec4 kRingTrack{0.86f, 0.88f, 0.93f, 1.0f};
constexpr glm::vec4 kCloseBack{0.96f, 0.96f, 0.98f, 1.0f};
constexpr glm::vec4 kBannerColor{0.11f, 0.12f, 0.17f, 0.96f};
constexpr glm::vec4 kBannerInk{0.92f, 0.93f, 0.97f, 1.0f};

// Uniform scale without translation: overlay units become pixels and the origin stays in the same
// corner.
glm::mat3 ScaleMatrix(float s) {
    return glm::mat3(s, 0.0f, 0.0f, 0.0f, s, 0.0f, 0.0f, 0.0f, 1.0f);
}

// The rectangle is in whatever units toScreen turns into pixels: overlay units for the card, plain
// pixels for banners.
UiNode NodeFor(const UiRect& rect, const glm::mat3& toScreen) {
    UiNode node;
    node.frame.rect = rect;
    node.frame.toScreen = toScreen;
    return node;
}

UiRect RectAround(glm::vec2 center, glm::vec2 size) {
    return {center - size * 0.5f, size};
}

// Pixels per overlay unit. Drawing and the close control's hit area both use it, which keeps them
// in step when the window changes size.
float ScreenScale() {
    return Canvas::ScaleFor(
        {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
}

}  // namespace

// What a loaded full-screen advertisement shares with the stand-in that shows it.
struct DesktopAdsSdk::AdState {
    DesktopAdsSdk* sdk = nullptr;  // cleared when the stand-in goes away first
    // Set by the first attempt to show, even one that fails, and not cleared again: a loaded
    // advertisement is good for one attempt.
    bool shown = false;
    bool destroyed = false;
    std::vector<Action> closed;
    std::vector<Action> failed;

    static void Notify(const std::vector<Action>& actions) {
        // A handler may subscribe again; it hears the next notice, not this one.
        const std::vector<Action> copy = actions;
        for (const Action& action : copy) {
            action();
        }
    }
};

// The stand-in behind either full-screen format; only how it is shown differs.
template <typename Format>
class DesktopAdsSdk::FullScreen : public Format {
public:
    // The state is shared because it can outlive this object: the SDK keeps it in shown_ while the
    // advertisement is on screen, even if the game drops its own pointer.
    explicit FullScreen(std::shared_ptr<AdState> state) : state_(std::move(state)) {}
    bool CanShowAd() const override { return state_->sdk && !state_->shown && !state_->destroyed; }
    void OnFullScreenClosed(FullScreenAd::Action action) override {
        state_->closed.push_back(std::move(action));
    }
    void OnFullScreenFailed(FullScreenAd::Action action) override {
        state_->failed.push_back(std::move(action));
    }
    // Only bars a later show. An advertisement already on screen stays there until it is closed,
    // and its closed handlers still run.
    void Destroy() override { state_->destroyed = true; }

protected:
    // Once the SDK is gone this does nothing at all: neither the failed nor the closed handlers
    // hear of it, and onEarned is dropped.
    void Present(AdKind kind, std::function<void(const AdReward&)> onEarned) {
        if (state_->sdk) {
            state_->sdk->ShowFullScreen(state_, kind, std::move(onEarned));
        }
    }

private:
    std::shared_ptr<AdState> state_;
};

class DesktopAdsSdk::Interstitial : public FullScreen<InterstitialAd> {
public:
    using FullScreen<InterstitialAd>::FullScreen;
    void Show() override { Present(AdKind::Interstitial, nullptr); }
};

class DesktopAdsSdk::Rewarded : public FullScreen<RewardedAd> {
public:
    using FullScreen<RewardedAd>::FullScreen;
    void Show(std::function<void(const AdReward&)> onEarned) override {
        Present(AdKind::Rewarded, std::move(onEarned));
    }
};

// Has to be owned by a shared_ptr, as CreateBannerView arranges, because LoadAd takes a weak
// pointer to itself.
class DesktopAdsSdk::Banner : public BannerView, public std::enable_shared_from_this<Banner> {
public:
    Banner(DesktopAdsSdk* sdk, AdSize size, AdPosition position)
        : sdk_(sdk), size_(size), position_(position) {}

    void LoadAd(const AdRequest&) override {
        if (!sdk_ || destroyed_) {
            return;
        }
        // Requests are counted before anything is decided, so those made before start-up is over
        // count too.
        ++sdk_->loadRequests_[Index(AdKind::Banner)];
        const bool ready = sdk_->Initialized();
        // The outcome is drawn at the request, not when the load ends, so the order of requests
        // alone decides who gets which random number. Before start-up nothing is drawn and the
        // sequence does not move.
        const bool filled = ready && sdk_->DrawFill();
        const double due = sdk_->Now() + (ready ? sdk_->options_.loadDelay : 0.0);
        // The weak pointer lets the game drop the banner while a load is pending; the entry then
        // finishes without effect. An unfilled load leaves loaded_ as it was, so a banner filled
        // earlier stays up.
        sdk_->pendingLoads_.push_back({due, [self = weak_from_this(), filled] {
                                           if (auto banner = self.lock(); banner && filled) {
                                               banner->loaded_ = true;
                                           }
                                       }});
    }
    // Independent of loading: a hidden banner can still be filled, and then appears as soon as
    // Show is called.
    void Hide() override { hidden_ = true; }
    void Show() override { hidden_ = false; }
    void Destroy() override { destroyed_ = true; }

    bool Displayed() const { return sdk_ && loaded_ && !hidden_ && !destroyed_; }
    AdSize Size() const { return size_; }
    AdPosition Position() const { return position_; }
    // Called by the SDK's destructor. With the pointer cleared, LoadAd returns at once and
    // Displayed is false, so a banner the game still holds touches nothing that is gone.
    void Orphan() { sdk_ = nullptr; }

private:
    DesktopAdsSdk* sdk_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
};

DesktopAdsSdk::Options DesktopAdsSdk::Options::FromSettings() {
    Options options;
    // The result lies between 0 and 1: a setting of 2.5 becomes 1, and a negative one falls back
    // to the default.
    options.fillRate = std::min(NonNegativeSetting("ADS_FILL_RATE", options.fillRate), 1.0);
    options.loadDelay = NonNegativeSetting("ADS_LOAD_DELAY", options.loadDelay);
    options.showFails = Settings::Instance().GetBool("ADS_SHOW_FAILS", options.showFails);
    options.autoClose = NonNegativeSetting("ADS_AUTO_CLOSE", options.autoClose);
    // Fills follow the game's own seed, so a run repeated with the same seed draws the same fills
    // and misses.
    options.seed = Random::CurrentSeed();
    return options;
}

// Sets up the looks that stay the same. What depends on the advertisement (format line, countdown,
// hint, ring fill) is set when it is shown or drawn. The registration is undone in the destructor.
DesktopAdsSdk::DesktopAdsSdk(Options options) : options_(options), fillRandom_(options.seed) {
    UiRegistry::Add(this);

    dim_.color = kDim;
    card_.shape = ImageShape::RoundedRectangle;
    card_.cornerRadius = 56.0f;
    card_.color = kCardColor;
    ringBack_.shape = ImageShape::Ring;
    ringBack_.ringThickness = 28.0f;
    ringBack_.color = kRingTrack;
    ring_.shape = ImageShape::Ring;
    ring_.ringThickness = 28.0f;
    ring_.color = kAccent;
    ring_.fillMethod = FillMethod::Radial360;
    closeBack_.shape = ImageShape::Circle;
    closeBack_.color = kCloseBack;
    bannerBack_.color = kBannerColor;

    title_.font = Font::DefaultBold();
    title_.fontSize = 84.0f;
    title_.color = kInk;
    title_.SetText(texts_.advertisement);
    kindText_.fontSize = 48.0f;
    kindText_.color = kMutedInk;
    countdown_.font = Font::DefaultBold();
    countdown_.fontSize = 160.0f;
    countdown_.color = kInk;
    hint_.fontSize = 40.0f;
    hint_.color = kMutedInk;
    hint_.wrap = true;
    closeMark_.font = Font::DefaultBold();
    closeMark_.fontSize = 64.0f;
    closeMark_.color = kInk;
    closeMark_.SetText("✕");
    bannerText_.font = Font::DefaultBold();
    bannerText_.color = kBannerInk;
    bannerText_.SetText(texts_.advertisement);
}

// Only the two fixed texts need renewing here. The hint is set again at each draw, and the format
// line takes the new wording from the next advertisement shown.
void DesktopAdsSdk::SetTexts(const AdTexts& texts) {
    texts_ = texts;
    title_.SetText(texts_.advertisement);
    bannerText_.SetText(texts_.advertisement);
}

DesktopAdsSdk::~DesktopAdsSdk() {
    {
        // The flag changes under the lock so that the start-up thread cannot test it, miss the
        // change and then sleep through the notification.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    // Not joinable if Initialize was never called or the platform has no threads. Otherwise the
    // join must come before the members go, since the thread uses the mutex, the condition and the
    // callback list.
    if (initThread_.joinable()) {
        initThread_.join();
    }
    UiRegistry::Remove(this);
    // Advertisements and banners the game still holds go quiet instead of reaching back here.
    for (const auto& weak : ads_) {
        if (auto state = weak.lock()) {
            state->sdk = nullptr;
        }
    }
    for (const auto& weak : banners_) {
        if (auto banner = weak.lock()) {
            banner->Orphan();
        }
    }
    // Input is captured while an advertisement is up and also until the frame after it closed.
    // Either way the capture has to be given back here, as no later PlatformReports will do it.
    if (shown_ || releaseInput_) {
        overlayVisible_ = false;
        Input::SetCaptured(false);
        HoldGameTime(false);
    }
}

DesktopAdsSdk& DesktopAdsSdk::Install(App& app, Options options) {
    if (auto* existing = app.FindSystem<DesktopAdsSdk>()) {
        return *existing;
    }
    Log::Info("DesktopAdsSdk: advertising stand-in (fill rate " + Number(options.fillRate) +
              ", load delay " + Number(options.loadDelay) + " s" +
              (options.showFails ? ", every show fails" : "") + ")");
    return app.AddSystem(std::make_unique<DesktopAdsSdk>(options));
}

DesktopAdsSdk& DesktopAdsSdk::Install(App& app) {
    // Looked up before the settings are read, so asking again for an installed SDK neither reads
    // them nor repeats their warnings.
    if (auto* existing = app.FindSystem<DesktopAdsSdk>()) {
        return *existing;
    }
    return Install(app, Options::FromSettings());
}

AdsSdk& AdsSdk::Of(App& app) {
    return DesktopAdsSdk::Install(app);
}

void DesktopAdsSdk::SetPauseAppWhileFullScreen(bool pause) {
    pauseWhileFullScreen_ = pause;
}

void DesktopAdsSdk::HoldGameTime(bool held) {
    // A phone stops a game that a full-screen advertisement covers: nothing the game times
    // (the revive bar, the level's arcs) runs on while the player watches.
    if (!pauseWhileFullScreen_ && held) {
        // Only taking hold depends on the setting. A release passes regardless, so switching the
        // setting off during an advertisement cannot leave the game frozen.
        return;
    }
    if (App* app = App::Current()) {
        app->SetGameTimeHeld(held);
    }
}

// May be called repeatedly. Calls made during start-up join the waiting callbacks and share its
// single run; calls made afterwards have their callback queued for the main thread.
void DesktopAdsSdk::Initialize(Action onComplete) {
    std::lock_guard lock(mutex_);
    if (initialized_.load()) {
        mainQueue_.push_back(std::move(onComplete));
        return;
    }
    initCallbacks_.push_back(std::move(onComplete));
    if (initStarted_) {
        return;
    }
    initStarted_ = true;
    // A phone SDK starts up on a thread of its own and calls back from there; so does this one,
    // so the game's hand-over to the main thread is exercised on the desktop too. When start-up
    // is over is decided on the main thread, by the frames' clock (PlatformReports), so a run
    // replays the same however busy the machine is.
    initDue_ = Now() + options_.initDelay;
    if (!kThreadsAvailable) {
        return;  // FinishStartUpWhenDue calls back on the main thread
    }
    initThread_ = std::thread([this] {
        std::unique_lock wait(mutex_);
        // Sleeps until FinishStartUpWhenDue releases it or the destructor stops it. In the second
        // case the callbacks are dropped without being called.
        stop_.wait(wait, [this] { return stopping_ || initReleased_; });
        if (stopping_) {
            return;
        }
        // Set before the callbacks run, so they already see an initialised SDK, and in the same
        // locked stretch that takes the list. A concurrent Initialize therefore either gets into
        // the list in time or finds the flag set; no callback is lost between the two.
        initialized_.store(true);
        std::vector<Action> callbacks = std::move(initCallbacks_);
        initCallbacks_.clear();
        // Callbacks may call RunOnMainThread or Initialize, which take this same lock, so it must
        // not be held while they run.
        wait.unlock();
        for (const Action& callback : callbacks) {
            callback();
        }
        wait.lock();
        // Wakes the main thread, which is waiting for this flag in FinishStartUpWhenDue.
        initCalledBack_ = true;
        stop_.notify_all();
    });
}

void DesktopAdsSdk::FinishStartUpWhenDue(double now) {
    // Passes once: initReleased_ blocks each later frame. With a start at 2.0 s and a delay of 0.5
    // s, the first frame whose clock reads 2.5 s or more gets through.
    if (!initStarted_ || initReleased_ || now < initDue_) {
        return;
    }
    if (!kThreadsAvailable) {
        // The same frame as on the desktop, with the callbacks run here instead of on a thread.
        initReleased_ = true;
        std::vector<Action> callbacks;
        {
            std::lock_guard lock(mutex_);
            initialized_.store(true);
            callbacks = std::move(initCallbacks_);
            initCallbacks_.clear();
        }
        for (const Action& callback : callbacks) {
            callback();
        }
        initCalledBack_ = true;
        return;
    }
    // Let the start-up thread finish and wait for its callbacks: what they hand to the main
    // thread runs at the next frame, always the same one.
    std::unique_lock wait(mutex_);
    initReleased_ = true;
    stop_.notify_all();
    // The wait gives up the mutex, which lets the start-up thread proceed. The main thread stands
    // still here until the callbacks return, so a callback must not itself wait for the main
    // thread.
    stop_.wait(wait, [this] { return stopping_ || initCalledBack_; });
}

void DesktopAdsSdk::SetRequestConfiguration(const AdRequestConfiguration& configuration) {
    std::lock_guard lock(mutex_);
    requestConfiguration_ = configuration;
}

AdRequestConfiguration DesktopAdsSdk::RequestConfiguration() const {
    std::lock_guard lock(mutex_);
    return requestConfiguration_;
}

// Callable from any thread. The action runs when PlatformReports next empties the queue, in the
// order queued; one queued by a running action waits for the following frame.
void DesktopAdsSdk::RunOnMainThread(Action action) {
    std::lock_guard lock(mutex_);
    mainQueue_.push_back(std::move(action));
}

// Every call moves the random sequence on, so an extra call would change all later fills of a
// seeded run. The largest draw is 1 - 2^-53, still below a rate of 1.
bool DesktopAdsSdk::DrawFill() {
    // 53 random bits as a fraction in [0, 1): a fill rate of 1 always fills, 0 never does.
    const double u = static_cast<double>(fillRandom_() >> 11) * 0x1.0p-53;
    return u < options_.fillRate;
}

// Real time, because game time stands still while an advertisement holds it: a countdown on game
// time would never end.
double DesktopAdsSdk::Now() const {
    return Time::RealTimeSinceStart();
}

// Remembers the state weakly, so the destructor can cut it off without keeping it alive. Dropping
// expired entries first keeps the list from growing with every load.
void DesktopAdsSdk::Track(const std::shared_ptr<AdState>& state) {
    std::erase_if(ads_, [](const std::weak_ptr<AdState>& weak) { return weak.expired(); });
    ads_.push_back(state);
}

template <typename StandIn, typename Ad>
void DesktopAdsSdk::LoadFullScreen(AdKind kind, LoadCallback<Ad> onLoaded) {
    ++loadRequests_[Index(kind)];
    const bool ready = Initialized();
    const bool filled = ready && DrawFill();
    // A request made before start-up is due at once, yet it too is answered from PlatformReports.
    // The callback thus never runs inside the load call itself.
    pendingLoads_.push_back({Now() + (ready ? options_.loadDelay : 0.0),
                             [this, ready, filled, onLoaded = std::move(onLoaded)] {
                                 if (!filled) {
                                     onLoaded(nullptr,
                                              ready ? "no advertisement filled the request"
                                                    : "the advertising SDK is not initialised");
                                     return;
                                 }
                                 auto state = std::make_shared<AdState>();
                                 // Together with Track this ties the advertisement to the SDK: the
                                 // pointer is what makes CanShowAd true, and the tracked entry is
                                 // how the destructor finds it to clear it.
                                 state->sdk = this;
                                 Track(state);
                                 onLoaded(std::make_shared<StandIn>(state), "");
                             }});
}

void DesktopAdsSdk::LoadInterstitialAd(const std::string&, const AdRequest&,
                                       LoadCallback<InterstitialAd> onLoaded) {
    LoadFullScreen<Interstitial>(AdKind::Interstitial, std::move(onLoaded));
}

void DesktopAdsSdk::LoadRewardedAd(const std::string&, const AdRequest&,
                                   LoadCallback<RewardedAd> onLoaded) {
    LoadFullScreen<Rewarded>(AdKind::Rewarded, std::move(onLoaded));
}

// A width of 720 gives a height of 90, 540 gives 68 (67.5 rounded up), and 360 gives 45, raised to
// 50.
AdSize DesktopAdsSdk::AnchoredAdaptiveBannerSize(int width) const {
    // Phones get a strip of 50 to 90 units; an eighth of the width lands in that range for
    // portrait screens.
    return {width, std::clamp(static_cast<int>(std::lround(width / 8.0)), 50, 90)};
}

std::shared_ptr<BannerView> DesktopAdsSdk::CreateBannerView(const std::string&, AdSize size,
                                                            AdPosition position) {
    auto banner = std::make_shared<Banner>(this, size, position);
    std::erase_if(banners_, [](const std::weak_ptr<Banner>& weak) { return weak.expired(); });
    // The caller owns the banner; this list holds it weakly, so a banner the game lets go of
    // vanishes from the screen without a call to Destroy.
    banners_.push_back(banner);
    ++bannersCreated_;
    return banner;
}

int DesktopAdsSdk::LoadRequests(AdKind kind) const {
    return loadRequests_[Index(kind)];
}

bool DesktopAdsSdk::Showing(AdKind kind) const {
    // shownKind_ keeps its value after closing, so it means something only while shown_ is set.
    return shown_ && shownKind_ == kind;
}

int DesktopAdsSdk::CountdownSeconds() const {
    if (!shown_) {
        return 0;
    }
    const double left = std::max(0.0, options_.adSeconds - (Now() - shownAt_));
    // Rounded up, so 0 appears only when the time is really over: with 5 s to run and 3.2 s gone,
    // 1.8 s are left and 2 is shown.
    return static_cast<int>(std::ceil(left));
}

int DesktopAdsSdk::BannersDisplayed() const {
    int count = 0;
    for (const auto& weak : banners_) {
        if (auto banner = weak.lock(); banner && banner->Displayed()) {
            ++count;
        }
    }
    return count;
}

// In pixels with y pointing up, measured from the top right corner of the whole screen. At a scale
// of 1 on 1080 x 1920 it spans (904, 1744) to (1032, 1872).
UiRect DesktopAdsSdk::CloseControlRect() const {
    const float s = ScreenScale();
    const glm::vec2 size(kCloseSize * s);
    const glm::vec2 topRight(static_cast<float>(Screen::Width()) - kCloseMargin * s,
                             static_cast<float>(Screen::Height()) - kCloseMargin * s);
    return {topRight - size, size};
}

UiRect DesktopAdsSdk::BannerRect(AdSize size, AdPosition position) {
    // A banner belongs to the game's play area, not to the margins beside it.
    const glm::vec2 screen = Screen::PlayArea().size;
    const glm::vec2 extent(static_cast<float>(size.width), static_cast<float>(size.height));
    // Starts centred on both axes; the switch then replaces y and the test after it x, so each
    // corner is a mix of the two. In a 720 x 1280 play area a 320 x 50 banner starts at (200,
    // 615); Bottom makes that (200, 0) and BottomRight (400, 0).
    glm::vec2 min = (screen - extent) * 0.5f;
    switch (position) {
        case AdPosition::Top:
        case AdPosition::TopLeft:
        case AdPosition::TopRight:
            min.y = screen.y - extent.y;
            break;
        case AdPosition::Bottom:
        case AdPosition::BottomLeft:
        case AdPosition::BottomRight:
            min.y = 0.0f;
            break;
        case AdPosition::Center:
            break;
    }
    if (position == AdPosition::TopLeft || position == AdPosition::BottomLeft) {
        min.x = 0.0f;
    } else if (position == AdPosition::TopRight || position == AdPosition::BottomRight) {
        min.x = screen.x - extent.x;
    }
    return {Screen::PlayArea().min + min, extent};
}

void DesktopAdsSdk::ShowFullScreen(const std::shared_ptr<AdState>& state, AdKind kind,
                                   std::function<void(const AdReward&)> onEarned) {
    // Read before the next line marks the state as shown; the other way round no advertisement
    // would count as usable.
    const bool usable = !state->shown && !state->destroyed;
    state->shown = true;
    // Fails if the settings say so, if this one was used or destroyed, or if another is on screen.
    // The one on screen is left undisturbed.
    if (options_.showFails || !usable || shown_) {
        Log::Info("DesktopAdsSdk: an advertisement failed to show");
        // Queued instead of called, so the game's failure handler does not run in the middle of
        // its own call to Show. The captured pointer keeps the handlers alive until then.
        RunOnMainThread([state] { AdState::Notify(state->failed); });
        return;
    }
    shown_ = state;
    shownKind_ = kind;
    onEarned_ = std::move(onEarned);
    shownAt_ = Now();
    earned_ = false;
    // A press that began before the advertisement opened must not count as the first half of a
    // click on its close control.
    closeArmed_ = false;
    // Cancels the hand-back of input still pending from an advertisement that has just closed, as
    // when a closed handler shows the next one.
    releaseInput_ = false;
    overlayVisible_ = true;
    Input::SetCaptured(true);
    HoldGameTime(true);
    kindText_.SetText(kind == AdKind::Rewarded ? texts_.rewardedVideo : texts_.interstitial);
    // An advertisement that closes by itself stands for one watched to the end.
    if (kind == AdKind::Rewarded && options_.autoClose > 0.0) {
        // Set before the callback, so UpdateShownAd does not grant the reward a second time. Here
        // the reward arrives while Show is still running.
        earned_ = true;
        if (onEarned_) {
            onEarned_(AdReward{"reward", 1.0});
        }
    }
}

void DesktopAdsSdk::UpdateShownAd(double now) {
    if (!shown_) {
        return;
    }
    const double elapsed = now - shownAt_;
    // The reward is granted once, when the full time has passed. A rewarded advertisement closed
    // before that gives none.
    if (shownKind_ == AdKind::Rewarded && !earned_ && elapsed >= options_.adSeconds) {
        earned_ = true;
        if (onEarned_) {
            onEarned_(AdReward{"reward", 1.0});
        }
    }
    // An autoClose of 0 switches the timed closing off; only the close control ends the
    // advertisement then.
    bool close = options_.autoClose > 0.0 && elapsed >= options_.autoClose;
    // A click: down and up both on the close control.
    const UiRect control = CloseControlRect();
    const glm::vec2 at = Input::PointerPosition();
    if (Input::RawPointerDown()) {
        // Every press decides anew, so one outside the control disarms it, and sliding onto the
        // control before letting go does not close.
        closeArmed_ = control.Contains(at);
    }
    if (Input::RawPointerUp()) {
        close = close || (closeArmed_ && control.Contains(at));
        closeArmed_ = false;
    }
    // Closing comes last, so when time runs out and the advertisement closes in the same frame,
    // the reward callback runs before the closed handlers.
    if (close) {
        CloseShownAd();
    }
}

void DesktopAdsSdk::CloseShownAd() {
    // The local pointer keeps the handlers alive for the notice below, while shown_ is already
    // empty. A handler may therefore show another advertisement straight away.
    const std::shared_ptr<AdState> state = std::move(shown_);
    shown_.reset();
    onEarned_ = nullptr;
    overlayVisible_ = false;
    HoldGameTime(false);
    // The release that closed it belongs to the advertisement, not to the game below.
    releaseInput_ = true;
    // Must stay last: a handler that shows the next advertisement sets these same members, and
    // anything done after it would undo that.
    AdState::Notify(state->closed);
}

void DesktopAdsSdk::PlatformReports() {
    // Runs a frame after the closing, so the game does not receive the pointer release that closed
    // the advertisement.
    if (releaseInput_) {
        releaseInput_ = false;
        if (!shown_) {
            Input::SetCaptured(false);
        }
    }
    const double now = Now();
    // Finished loads leave the list before their callbacks run, since a callback may start
    // the next load.
    if (!pendingLoads_.empty()) {
        // Entries not yet due move to the front, and both groups keep their order. At 2.0 s, loads
        // due at 1.0, 3.0 and 2.0 leave 3.0 in the list and finish 1.0, then 2.0: the order of the
        // requests, not of their due times.
        const auto firstDue =
            std::stable_partition(pendingLoads_.begin(), pendingLoads_.end(),
                                  [now](const PendingLoad& load) { return !(load.due <= now); });
        std::vector<PendingLoad> due(std::make_move_iterator(firstDue),
                                     std::make_move_iterator(pendingLoads_.end()));
        pendingLoads_.erase(firstDue, pendingLoads_.end());
        for (const PendingLoad& load : due) {
            // A load requested in here goes into pendingLoads_, not into this list, so even
            // without a delay it finishes next frame at the earliest.
            load.finish();
        }
    }
    UpdateShownAd(now);
    {
        std::lock_guard lock(mutex_);
        // Only the swap is locked. The actions run without the lock, since they may queue further
        // ones through RunOnMainThread.
        running_.swap(mainQueue_);
    }
    for (const Action& action : running_) {
        action();
    }
    // The next swap hands this list back as the new queue, so it has to be empty or the same
    // actions would run again.
    running_.clear();
    // After the queue on purpose: what the start-up callbacks hand over waits for the next frame's
    // swap.
    FinishStartUpWhenDue(now);
}

int DesktopAdsSdk::UiOrder() const {
    // The largest int there is, so no other producer can have a higher order.
    return std::numeric_limits<int>::max();
}

void DesktopAdsSdk::AppendUi(UiBatch& batch) {
    PaintUntilAtlasSettles(batch, [this](UiPainter& painter) {
        // Banners go first, so the dimming and the card of a full-screen advertisement cover them.
        for (const auto& weak : banners_) {
            if (auto banner = weak.lock(); banner && banner->Displayed()) {
                DrawBanner(painter, *banner);
            }
        }
        if (shown_) {
            DrawCard(painter);
        }
    });
}

void DesktopAdsSdk::DrawBanner(UiPainter& painter, const Banner& banner) {
    const UiRect rect = BannerRect(banner.Size(), banner.Position());
    // Banner sizes are already pixels, so nothing is scaled here, unlike on the card.
    const glm::mat3 pixels(1.0f);
    bannerBack_.Paint(painter, NodeFor(rect, pixels));
    // One text object serves all banners, so its size is set before each is painted: 18 for a
    // height of 50, 32.4 for 90.
    bannerText_.fontSize = rect.size.y * 0.36f;
    bannerText_.Paint(painter, NodeFor(rect, pixels));
}

void DesktopAdsSdk::DrawCard(UiPainter& painter) {
    const float s = ScreenScale();
    const glm::mat3 toScreen = ScaleMatrix(s);
    // The screen's size in overlay units. Everything below is laid out in these units, and
    // toScreen multiplies by s again.
    const glm::vec2 screen =
        glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / s;
    dim_.Paint(painter, NodeFor({glm::vec2(0.0f), screen}, toScreen));

    const UiRect card = RectAround(screen * 0.5f, kCardSize);
    card_.Paint(painter, NodeFor(card, toScreen));
    // With y pointing up, offsets are taken down from the top edge: the title fills the band from
    // 190 to 60 units below it, the format line that from 270 to 200.
    const float top = card.Max().y;
    title_.Paint(painter, NodeFor({{card.min.x, top - 190.0f}, {card.size.x, 130.0f}}, toScreen));
    kindText_.Paint(painter, NodeFor({{card.min.x, top - 270.0f}, {card.size.x, 70.0f}}, toScreen));

    const double left = std::max(0.0, options_.adSeconds - (Now() - shownAt_));
    const UiRect ring =
        RectAround({card.Center().x, card.Center().y - 40.0f}, glm::vec2(kRingSize));
    ringBack_.Paint(painter, NodeFor(ring, toScreen));
    // The ring drains as time passes: with 2 of 5 s gone, 3 / 5 = 0.6 of it is left. The test
    // avoids dividing by zero when the advertisement has no duration.
    ring_.SetFillAmount(options_.adSeconds > 0.0 ? static_cast<float>(left / options_.adSeconds)
                                                 : 0.0f);
    ring_.Paint(painter, NodeFor(ring, toScreen));
    countdown_.SetText(std::to_string(CountdownSeconds()));
    countdown_.Paint(painter, NodeFor(ring, toScreen));

    if (shownKind_ == AdKind::Rewarded) {
        hint_.SetText(earned_ ? texts_.rewardEarned : texts_.watchForReward);
    } else {
        hint_.SetText(texts_.tapToClose);
    }
    hint_.Paint(painter,
                NodeFor({{card.min.x + 60.0f, card.min.y + 50.0f}, {card.size.x - 120.0f, 150.0f}},
                        toScreen));

    const UiRect control = CloseControlRect();
    // The control's rectangle comes in pixels; dividing by s cancels the scaling in toScreen, so
    // the circle is drawn exactly where UpdateShownAd looks for the click.
    const UiRect controlUnits{control.min / s, control.size / s};
    closeBack_.Paint(painter, NodeFor(controlUnits, toScreen));
    closeMark_.Paint(painter, NodeFor(controlUnits, toScreen));
}

}  // namespace engine
