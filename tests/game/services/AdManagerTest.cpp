// The advertising policy and its adapter on the desktop stand-in: what each closing report
// grants, the interstitial rules and their countdowns, the readiness countdown that starts a
// load on every third miss, reloading after a close, the banner waiting for start-up, a game
// without any fill, and the designer data in ads.json.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/DesktopAdsSdk.h"
#include "engine/platform/Input.h"
#include "engine/scene/Scene.h"
#include "game/economy/CoinManager.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/services/AdConfiguration.h"
#include "game/sound/SoundManager.h"
#include "tests/game/services/AdsTestSupport.h"
#include "tests/support/IngameFixture.h"

namespace Orvanta {
namespace {

using engine::DesktopAdsSdk;
using orvanta_test::AddAds;
using orvanta_test::AdsOptions;
using orvanta_test::Harness;
using orvanta_test::IngameFixture;
using orvanta_test::RewardedData;
using orvanta_test::StartedAds;
using orvanta_test::TapAdClose;

// Turns seconds of game time into frames where a test has to hit an exact frame.
constexpr int kFramesPerSecond = 60;

// A services object without a level, as on the home screen.
struct BareServices {
    // The services state is static and outlasts a harness, so it is reset both before building and
    // on destruction. An instance is declared after its harness and therefore resets while the
    // harness is still alive.
    explicit BareServices(Harness& h) {
        ServicesManager::ResetForTesting();
        orvanta_test::BuildServices(h.Scene());
    }
    ~BareServices() { ServicesManager::ResetForTesting(); }
};

TEST(AdManagerTest, AClosingReportGrantsWhatItsTargetSays) {
    // What a report should lead to: coins added to the total, the collected coins doubled, play
    // going on, the level lost, or no change.
    enum class Effect { FreeCoins, DoubleCoins, Continue, Lost, Nothing };
    const struct {
        const char* name;
        bool watched;
        RewardedAdTarget target;
        bool levelAlreadyLost;
        Effect effect;
    } cases[] = {
        {"watched, free coins", true, RewardedAdTarget::GET_FREE_COINS, false, Effect::FreeCoins},
        {"watched, double coins", true, RewardedAdTarget::GET_DOUBLE_COIN, false,
         Effect::DoubleCoins},
        {"watched, revive", true, RewardedAdTarget::REVIVE_PLAYER, false, Effect::Continue},
        {"not watched, revive", false, RewardedAdTarget::REVIVE_PLAYER, false, Effect::Lost},
        {"not watched, free coins", false, RewardedAdTarget::GET_FREE_COINS, false,
         Effect::Nothing},
        {"not watched, double coins", false, RewardedAdTarget::GET_DOUBLE_COIN, false,
         Effect::Nothing},
        // The revive time ran out under the advertisement: the lost level stays lost.
        {"watched, revive of a lost level", true, RewardedAdTarget::REVIVE_PLAYER, true,
         Effect::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        IngameFixture level(h);
        // A fill of 0 means that no advertisement ever becomes ready, so the closing report can be
        // made by hand without an overlay getting in the way.
        StartedAds(h, AdsOptions(0.0));
        AdManager& policy = *AddAds(RewardedData()).policy;
        h.Step(12);
        ASSERT_EQ(level.Ingame().IngameState(), IngameState::Ingame_Playing);
        level.Coins().SetCollectedCoins(40);
        // A revive report needs a level that is waiting for revival. Calling GameOver on top of
        // that reproduces a revive time that has run out before the report arrives.
        if (c.target == RewardedAdTarget::REVIVE_PLAYER) {
            level.Ingame().Revive();
        }
        if (c.levelAlreadyLost) {
            level.Ingame().GameOver();
        }
        // Read after the set-up above, so for the cases without effect it is the state that must
        // survive, including the lost level.
        const IngameState before = level.Ingame().IngameState();
        const int32_t total = level.Coins().TotalCoins();

        // No advertisement was ever ready, so the request only records its target.
        policy.ShowRewardedAd(c.target);
        policy.OnRewardedAdClosed(c.watched);
        // One frame is enough to handle the report: the flag is down again and the revival, if
        // there is one, has happened. The coins come later, which is why a further second is
        // stepped before they are counted.
        h.Step();
        EXPECT_FALSE(policy.isCalledback);
        EXPECT_EQ(level.Ingame().IsRevived(), c.effect == Effect::Continue);
        h.StepSeconds(1.0);

        const int32_t gained = level.Coins().TotalCoins() - total;
        // Doubling works on the coins collected in the level, 40 to 80, and leaves the total
        // alone; free coins do the reverse.
        EXPECT_EQ(level.Coins().CollectedCoins(), c.effect == Effect::DoubleCoins ? 80 : 40);
        if (c.effect == Effect::FreeCoins) {
            // The free amount varies, so a range is checked: multiples of 5 from 100 up to 145.
            EXPECT_GE(gained, 100);
            EXPECT_LT(gained, 150);
            EXPECT_EQ(gained % 5, 0);
        } else {
            EXPECT_EQ(gained, 0);
        }
        const IngameState expected = c.effect == Effect::Continue ? IngameState::Ingame_Playing
                                     : c.effect == Effect::Lost   ? IngameState::Ingame_GameOver
                                                                  : before;
        // Only a revive report moves the level: watched it returns to play, not watched it ends
        // it. In the remaining cases the earlier state must still hold.
        EXPECT_EQ(level.Ingame().IngameState(), expected);
        EXPECT_FALSE(DesktopAdsSdk::OverlayVisible());
    }
}

TEST(AdManagerTest, AnInterstitialRuleFiresAtEveryNthEntryOfItsState) {
    // `amount` is how many entries of the state it takes to show one advertisement, and
    // `shownAfterLevels` lists the completions out of nine that should do so. With 2 these are 2,
    // 4, 6 and 8, and the ninth completion only starts a new round.
    const struct {
        const char* name;
        int32_t amount;
        std::vector<InterstitialAdType> types;
        std::vector<int> shownAfterLevels;
    } cases[] = {
        {"every third level", 3, {InterstitialAdType::ADMOB}, {3, 6, 9}},
        {"every level", 1, {InterstitialAdType::ADMOB}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"amount 0 never", 0, {InterstitialAdType::ADMOB}, {}},
        {"only the unserved network", 1, {InterstitialAdType::ZEPHRA}, {}},
        {"the unserved network is skipped",
         2,
         {InterstitialAdType::ZEPHRA, InterstitialAdType::ADMOB},
         {2, 4, 6, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        BareServices services(h);
        DesktopAdsSdk& sdk = StartedAds(h, AdsOptions(1.0));
        AdsSceneData data;
        InterstitialAdConfiguration rule;
        // The rule's state and delay are not set, so the loop below relies on their defaults: the
        // completed level and two seconds.
        rule.ingameStateAmountWhenShowingAd = c.amount;
        rule.listInterstitialAdType = c.types;
        data.listInterstitialAdConfiguration = {rule};
        AddAds(data);
        h.Step(3);

        std::vector<int> shown;
        for (int completed = 1; completed <= 9; ++completed) {
            // The events are raised directly, as no level exists here. Play comes before each
            // completion as in a real run, and its event must not count towards the rule.
            IngameManager::IngameStateChanged.Raise(IngameState::Ingame_Playing);
            IngameManager::IngameStateChanged.Raise(IngameState::Ingame_CompleteLevel);
            // Two seconds of game time after the completion, not a frame earlier.
            h.Step(2 * kFramesPerSecond - 1);
            EXPECT_FALSE(sdk.Showing(DesktopAdsSdk::AdKind::Interstitial));
            h.Step();
            if (sdk.Showing(DesktopAdsSdk::AdKind::Interstitial)) {
                shown.push_back(completed);
                // The advertisement has to be closed before the next round, which expects an empty
                // screen, and the following frame lets the replacement load in time for rules that
                // fire on each level.
                TapAdClose(h, sdk);
                h.Step();  // the next one loads
            }
        }
        EXPECT_EQ(shown, c.shownAfterLevels);
    }
}

TEST(AdManagerTest, ReadinessQueriesStartALoadOnEveryThirdMissAndNoneBeforeStartUp) {
    const struct {
        const char* name;
        DesktopAdsSdk::AdKind kind;
    } cases[] = {{"rewarded", DesktopAdsSdk::AdKind::Rewarded},
                 {"interstitial", DesktopAdsSdk::AdKind::Interstitial}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        BareServices services(h);
        DesktopAdsSdk& sdk = StartedAds(h, AdsOptions(0.0));
        const orvanta_test::Ads ads = AddAds(RewardedData());
        // The rewarded kind is asked through the policy and the interstitial kind directly at the
        // adapter; both should count misses in the same way.
        auto query = [&] {
            return c.kind == DesktopAdsSdk::AdKind::Rewarded ? ads.policy->IsRewardedAdReady()
                                                             : ads.admob->IsInterstitialAdReady();
        };

        // The adapter learns of the finished start-up in its first frame.
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(query());
        }
        EXPECT_EQ(sdk.LoadRequests(c.kind), 0);
        h.Step(2);
        ASSERT_TRUE(ads.admob->isInitializeCompleted);
        // This first load comes from the finished start-up and not from a query.
        EXPECT_EQ(sdk.LoadRequests(c.kind), 1);

        std::vector<int> loads;
        for (int i = 0; i < 6; ++i) {
            EXPECT_FALSE(query());
            loads.push_back(sdk.LoadRequests(c.kind));
        }
        // Misses three and six each start a load, on top of the one from start-up. The four early
        // queries have left no trace: had they counted, the second query here would already have
        // started a load.
        EXPECT_EQ(loads, (std::vector<int>{1, 1, 2, 2, 2, 3}));
        // With nothing ready, the queries leave this at the network that has no adapter here.
        EXPECT_EQ(ads.policy->readyAdType, RewardedAdType::ZEPHRA);
    }
}

TEST(AdManagerTest, AClosedRewardedAdvertisementCountsAsWatchedAndTheNextOneLoads) {
    Harness h;
    IngameFixture level(h);
    DesktopAdsSdk& sdk = StartedAds(h, AdsOptions(1.0));
    AdManager& policy = *AddAds(RewardedData()).policy;
    h.Step(2);

    // Before any readiness query has found one, a request shows nothing.
    policy.ShowRewardedAd(RewardedAdTarget::GET_FREE_COINS);
    h.Step(3);
    EXPECT_FALSE(DesktopAdsSdk::OverlayVisible());

    // The query is also a step of the sequence: it records in `readyAdType` which network has an
    // advertisement, and the request below needs that.
    ASSERT_TRUE(policy.IsRewardedAdReady());
    EXPECT_EQ(policy.readyAdType, RewardedAdType::ADMOB);
    const int32_t total = level.Coins().TotalCoins();
    policy.ShowRewardedAd(RewardedAdTarget::GET_FREE_COINS);
    h.Step();
    ASSERT_TRUE(sdk.Showing(DesktopAdsSdk::AdKind::Rewarded));
    EXPECT_TRUE(engine::Input::Captured());
    EXPECT_FALSE(policy.IsRewardedAdReady());  // the shown one is used up

    // Closed long before the end of its countdown, and still paid out.
    ASSERT_GT(sdk.CountdownSeconds(), 0);
    const int loadsBefore = sdk.LoadRequests(DesktopAdsSdk::AdKind::Rewarded);
    TapAdClose(h, sdk);
    EXPECT_FALSE(DesktopAdsSdk::OverlayVisible());
    EXPECT_EQ(sdk.LoadRequests(DesktopAdsSdk::AdKind::Rewarded), loadsBefore + 1);
    // The coins are paid after a delay, not in the frame of the close.
    h.StepSeconds(1.0);
    EXPECT_GE(level.Coins().TotalCoins() - total, 100);
    EXPECT_FALSE(engine::Input::Captured());
    EXPECT_TRUE(policy.IsRewardedAdReady());
}

TEST(AdManagerTest, TheBannerWaitsForStartUpAndASecondOneReplacesTheFirst) {
    Harness h;
    BareServices services(h);
    DesktopAdsSdk::Options options = AdsOptions(1.0);
    // Start-up is held back so that the banner request arrives before the network is ready.
    options.initDelay = 0.1;
    DesktopAdsSdk& sdk = DesktopAdsSdk::Install(h.App(), options);
    AdsSceneData data;
    data.bannerAdType = BannerAdType::ADMOB;
    data.delayTimeWhenShowingBannerAd = 0.0f;
    AdmobController& admob = *AddAds(data).admob;

    int framesBeforeStartUp = 0;
    // The start-up delay runs in real time, while the frames could be stepped through much faster,
    // so each turn sleeps for a millisecond. The bound of 5000 turns keeps a start-up that never
    // ends from hanging the test.
    for (int i = 0; i < 5000 && !admob.isInitializeCompleted; ++i) {
        EXPECT_EQ(sdk.BannersCreated(), 0);
        h.Step();
        ++framesBeforeStartUp;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(admob.isInitializeCompleted);
    // More than one frame must have gone by, or the check that no banner is created early would
    // hardly have been tried.
    EXPECT_GT(framesBeforeStartUp, 1);
    // Every request carries the general-audience options, and a covered app would pause.
    EXPECT_EQ(sdk.RequestConfiguration().maxContentRating, engine::AdContentRating::G);
    EXPECT_EQ(sdk.RequestConfiguration().childDirectedTreatment, engine::AdTagChoice::Unspecified);
    EXPECT_TRUE(sdk.PausesAppWhileFullScreen());

    EXPECT_TRUE(h.StepUntil([&] { return sdk.BannersDisplayed() == 1; }, 3));
    EXPECT_EQ(sdk.BannersCreated(), 1);

    admob.ShowBannerAd(0.0f);
    EXPECT_TRUE(h.StepUntil([&] { return sdk.BannersCreated() == 2; }, 3));
    h.Step();
    // Two banners have been created but one is displayed, so the second request took the first
    // banner off the screen.
    EXPECT_EQ(sdk.BannersDisplayed(), 1);
}

TEST(AdManagerTest, WithoutAnyFillNothingIsOfferedAndTheLevelEndsAtOnce) {
    Harness h;
    IngameFixture level(h);
    DesktopAdsSdk& sdk = StartedAds(h, AdsOptions(0.0));
    AdsSceneData data = RewardedData();
    data.bannerAdType = BannerAdType::ADMOB;
    data.delayTimeWhenShowingBannerAd = 0.0f;
    // A rule that would cover the end screen without delay if an advertisement were available, so
    // an unfilled network gets its chance to disturb the loss.
    InterstitialAdConfiguration onEveryLoss;
    onEveryLoss.ingameStateWhenShowingAd = IngameState::Ingame_GameOver;
    onEveryLoss.delayTimeWhenShowingAd = 0.0f;
    onEveryLoss.listInterstitialAdType = {InterstitialAdType::ADMOB};
    data.listInterstitialAdConfiguration = {onEveryLoss};
    AdManager& policy = *AddAds(data).policy;
    std::vector<IngameState> states;
    // The event is static and the handler refers to the local `states`, so the subscription must
    // be removed before the test ends; otherwise a later event would write to a list that is gone.
    const auto token = IngameManager::IngameStateChanged.Subscribe(
        [&](IngameState state) { states.push_back(state); });

    h.Step();
    // Seven misses go beyond two rounds of three, so loads are retried and fail again before the
    // level is lost.
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(policy.IsRewardedAdReady());
        h.Step();
    }
    policy.ShowRewardedAd(RewardedAdTarget::REVIVE_PLAYER);

    level.SteerTo(50.0f);
    ASSERT_TRUE(level.StepUntilState(PlayerState::Player_Died));
    EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_GameOver);
    h.StepSeconds(3.0);
    IngameManager::IngameStateChanged.Unsubscribe(token);

    // The revive state is missing from the list: with no advertisement to offer, death leads
    // straight to the lost level and its end screen, without the revive view.
    EXPECT_EQ(states, (std::vector<IngameState>{IngameState::Ingame_Playing,
                                                IngameState::Ingame_GameOver}));
    EXPECT_EQ(level.ShowCount(ViewType::REVIVE_VIEW), 0);
    EXPECT_EQ(level.ShowCount(ViewType::ENDGAME_VIEW), 1);
    EXPECT_FALSE(policy.isCalledback);
    EXPECT_FALSE(DesktopAdsSdk::OverlayVisible());
    EXPECT_FALSE(engine::Input::Captured());
    // The banner was requested and created, but without fill it is never put on display.
    EXPECT_EQ(sdk.BannersCreated(), 1);
    EXPECT_EQ(sdk.BannersDisplayed(), 0);
}

TEST(AdConfigurationTest, TheShippedDataReadsAndMistakesNameTheirField) {
    AdsSceneData shipped;
    // An empty string means success; on failure the reader returns the message itself.
    ASSERT_EQ(LoadAdsSceneData(shipped), "");
    EXPECT_EQ(shipped.bannerAdType, BannerAdType::ADMOB);
    EXPECT_EQ(shipped.bannerPosition, engine::AdPosition::Bottom);
    ASSERT_EQ(shipped.listInterstitialAdConfiguration.size(), 1u);
    const InterstitialAdConfiguration& rule = shipped.listInterstitialAdConfiguration[0];
    EXPECT_EQ(rule.IngameStateWhenShowingAd(), IngameState::Ingame_CompleteLevel);
    EXPECT_EQ(rule.IngameStateAmountWhenShowingAd(), 3);
    EXPECT_EQ(rule.DelayTimeWhenShowingAd(), 2.0f);
    EXPECT_EQ(rule.ListInterstitialAdType(),
              std::vector<InterstitialAdType>{InterstitialAdType::ADMOB});
    EXPECT_EQ(shipped.listRewardedAdType, std::vector<RewardedAdType>{RewardedAdType::ADMOB});

    // Each message gives the path of the field, the rule it breaks and the value found. List
    // entries are counted from 0, so [1] is the second one. Names are compared with their case,
    // which is why "admob" fails beside "ADMOB", and 1.5 is refused instead of being rounded.
    const struct {
        const char* json;
        const char* message;
    } mistakes[] = {
        {R"({"listInterstitialAdConfiguration": [{"delayTimeWhenShowingAd": -1}]})",
         "listInterstitialAdConfiguration[0].delayTimeWhenShowingAd: must be from 0 to 60 (got "
         "-1)"},
        {R"({"listInterstitialAdConfiguration": [{"ingameStateAmountWhenShowingAd": 1.5}]})",
         "listInterstitialAdConfiguration[0].ingameStateAmountWhenShowingAd: must be a whole "
         "number (got 1.5)"},
        {R"({"listInterstitialAdConfiguration": [{"ingameStateWhenShowingAd": "Won"}]})",
         "listInterstitialAdConfiguration[0].ingameStateWhenShowingAd: must be one of "
         "Ingame_Playing, Ingame_Pause, Ingame_Revive, Ingame_GameOver, Ingame_CompleteLevel "
         "(got \"Won\")"},
        {R"({"listRewardedAdType": ["ADMOB", "admob"]})",
         "listRewardedAdType[1]: must be one of ZEPHRA, ADMOB (got \"admob\")"},
        {R"({"bannerPosition": "Left"})",
         "bannerPosition: must be one of Top, Bottom, TopLeft, TopRight, BottomLeft, "
         "BottomRight, Center (got \"Left\")"},
        {R"({"delayTimeWhenRewardingCoins": "soon"})",
         "delayTimeWhenRewardingCoins: must be a number (got \"soon\")"},
        {R"({"bannerAdTyp": "ADMOB"})", "bannerAdTyp: is not a known field (misspelt?)"},
        {R"([])", "top level: must be an object (got a list)"},
    };
    for (const auto& m : mistakes) {
        SCOPED_TRACE(m.json);
        AdsSceneData data;
        // The strings are all well-formed JSON, so the parser accepts them and the mistakes are
        // left for the reader to find.
        EXPECT_EQ(ReadAdsSceneData(nlohmann::ordered_json::parse(m.json), data), m.message);
        // This also holds for the list whose first entry is valid: a list with one bad entry
        // leaves nothing behind in the result.
        EXPECT_TRUE(data.listRewardedAdType.empty());
    }
    AdsSceneData missing;
    // For a file that cannot be read, the path takes the place of the field name in the message.
    EXPECT_EQ(LoadAdsSceneData(missing, "/nonexistent/ads.json"),
              "/nonexistent/ads.json: cannot be read (no such file)");
}

}  // namespace
}  // namespace Orvanta
