// The screens around the levels in the real scenes, as a player meets them: the first start
// at home (the first record, the figure's jump over its dipping stand, the view's entrance),
// the settings fan and the two switches, the warning sign (an advertisement or a daily reward
// waiting), and the loading screen's bar on the way from the play button into a level.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/Preferences.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CharacterContainer.h"
#include "game/economy/CharacterInforController.h"
#include "game/economy/DailyRewardManager.h"
#include "game/level/run/IngameManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/screens/HomeViewController.h"
#include "game/screens/LoadingViewController.h"
#include "game/screens/ViewManager.h"
#include "localization/LocalizationManager.h"
#include "tests/game/services/AdsTestSupport.h"
#include "tests/support/Harness.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;

// The real game started at home on a fresh data folder, in English.
class Home {
public:
    explicit Home(double fillRate = 0.0) {
        ServicesManager::ResetForTesting();
        PlayerDataHandler::ResetCachesForTesting();
        engine::SceneManager::Reset();
        engine::Random::Seed(5);
        engine::Preferences::Instance().SetString(LocalizationManager::kSelectedLanguageKey, "en");
        orvanta_test::StartedAds(h, orvanta_test::AdsOptions(fillRate));
        RegisterGameScenes();
        engine::SceneManager::LoadScene("Home");
        h.Step(2);
    }
    ~Home() {
        engine::SceneManager::Reset();
        ServicesManager::ResetForTesting();
    }
    static HomeViewController& View() { return *ViewManager::Instance()->HomeViewController(); }
    void Tap(const engine::RectTransform* element) { h.Tap(element->ScreenRect().Center()); }
    engine::SceneObject& Find(const char* name) {
        engine::SceneObject* o = h.Scene().Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    Harness h;
};

TEST(HomeTest, AFirstStartMakesTheRecordAndTheFigureJumpsAndFlipsOverItsDippingStand) {
    Home home;
    // The shipped roster has two free figures: both unlocked, the last of them selected.
    EXPECT_TRUE(PlayerDataHandler::HasData());
    EXPECT_TRUE(PlayerDataHandler::IsUnlockedCharacter("Chick"));
    EXPECT_TRUE(PlayerDataHandler::IsUnlockedCharacter("Fox"));
    EXPECT_FALSE(PlayerDataHandler::IsUnlockedCharacter("Cat"));
    EXPECT_EQ(PlayerDataHandler::GetSelectedCharacterIndex(), 1);
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 5);
    const CharacterInforController* fox =
        ServicesManager::Instance()->CharacterContainer()->CharacterInforControllers()[1];
    engine::MeshRenderer* figure = home.Find("Character").GetComponent<engine::MeshRenderer>();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->GetMesh(), fox->Mesh());

    // The entrance: level and wallet filled, panels slid in, title and play button grown.
    HomeViewController& view = Home::View();
    EXPECT_EQ(ViewManager::Instance()->ActiveViewType(), ViewType::HOME_VIEW);
    EXPECT_EQ(view.currentLevelText->GetText(), "1");
    EXPECT_EQ(view.totalCoinsText->GetText(), "5");
    home.h.StepSeconds(1.1);
    EXPECT_NEAR(view.topPanelTrans->AnchoredPosition().y, 0.0f, 1.0f);
    EXPECT_NEAR(view.bottomPanelTrans->AnchoredPosition().y, 0.0f, 1.0f);
    EXPECT_NEAR(view.gameNameTrans->Scale().x, 1.0f, 0.01f);
    EXPECT_NEAR(view.playButtonTrans->Scale().x, 1.0f, 0.01f);

    // One jump is 61 frames: up 7.5 at its middle, one whole turn, back on the stand, which
    // then dips half a unit and comes back.
    engine::Transform& f = figure->GetTransform();
    engine::Transform& stand = home.Find("Platform").GetTransform();
    // From a landing: the stand at rest starts to dip as the next jump starts.
    const float standY = 0.0f;  // where the scene puts it
    ASSERT_TRUE(home.h.StepUntil([&] { return stand.Position().y == standY; }, 90));
    ASSERT_TRUE(home.h.StepUntil([&] { return stand.Position().y < standY; }, 90));
    const glm::vec3 start = f.Position();
    float highest = start.y;
    float lowestStand = standY;
    bool restedAgain = false;
    for (int frame = 0; frame < 60; ++frame) {
        home.h.Step();
        highest = std::max(highest, f.Position().y);
        lowestStand = std::min(lowestStand, stand.Position().y);
        restedAgain = restedAgain || (lowestStand < standY && stand.Position().y == standY);
    }
    EXPECT_NEAR(highest - start.y, 7.5f, 0.05f);
    EXPECT_NEAR(lowestStand, standY - 0.5f, 0.01f);
    EXPECT_NEAR(f.Position().y, start.y, 1e-3f);
    EXPECT_NEAR(std::abs(f.Up().y), 1.0f, 0.02f) << "a whole turn lands upright";
    EXPECT_TRUE(restedAgain);

    view.OnClose();
    EXPECT_EQ(view.topPanelTrans->AnchoredPosition().y, HomeViewController::kTopPanelHiddenY);
    EXPECT_EQ(view.bottomPanelTrans->AnchoredPosition().y, HomeViewController::kBottomPanelHiddenY);
    EXPECT_EQ(view.playButtonTrans->Scale(), glm::vec3(0.0f));
    EXPECT_EQ(view.shareButtonTrans->AnchoredPosition().x, HomeViewController::kFanRightHiddenX);
    EXPECT_EQ(view.musicButtonsTrans->AnchoredPosition().x, HomeViewController::kFanLeftHiddenX);
    EXPECT_FALSE(view.Object().ActiveSelf());
}

TEST(HomeTest, TheFanOpensInStepsAndTheSwitchesAreKept) {
    Home home;
    HomeViewController& view = Home::View();
    home.h.StepSeconds(1.0);
    home.Tap(view.settingButtonTrans);
    EXPECT_EQ(view.SettingButtonTurn(), -1);
    // Share moves at once, sound and rate 0.08 s later, music 0.08 s after that.
    home.h.Step();
    EXPECT_LT(view.shareButtonTrans->AnchoredPosition().x, HomeViewController::kFanRightHiddenX);
    EXPECT_EQ(view.musicButtonsTrans->AnchoredPosition().x, HomeViewController::kFanLeftHiddenX);
    home.h.StepSeconds(0.7);
    for (const engine::RectTransform* b : {view.shareButtonTrans, view.soundButtonsTrans,
                                           view.musicButtonsTrans, view.rateAppButtonTrans}) {
        EXPECT_NEAR(b->AnchoredPosition().x, 0.0f, 1.0f);
    }

    // The sound switch: off, shown as off, and still off at the next start.
    EXPECT_TRUE(view.soundOnButtonTrans->Object().ActiveSelf());
    home.Tap(view.soundOnButtonTrans);
    EXPECT_TRUE(PlayerDataHandler::IsSoundOff());
    EXPECT_TRUE(view.soundOffButtonTrans->Object().ActiveSelf());
    EXPECT_FALSE(view.soundOnButtonTrans->Object().ActiveSelf());
    home.Tap(view.musicOnButtonTrans);
    PlayerDataHandler::ResetCachesForTesting();
    EXPECT_TRUE(PlayerDataHandler::IsSoundOff());
    EXPECT_TRUE(PlayerDataHandler::IsMusicOff());

    home.Tap(view.settingButtonTrans);
    EXPECT_EQ(view.SettingButtonTurn(), 1);
    home.h.StepSeconds(0.8);
    EXPECT_NEAR(view.shareButtonTrans->AnchoredPosition().x, HomeViewController::kFanRightHiddenX,
                1.0f);
    EXPECT_NEAR(view.musicButtonsTrans->AnchoredPosition().x, HomeViewController::kFanLeftHiddenX,
                1.0f);
}

TEST(HomeTest, TheWarningSignShowsARewardWaitingAndScreensNotInTheGameHaveNoButton) {
    struct Case {
        double fill;
        bool claimedToday;
        bool sign;
    };
    for (const Case c : {Case{1.0, true, true}, Case{0.0, true, false}, Case{0.0, false, true},
                         Case{1.0, false, true}}) {
        Home home(c.fill);
        if (c.claimedToday) {
            ServicesManager::Instance()->DailyRewardManager()->HandleClaimedCurrentDailyReward();
        }
        // The rewarded advertisement loads after start-up; the sign is read at each show.
        home.h.StepSeconds(1.5);
        ViewManager::Instance()->OnShowView(ViewType::HOME_VIEW);
        EXPECT_EQ(Home::View().warningSignTrans->Object().ActiveSelf(), c.sign)
            << "fill rate " << c.fill << ", claimed today " << c.claimedToday;
        EXPECT_TRUE(Home::View().leaderboardButtonTrans->Object().ActiveSelf());
        EXPECT_TRUE(Home::View().rewardButtonTrans->Object().ActiveSelf());
    }
}

TEST(HomeTest, TheRewardMarkIsARoundDotClearOfEveryLabel) {
    Home home(1.0);
    home.h.StepSeconds(1.5);  // the panels and the play button are in place
    HomeViewController& view = Home::View();
    ViewManager::Instance()->OnShowView(ViewType::HOME_VIEW);
    home.h.StepSeconds(1.5);
    ASSERT_TRUE(view.warningSignTrans->Object().ActiveInHierarchy());
    const engine::Image* dot = view.warningSignTrans->Object().GetComponent<engine::Image>();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->shape, engine::ImageShape::Circle);
    const engine::UiRect mark = view.warningSignTrans->ScreenRect();
    int labels = 0;
    for (engine::Text* text : view.Object().GetComponentsInChildren<engine::Text>()) {
        if (text->GetText().empty()) {
            continue;
        }
        ++labels;
        const engine::UiRect r = engine::RectTransform::Of(text->Object()).ScreenRect();
        const bool apart = r.Max().x <= mark.min.x || mark.Max().x <= r.min.x ||
                           r.Max().y <= mark.min.y || mark.Max().y <= r.min.y;
        EXPECT_TRUE(apart) << "'" << text->GetText() << "' under the mark";
    }
    EXPECT_GE(labels, 3);  // the level, the coins and "Play" at least
}

TEST(HomeTest, RatingSaysThankYouForAMoment) {
    Home home;
    home.h.StepSeconds(1.0);
    HomeViewController& view = Home::View();
    view.OnClickSettingButton();
    home.h.StepSeconds(1.0);
    ASSERT_FALSE(view.thankYouToast->Object().ActiveSelf());
    view.OnClickRateAppButton();
    home.h.Step();
    EXPECT_TRUE(view.thankYouToast->Object().ActiveSelf());
    EXPECT_EQ(view.thankYouToast->Object().GetComponentInChildren<engine::Text>()->GetText(),
              "Thank you!");
    home.h.StepSeconds(HomeViewController::kToastSeconds - 0.2);
    EXPECT_TRUE(view.thankYouToast->Object().ActiveSelf());
    home.h.StepSeconds(0.3);
    EXPECT_FALSE(view.thankYouToast->Object().ActiveSelf());
}

TEST(LoadingTest, ThePercentageReadsTheBarToTwoDecimals) {
    const std::vector<std::pair<float, std::string>> cases{
        {0.5f, "50%"}, {0.125f, "12.5%"}, {0.02f, "2%"}, {0.96f, "96%"}, {0.0f, "0%"}};
    for (const auto& [amount, text] : cases) {
        EXPECT_EQ(LoadingViewController::PercentText(amount), text) << amount;
    }
}

TEST(LoadingTest, ThePlayButtonGoesThroughFortyEightStepsOfTheBarIntoTheLevel) {
    Home home;
    home.h.StepSeconds(1.0);
    home.Tap(Home::View().playButtonTrans);
    LoadingViewController& loading = *ViewManager::Instance()->LoadingViewController();
    std::vector<float> fills;
    ASSERT_TRUE(home.h.StepUntil(
        [&] {
            if (loading.Object().ActiveSelf()) {
                const float fill = loading.loadingSliderImage->FillAmount();
                if (fill > 0.0f && (fills.empty() || fills.back() != fill)) {
                    fills.push_back(fill);
                }
            }
            return IngameManager::Instance() != nullptr;
        },
        300));
    home.h.Step();  // the level asks for its view before its first frame
    ASSERT_EQ(fills.size(), 48u);
    EXPECT_NEAR(fills.front(), 0.02f, 1e-6f);
    EXPECT_NEAR(fills.back(), 0.96f, 1e-5f);
    EXPECT_EQ(loading.loadingPercentText->GetText(), "96%");
    EXPECT_EQ(ViewManager::Instance()->ActiveViewType(), ViewType::INGAME_VIEW);
}

}  // namespace
}  // namespace Orvanta
