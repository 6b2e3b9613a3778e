// A new player's first level drawn through the real window, at a tall phone's 720 x 1280 and a
// narrow one's 390 x 844: the ghost finger over the first bounces, a call-out over the first
// thing of its kind, the revived figure waiting for its touch with the ghost finger, the end
// screen with the score and the best, and the end and upgrade screens in Russian. The pixels
// are checked where the finger and the call-out must be, and the pictures are kept for a
// person to look at. Needs a display (the test script starts Xvfb); skipped without one.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/PersistentObjects.h"
#include "game/screens/EndGameViewController.h"
#include "game/screens/OnboardingHints.h"
#include "game/screens/ViewManager.h"
#include "localization/LocalizationManager.h"
#include "tests/support/GlGameTest.h"

namespace Orvanta {
namespace {

using orvanta_test::Frame;

struct Size {
    int w;
    int h;
};

class GlOnboardingTest : public orvanta_test::GlGameTest,
                         public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override { OpenGame(GetParam().w, GetParam().h, "orvanta-gl-onboarding", 11); }
    std::string Name(const char* what) const {
        return std::string(what) + "_" + std::to_string(GetParam().w) + "x" +
               std::to_string(GetParam().h) + ".png";
    }
    OnboardingHints& Hints() {
        return *app_->GetScene().Find("OnboardingHints")->GetComponent<OnboardingHints>();
    }
    bool Playing() {
        return TickUntil(
            [] {
                const IngameManager* level = IngameManager::Instance();
                return level && level->IngameState() == IngameState::Ingame_Playing;
            },
            200);
    }
};

// Bright, nearly white pixels inside a box (the ghost finger's tip).
int WhiteIn(const Frame& frame, const engine::UiRect& box) {
    return frame.Count(
        box, [](const orvanta_test::Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; });
}

TEST_P(GlOnboardingTest, GlGhostFingerCallOutReviveWaitAndTheEndScreens) {
    if (!app_) {
        return;
    }
    ASSERT_EQ(CreatePlayerRecordIfMissing(), "");
    PlayerDataHandler::UpdateWatchedTutorial();
    PlayerDataHandler::UpdateBestScore(120);
    RegisterGameScenes();
    engine::SceneManager::LoadScene("Ingame");
    ASSERT_TRUE(Playing());

    // The ghost finger on the first bounces.
    TickUntil([] { return false; }, 20);
    OnboardingHints& hints = Hints();
    ASSERT_TRUE(hints.GhostFingerShown());
    const Frame ghost = Capture(Name("onboarding_ghost_finger"));
    ASSERT_GT(ghost.w, 0);
    engine::RectTransform& tip =
        engine::RectTransform::Of(*hints.ghostFingerTrans->Object().FindChild("Tip"));
    EXPECT_GT(WhiteIn(ghost, tip.ScreenRect()), 20) << "the finger's tip is drawn";

    // The first call-out, over what it explains.
    ASSERT_TRUE(TickUntil([&] { return hints.CalloutHint() != 0; }, 200));
    TickUntil([] { return false; }, 3);
    const Frame callout = Capture(Name("onboarding_callout"));
    const engine::UiRect bubble =
        engine::RectTransform::Of(*hints.calloutTrans->Object().FindChild("Bubble")).ScreenRect();
    EXPECT_GT(callout.Count(bubble, [](const orvanta_test::Rgb& c) { return c.Sum() < 3 * 60; }),
              static_cast<int>(bubble.size.x * bubble.size.y * 0.3f))
        << "the dark bubble is drawn";

    // A fall, the end screen, and a revive: the figure waits on its tile with the finger.
    PlayerController& player = *PlayerController::Instance();
    ASSERT_TRUE(TickUntil([&] { return player.GetTransform().Position().z > 10.5f; }, 120));
    player.SetCurrentPoint(85);
    engine::Transform& t = player.GetTransform();
    t.SetPosition(t.Position() + glm::vec3(50.0f, 0.0f, 0.0f));
    // The revive screen when an advertisement is ready by then, else the end screen; either
    // way a watched advertisement brings the figure back.
    EndGameViewController& end = *ViewManager::Instance()->EndGameViewController();
    ASSERT_TRUE(TickUntil(
        [] {
            const ViewType shown = ViewManager::Instance()->ActiveViewType();
            return shown == ViewType::ENDGAME_VIEW || shown == ViewType::REVIVE_VIEW;
        },
        200));
    IngameManager::Instance()->SetContinueGame();
    ASSERT_TRUE(TickUntil([&] { return player.WaitingForFirstTouch(); }, 30));
    TickUntil([] { return false; }, 50);
    ASSERT_TRUE(hints.GhostFingerShown());
    const Frame wait = Capture(Name("revive_wait"));
    EXPECT_GT(WhiteIn(wait, tip.ScreenRect()), 20) << "the finger shows while the figure waits";

    // The level won with 85 points against a best of 120.
    IngameManager::Instance()->CompletedLevel();
    ASSERT_TRUE(TickUntil([&] { return end.Object().ActiveSelf(); }, 200));
    TickUntil([] { return false; }, 90);
    EXPECT_EQ(end.scoreText->GetText(), "85");
    EXPECT_EQ(end.bestScoreText->GetText(), "120");
    Capture(Name("end_score_best"));

    // In Russian: the end screen and the upgrade panel.
    LocalizationManager::Instance()->SetLanguage("ru");
    ViewManager::Instance()->OnShowView(ViewType::ENDGAME_VIEW);
    TickUntil([] { return false; }, 90);
    EXPECT_EQ(end.levelCompletedText->GetText(), "Уровень 1 пройден!");
    Capture(Name("end_ru"));
    ViewManager::Instance()->OnShowView(ViewType::INGAME_VIEW);
    GameEvents::UpgradePanelRequested.Raise();
    TickUntil([] { return false; }, 30);
    Capture(Name("upgrade_ru"));
}

INSTANTIATE_TEST_SUITE_P(Phones, GlOnboardingTest,
                         ::testing::Values(Size{720, 1280}, Size{390, 844}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace Orvanta
