// The desktop advertising stand-in as the game meets it: start-up on a thread of its own with
// the hand-over to the main thread, a shutdown that joins that thread, loads that fill by the
// fill rate (repeatably for a seed), a full-screen advertisement that takes the pointer (and
// game time, when the game asks for that) until its close control is clicked, the ways a
// rewarded one ends, and banners at their edge.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>

#include "engine/app/DesktopAdsSdk.h"
#include "engine/platform/Input.h"
#include "engine/platform/Settings.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

using orvanta_test::Harness;

// Checks the desktop advertising SDK by what a game can observe: callbacks, the overlay, the
// pointer and the two clocks. Quick gives options without delays and with a fixed seed, Started
// installs and initialises the SDK with such options, and Loaded asks for one advertisement and
// steps the frame that delivers it. Loads and failed shows answer in a frame after the request, so
// a test has to call h.Step() between asking and checking. The callbacks write to locals captured
// by reference, so those locals must outlive the frames that run the callbacks.
DesktopAdsSdk::Options Quick(double fillRate = 1.0) {
    DesktopAdsSdk::Options options;
    options.initDelay = 0.0;
    options.fillRate = fillRate;
    options.loadDelay = 0.0;
    options.seed = 7;
    return options;
}

// Waits in real time for a condition set by another thread (the condition may step frames).
template <typename Done>
bool WaitFor(Done done) {
    // Gives up after 5000 tries with at least 1 ms between them, so a condition that is never met
    // costs a little over five seconds and returns false instead of hanging the test run.
    for (int i = 0; i < 5000; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Frames have to be stepped while waiting, because start-up makes progress by the frames' clock
// even with a delay of zero. A start-up that does not finish is recorded as a failure but does not
// stop the caller, which still gets the reference.
DesktopAdsSdk& Started(Harness& h, DesktopAdsSdk::Options options) {
    DesktopAdsSdk& sdk = DesktopAdsSdk::Install(h.App(), options);
    sdk.Initialize([] {});
    EXPECT_TRUE(WaitFor([&] {
        h.Step();
        return sdk.Initialized();
    }));
    return sdk;
}

// Relies on the options from Quick: a load delay of 0 lets a single frame deliver the result, and
// a fill rate of 1 makes it an advertisement. The callback writes to a local of this function, so
// it has to run before the return. Without fill the failure is recorded and a null pointer goes
// back to the caller.
template <typename Ad>
std::shared_ptr<Ad> Loaded(Harness& h, DesktopAdsSdk& sdk) {
    std::shared_ptr<Ad> loaded;
    auto keep = [&loaded](std::shared_ptr<Ad> ad, const std::string&) { loaded = std::move(ad); };
    // The choice is made at compile time, so keep is only handed to the loader whose advertisement
    // type it accepts. A plain if would have to compile both calls for both types.
    if constexpr (std::is_same_v<Ad, RewardedAd>) {
        sdk.LoadRewardedAd("rewarded-unit", AdRequest{}, keep);
    } else {
        sdk.LoadInterstitialAd("interstitial-unit", AdRequest{}, keep);
    }
    h.Step();
    EXPECT_TRUE(loaded);
    return loaded;
}

// Asks for a load before Initialize, which must be answered with an error text and not be dropped,
// then follows one start-up from its own thread back to the main one.
TEST(AdsSdkTest, StartUpCallsBackFromItsOwnThreadAndTheGameContinuesOnTheMainThread) {
    Harness h;
    DesktopAdsSdk::Options options = Quick();
    options.initDelay = 0.02;
    DesktopAdsSdk& sdk = DesktopAdsSdk::Install(h.App(), options);
    const std::thread::id mainThread = std::this_thread::get_id();

    std::string earlyError;
    sdk.LoadRewardedAd("unit", AdRequest{},
                       [&](std::shared_ptr<RewardedAd>, const std::string& e) { earlyError = e; });
    // Atomic because the start-up thread sets it while the main thread polls it. It also publishes
    // callbackThread, a plain variable: that is written before the store and read only after the
    // flag was seen as true.
    std::atomic<bool> calledBack{false};
    std::thread::id callbackThread;
    bool ranOnMainThread = false;
    sdk.Initialize([&] {
        callbackThread = std::this_thread::get_id();
        AdRequestConfiguration privacy;
        privacy.maxContentRating = AdContentRating::PG;
        sdk.SetRequestConfiguration(privacy);
        sdk.RunOnMainThread([&] { ranOnMainThread = std::this_thread::get_id() == mainThread; });
        calledBack.store(true);
    });
    // Start-up ends by the frames' clock, and calls back from its own thread.
    ASSERT_TRUE(WaitFor([&] {
        h.Step();
        return calledBack.load();
    }));
    EXPECT_TRUE(sdk.Initialized());
    EXPECT_NE(callbackThread, mainThread);
    EXPECT_EQ(sdk.RequestConfiguration().maxContentRating, AdContentRating::PG);
    EXPECT_FALSE(ranOnMainThread);
    h.Step();
    EXPECT_TRUE(ranOnMainThread);
    EXPECT_EQ(earlyError, "the advertising SDK is not initialised");

    // Asking again after start-up answers once, on the main thread, in the next frame.
    int again = 0;
    sdk.Initialize([&] { ++again; });
    EXPECT_EQ(again, 0);
    // Two frames, one more than the answer needs, so that a second call of the callback would show
    // up as a count of 2.
    h.Step(2);
    EXPECT_EQ(again, 1);
}

// Every row changes one setting and lists the whole set of options expected from it. A fill rate
// of 3 is cut to 1.0 silently, while -1 is refused with a warning and gives 1.0, not 0. A load
// delay of -2 likewise gives 1.0 with a warning, but a delay of 0 is valid and kept.
TEST(AdsSdkTest, TheSettingsChooseTheBehaviourAndValuesOutOfRangeAreNotTaken) {
    const struct {
        const char* key;
        nlohmann::json value;
        double fillRate;
        double loadDelay;
        bool showFails;
        double autoClose;
        bool warned;
    } cases[] = {
        {"ADS_FILL_RATE", 0.25, 0.25, 1.0, false, 0.0, false},
        {"ADS_FILL_RATE", 3, 1.0, 1.0, false, 0.0, false},
        {"ADS_FILL_RATE", -1, 1.0, 1.0, false, 0.0, true},
        {"ADS_LOAD_DELAY", 0, 1.0, 0.0, false, 0.0, false},
        {"ADS_LOAD_DELAY", -2, 1.0, 1.0, false, 0.0, true},
        {"ADS_SHOW_FAILS", 1, 1.0, 1.0, true, 0.0, false},
        {"ADS_AUTO_CLOSE", 4, 1.0, 1.0, false, 4.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        Harness h;
        Settings& settings = Settings::Instance();
        // All four settings get a known value first, so a row's other columns do not depend on the
        // machine's own settings or on the row before.
        settings.SetForTesting("ADS_FILL_RATE", 1.0);
        settings.SetForTesting("ADS_LOAD_DELAY", 1.0);
        settings.SetForTesting("ADS_SHOW_FAILS", 0);
        settings.SetForTesting("ADS_AUTO_CLOSE", 0);
        settings.SetForTesting(c.key, c.value);
        const DesktopAdsSdk::Options options = DesktopAdsSdk::Options::FromSettings();
        // Reset as soon as the options are read and before any check, so the test values do not
        // reach the next row or another test.
        settings.ResetForTesting();
        EXPECT_EQ(options.fillRate, c.fillRate);
        EXPECT_EQ(options.loadDelay, c.loadDelay);
        EXPECT_EQ(options.showFails, c.showFails);
        EXPECT_EQ(options.autoClose, c.autoClose);
        EXPECT_EQ(h.Logged(std::string("setting ") + c.key + " must be 0 or more"), c.warned);
    }
}

// With a delay of 60 seconds and no frame stepped, start-up is certain to be still pending when
// the SDK is destroyed.
TEST(AdsSdkTest, ShuttingDownDuringStartUpJoinsTheThreadWithoutCallingBack) {
    DesktopAdsSdk::Options options = Quick();
    options.initDelay = 60.0;
    std::atomic<bool> calledBack{false};
    {
        // Built as a local and not through Install, so that the end of this block runs the
        // destructor. The flag is declared outside the block because the thread's callback refers
        // to it until the join.
        DesktopAdsSdk sdk(options);
        sdk.Initialize([&] { calledBack.store(true); });
    }
    EXPECT_FALSE(calledBack.load());
}

TEST(AdsSdkTest, LoadsFillByTheFillRateAndTheSameSeedFillsTheSameWay) {
    // Gives one character per load in the order of the callbacks, '1' for an advertisement and '0'
    // for none. Each call builds a new SDK with the same seed, so the random draws start over and
    // two strings can be compared position by position.
    auto outcomes = [](double fillRate) {
        Harness h;
        DesktopAdsSdk& sdk = Started(h, Quick(fillRate));
        std::string filled;
        for (int i = 0; i < 40; ++i) {
            sdk.LoadInterstitialAd("unit", AdRequest{},
                                   [&](std::shared_ptr<InterstitialAd> ad, const std::string& e) {
                                       filled += ad && e.empty() ? '1' : '0';
                                   });
        }
        EXPECT_EQ(filled, "");  // results come in a later frame, never inside the call
        h.Step();
        // Requests are counted whether or not they fill: the count is 40 at a fill rate of 0 as
        // well.
        EXPECT_EQ(sdk.LoadRequests(DesktopAdsSdk::AdKind::Interstitial), 40);
        return filled;
    };
    EXPECT_EQ(outcomes(0.0), std::string(40, '0'));
    EXPECT_EQ(outcomes(1.0), std::string(40, '1'));
    const std::string half = outcomes(0.5);
    EXPECT_NE(half.find('0'), std::string::npos);
    EXPECT_NE(half.find('1'), std::string::npos);
    EXPECT_EQ(outcomes(0.5), half);
}

TEST(AdsSdkTest, AShownAdvertisementTakesThePointerAndGameTimeUntilItsCloseIsClicked) {
    Harness h;
    DesktopAdsSdk& sdk = Started(h, Quick());
    // Without this the game time would be free to run on under the advertisement, and the check
    // below that it stands still rests on it.
    sdk.SetPauseAppWhileFullScreen(true);
    // A button over the whole screen stands for the game underneath.
    SceneObject& canvas = h.Scene().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& game = canvas.CreateChild("Game");
    game.AddComponent<RectTransform>().Stretch();
    game.AddComponent<Image>();
    int gameClicks = 0;
    game.AddComponent<Button>().onClick.Subscribe([&] { ++gameClicks; });
    const glm::vec2 middle(360.0f, 640.0f);

    std::shared_ptr<InterstitialAd> ad = Loaded<InterstitialAd>(h, sdk);
    int closed = 0;
    int failed = 0;
    ad->OnFullScreenClosed([&] { ++closed; });
    ad->OnFullScreenFailed([&] { ++failed; });
    ASSERT_TRUE(ad->CanShowAd());
    ad->Show();
    EXPECT_TRUE(DesktopAdsSdk::OverlayVisible());
    EXPECT_FALSE(ad->CanShowAd());
    h.Step();
    const double shownAt = Time::TimeSinceStart();

    h.Tap(middle);
    // Four units left of and below the control's lower corner. It must neither close the
    // advertisement nor fall through to the button underneath.
    h.Tap(sdk.CloseControlRect().min - glm::vec2(4.0f));  // just outside the control
    EXPECT_EQ(gameClicks, 0);
    EXPECT_TRUE(DesktopAdsSdk::OverlayVisible());
    EXPECT_EQ(closed, 0);
    // The covered game stands still, as a phone stops it; its frames and the clock go on.
    EXPECT_EQ(Time::TimeSinceStart(), shownAt);
    EXPECT_GT(Time::RealTimeSinceStart(), shownAt);

    h.Tap(sdk.CloseControlRect().Center());
    EXPECT_FALSE(DesktopAdsSdk::OverlayVisible());
    EXPECT_EQ(closed, 1);
    // The same tap that was swallowed before now reaches the button, which shows that the overlay
    // was what held it back.
    h.Tap(middle);
    EXPECT_EQ(gameClicks, 1);
    EXPECT_GT(Time::TimeSinceStart(), shownAt);

    // Shown once is used up: a second show fails, in a later frame.
    ad->Show();
    EXPECT_FALSE(DesktopAdsSdk::OverlayVisible());
    EXPECT_EQ(failed, 0);
    h.Step();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(closed, 1);
}

// The 60-second advertisements cannot reach the end of their countdown during the test, and the
// 0.02-second values run out within a few frames. So each row ends in one known way, and the
// counts of closed, failed and earned tell the ways apart.
TEST(AdsSdkTest, ARewardedAdvertisementEndsTheWayItsSettingsSay) {
    enum class Close { ByControlAtOnce, ByControlAfterCountdown, ByItself, NeverShown };
    const struct {
        const char* name;
        double adSeconds;
        double autoClose;
        bool showFails;
        Close close;
        bool earned;
    } cases[] = {
        {"closed before the end", 60.0, 0.0, false, Close::ByControlAtOnce, false},
        {"watched to the end", 0.02, 0.0, false, Close::ByControlAfterCountdown, true},
        {"closes by itself", 60.0, 0.02, false, Close::ByItself, true},
        {"show fails", 60.0, 0.0, true, Close::NeverShown, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        DesktopAdsSdk::Options options = Quick();
        options.adSeconds = c.adSeconds;
        options.autoClose = c.autoClose;
        options.showFails = c.showFails;
        DesktopAdsSdk& sdk = Started(h, options);
        std::shared_ptr<RewardedAd> ad = Loaded<RewardedAd>(h, sdk);
        int closed = 0;
        int failed = 0;
        int earned = 0;
        ad->OnFullScreenClosed([&] { ++closed; });
        ad->OnFullScreenFailed([&] { ++failed; });
        ad->Show([&](const AdReward&) { ++earned; });

        switch (c.close) {
            case Close::ByControlAtOnce:
                EXPECT_GT(sdk.CountdownSeconds(), 0);
                h.Tap(sdk.CloseControlRect().Center());
                break;
            // The reward comes when the countdown reaches 0, but the overlay stays up until the
            // control is clicked; earning and closing are separate events.
            case Close::ByControlAfterCountdown:
                ASSERT_TRUE(WaitFor([&] {
                    h.Step();
                    return earned > 0;
                }));
                EXPECT_EQ(sdk.CountdownSeconds(), 0);
                EXPECT_TRUE(DesktopAdsSdk::OverlayVisible());
                h.Tap(sdk.CloseControlRect().Center());
                break;
            case Close::ByItself:
                // With automatic closing the reward has been given by the time Show returns,
                // before any frame and with the 60-second countdown not run out. Only the closing
                // waits for the clock.
                EXPECT_EQ(earned, 1);
                ASSERT_TRUE(WaitFor([&] {
                    h.Step();
                    return closed > 0;
                }));
                break;
            case Close::NeverShown:
                EXPECT_FALSE(DesktopAdsSdk::OverlayVisible());
                h.Step();
                break;
        }
        // One more frame gives a late or repeated callback the chance to spoil the exact counts
        // below. The pointer must be free again and the advertisement used up in all four cases, a
        // failed show included.
        h.Step();
        EXPECT_FALSE(DesktopAdsSdk::OverlayVisible());
        EXPECT_FALSE(Input::Captured());
        EXPECT_EQ(closed, c.close == Close::NeverShown ? 0 : 1);
        EXPECT_EQ(failed, c.close == Close::NeverShown ? 1 : 0);
        EXPECT_EQ(earned, c.earned ? 1 : 0);
        EXPECT_FALSE(ad->CanShowAd());
    }
}

// The screen is 720 by 1280 with y counted upwards, and the strip is 90 high. The top strip
// therefore starts at 1280 - 90 = 1190 and the centred one at (1280 - 90) / 2 = 595.
TEST(AdsSdkTest, ABannerIsAStripAtItsEdgeOnceAnAdvertisementHasLoaded) {
    const struct {
        AdPosition position;
        UiRect rect;
    } cases[] = {{AdPosition::Bottom, {{0, 0}, {720, 90}}},
                 {AdPosition::Top, {{0, 1190}, {720, 90}}},
                 {AdPosition::Center, {{0, 595}, {720, 90}}}};
    for (const auto& c : cases) {
        Harness h;
        DesktopAdsSdk& sdk = Started(h, Quick());
        const AdSize size = sdk.AnchoredAdaptiveBannerSize(Screen::Width());
        const UiRect rect = DesktopAdsSdk::BannerRect(size, c.position);
        EXPECT_EQ(rect.min, c.rect.min);
        EXPECT_EQ(rect.size, c.rect.size);

        std::shared_ptr<BannerView> banner = sdk.CreateBannerView("unit", size, c.position);
        // Creating the view displays nothing; the strip waits for a load and the frame that
        // delivers it. Hide, Show and Destroy below act at once, without a frame in between.
        EXPECT_EQ(sdk.BannersDisplayed(), 0);
        banner->LoadAd(AdRequest{});
        h.Step();
        EXPECT_EQ(sdk.BannersDisplayed(), 1);
        banner->Hide();
        EXPECT_EQ(sdk.BannersDisplayed(), 0);
        banner->Show();
        EXPECT_EQ(sdk.BannersDisplayed(), 1);
        banner->Destroy();
        EXPECT_EQ(sdk.BannersDisplayed(), 0);
    }
    // Without fill the strip never appears.
    Harness h;
    DesktopAdsSdk& sdk = Started(h, Quick(0.0));
    std::shared_ptr<BannerView> banner =
        sdk.CreateBannerView("unit", sdk.AnchoredAdaptiveBannerSize(720), AdPosition::Bottom);
    banner->LoadAd(AdRequest{});
    // Three frames, where a filled load above needed one, so that a late strip would be noticed.
    h.Step(3);
    EXPECT_EQ(sdk.BannersDisplayed(), 0);
}

}  // namespace
}  // namespace engine
