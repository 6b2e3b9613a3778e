// The revive screen in a level: the fade, the pulse, the countdown label and the draining bar
// that loses the level one frame after it is empty; declining and a paid-out revive, which both
// close the screen before the bar can end the level; and a whole revive through a rewarded
// advertisement on the desktop stand-in, with the player continuing from the last tile.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/app/DesktopAdsSdk.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/screens/ReviveViewController.h"
#include "game/screens/ViewManager.h"
#include "game/sound/SoundManager.h"
#include "tests/game/services/AdsTestSupport.h"
#include "tests/support/IngameFixture.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;
using orvanta_test::IngameFixture;

constexpr double kFrame = 1.0 / 60.0;

// The fixture's level with the game's own revive screen; the other screens only count.
orvanta_test::IngameDesign WithReviveScreen() {
    orvanta_test::IngameDesign design;
    design.reviveView = ReviveViewTemplate();
    return design;
}

class ReviveLevel {
public:
    explicit ReviveLevel(Harness& h) : h_(h), level_(h, WithReviveScreen()) {}

    IngameFixture& Level() { return level_; }
    IngameManager& Ingame() { return level_.Ingame(); }
    ReviveViewController& View() const {
        return *ViewManager::Instance()->View<ReviveViewController>(ViewType::REVIVE_VIEW);
    }
    int EndScreens() const { return level_.ShowCount(ViewType::ENDGAME_VIEW); }
    int HudShows() const { return level_.ShowCount(ViewType::INGAME_VIEW); }
    bool Shown() const { return View().Object().ActiveSelf(); }
    float Fill() const { return View().reviveSlider->FillAmount(); }
    float ButtonScale() const { return View().reviveButtonTrans->Scale().x; }
    const std::string& Label() const { return View().countDownText->GetText(); }
    engine::RectTransform& NoThanks() const {
        return *View().Object().FindChild("NoThanksButton")->GetComponent<engine::RectTransform>();
    }
    /// Offers the revive and steps until the screen is up (one second later).
    void OfferRevive() {
        Ingame().Revive();
        ASSERT_TRUE(h_.StepUntil([&] { return Shown(); }, 70));
    }
    void Tap(const engine::RectTransform& element) { h_.Tap(element.ScreenRect().Center()); }

private:
    Harness& h_;
    IngameFixture level_;
};

TEST(ReviveViewTest, WithoutATapTheLevelIsLostOneFrameAfterTheBarEmpties) {
    const struct {
        const char* name;
        float waitTime;
        bool leftUp;  // a screen of its own that nothing closes
        std::vector<std::string> labels;
    } cases[] = {
        {"5 s", 5.0f, false, {"5", "4", "3", "2", "1", "0"}},
        // Lost at 5.25 s, so the end screen closes this one at 5.5 s, before -0.5 is due.
        {"4.5 s", 4.5f, false, {"4.5", "3.5", "2.5", "1.5", "0.5"}},
        // Left up, it counts on to the first value not above 0 and stops there.
        {"4.5 s, left up", 4.5f, true, {"4.5", "3.5", "2.5", "1.5", "0.5", "-0.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        ReviveLevel revive(h);
        revive.Ingame().reviveWaitTime = c.waitTime;
        h.Step(12);
        ReviveViewController* view = &revive.View();
        if (c.leftUp) {
            engine::SceneObject& own = h.Scene().Instantiate(ReviveViewTemplate());
            view = own.GetComponent<ReviveViewController>();
            view->OnClose();
            own.SetActive(true);
            view->OnShow();
        } else {
            revive.OfferRevive();
        }
        const double shownAt = engine::Time::TimeSinceStart();
        auto label = [&] { return view->countDownText->GetText(); };
        auto scale = [&] { return view->reviveButtonTrans->Scale().x; };
        EXPECT_EQ(label(), c.labels.front());
        EXPECT_EQ(view->reviveSlider->FillAmount(), 1.0f);
        EXPECT_LT(view->canvasGroup->Alpha(), 0.1f);
        EXPECT_NEAR(scale(), 0.8f, 0.01f);

        std::vector<std::string> labels{label()};
        std::vector<double> changedAt;
        double emptyAt = -1.0;
        double lostAt = -1.0;
        double closedAt = -1.0;
        double largestAtHalfSecond = 0.0;
        for (int frame = 0; frame < 480 && closedAt < 0.0; ++frame) {
            h.Step();
            const double t = engine::Time::TimeSinceStart() - shownAt;
            if (label() != labels.back()) {
                labels.push_back(label());
                changedAt.push_back(t);
            }
            if (emptyAt < 0.0 && view->reviveSlider->FillAmount() == 0.0f) {
                emptyAt = t;
            }
            if (lostAt < 0.0 && revive.Ingame().IngameState() == IngameState::Ingame_GameOver) {
                lostAt = t;
            }
            if (!view->Object().ActiveSelf()) {
                closedAt = t;
            }
            if (std::abs(t - 0.5) < kFrame) {
                largestAtHalfSecond = std::max<double>(largestAtHalfSecond, scale());
            }
            if (std::abs(t - 1.0) < 1e-6) {
                EXPECT_FLOAT_EQ(view->canvasGroup->Alpha(), 1.0f);
            }
        }
        EXPECT_NEAR(lostAt, 0.75 + c.waitTime, kFrame + 1e-6);
        EXPECT_NEAR(lostAt - emptyAt, kFrame, 1e-6);
        EXPECT_GT(largestAtHalfSecond, 0.99);
        EXPECT_EQ(labels, c.labels);
        for (std::size_t k = 1; k < changedAt.size() + 1; ++k) {
            EXPECT_NEAR(changedAt[k - 1], 0.75 + static_cast<double>(k), kFrame + 1e-6);
        }
        // Lost once: one end screen, which closes the screen it replaces.
        EXPECT_EQ(revive.EndScreens(), 1);
        if (c.leftUp) {
            EXPECT_LT(closedAt, 0.0);
        } else {
            EXPECT_NEAR(closedAt - lostAt, 0.25, kFrame + 1e-6);
        }
    }
}

TEST(ReviveViewTest, DecliningOrAPaidOutReviveClosesTheScreenBeforeTheBarEnds) {
    enum class Ending { Declined, Revived };
    for (Ending ending : {Ending::Declined, Ending::Revived}) {
        SCOPED_TRACE(ending == Ending::Declined ? "declined" : "revived");
        Harness h;
        ReviveLevel revive(h);
        h.Step(12);
        revive.OfferRevive();
        h.StepSeconds(2.0);

        if (ending == Ending::Declined) {
            revive.Tap(revive.NoThanks());
            EXPECT_EQ(revive.Ingame().IngameState(), IngameState::Ingame_GameOver);
            EXPECT_EQ(revive.Level().Sounding(revive.Level().Sound().Button()), 1);
        } else {
            // What the policy does when the revive advertisement paid out.
            revive.Ingame().SetContinueGame();
        }
        h.StepSeconds(0.5);
        EXPECT_FALSE(revive.Shown());
        EXPECT_EQ(revive.View().canvasGroup->Alpha(), 0.0f);
        EXPECT_EQ(revive.Fill(), 1.0f);
        EXPECT_EQ(revive.ButtonScale(), 1.0f);

        // Long past the bar's end: no further loss, and the closed screen's pulse is still.
        h.StepSeconds(6.0);
        EXPECT_EQ(revive.EndScreens(), ending == Ending::Declined ? 1 : 0);
        EXPECT_EQ(revive.ButtonScale(), 1.0f);
        if (ending == Ending::Revived) {
            EXPECT_EQ(revive.Ingame().IngameState(), IngameState::Ingame_Playing);
            EXPECT_EQ(revive.HudShows(), 2);
            // A second offer starts everything afresh.
            revive.OfferRevive();
            EXPECT_NEAR(revive.ButtonScale(), 0.8f, 0.01f);
            EXPECT_EQ(revive.Fill(), 1.0f);
            EXPECT_EQ(revive.Label(), "5");
        }
    }
}

TEST(ReviveViewTest, AWatchedAdvertisementRevivesTheCharacterOnItsLastTile) {
    Harness h;
    ReviveLevel revive(h);
    engine::DesktopAdsSdk& sdk = orvanta_test::StartedAds(h, orvanta_test::AdsOptions(1.0));
    orvanta_test::AddAds(orvanta_test::RewardedData());
    IngameFixture& level = revive.Level();
    h.Step();

    // Down after the first landing, so the last tile is the one at z = 10.
    ASSERT_TRUE(h.StepUntil([&] { return level.PlayerPosition().z > 10.5f; }));
    level.SteerTo(50.0f);
    ASSERT_TRUE(level.StepUntilState(PlayerState::Player_Died));
    EXPECT_EQ(revive.Ingame().IngameState(), IngameState::Ingame_Revive);
    ASSERT_TRUE(h.StepUntil([&] { return revive.Shown(); }, 70));

    revive.Tap(*revive.View().reviveButtonTrans);
    ASSERT_TRUE(
        h.StepUntil([&] { return sdk.Showing(engine::DesktopAdsSdk::AdKind::Rewarded); }, 3));
    // The screen under the advertisement takes no presses.
    revive.Tap(revive.NoThanks());
    EXPECT_EQ(revive.Ingame().IngameState(), IngameState::Ingame_Revive);
    EXPECT_TRUE(revive.Shown());

    orvanta_test::TapAdClose(h, sdk);
    ASSERT_TRUE(level.StepUntilState(PlayerState::Player_Living, 10));
    EXPECT_EQ(revive.Ingame().IngameState(), IngameState::Ingame_Playing);
    EXPECT_TRUE(revive.Ingame().IsRevived());
    EXPECT_NEAR(level.PlayerPosition().x, 0.0f, 1e-6f);
    EXPECT_EQ(level.PlayerPosition().z, 10.0f);
    h.Step();
    EXPECT_FALSE(revive.Shown());
    EXPECT_EQ(revive.HudShows(), 2);

    // It waits there for the player's touch, then bounces on; the old revive time ends
    // nothing.
    h.StepSeconds(1.0);
    EXPECT_EQ(level.PlayerPosition().z, 10.0f);
    EXPECT_TRUE(level.Player().WaitingForFirstTouch());
    h.Tap({360.0f, 640.0f});
    h.StepSeconds(0.2);
    EXPECT_GT(level.PlayerPosition().z, 10.0f);
    h.StepSeconds(6.0);
    EXPECT_EQ(revive.EndScreens(), 0);
}

}  // namespace
}  // namespace Orvanta
