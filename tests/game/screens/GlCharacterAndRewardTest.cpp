// The character carousel and the daily reward screen drawn through the real window at the
// game's default size: the row in the middle of a drag, a locked figure with its price, and the
// reward screen with three days claimed and the count-down. The pixels are checked where the
// figures, the tints, the buttons and the marks must be, and the pictures are kept for a person
// to look at. Needs a display (the test script starts Xvfb); skipped without one.

#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/CharacterInforController.h"
#include "game/economy/CharacterManager.h"
#include "game/economy/DailyRewardManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/PersistentObjects.h"
#include "game/screens/CharacterViewController.h"
#include "game/screens/DailyRewardItemController.h"
#include "game/screens/DailyRewardViewController.h"
#include "game/screens/HomeViewController.h"
#include "game/screens/ViewManager.h"
#include "tests/support/GlGameTest.h"

namespace Orvanta {
namespace {

using orvanta_test::Frame;
using orvanta_test::Rgb;

constexpr engine::LocalDateTime kNoon{2025, 3, 10, 12, 0, 0};

// Pixels of `box` within `tol` (0-1, each channel) of `want`.
int Near(const Frame& frame, const engine::UiRect& box, glm::vec3 want, float tol) {
    return frame.Count(box, [&](const Rgb& px) {
        const glm::vec3 d = glm::abs(px.Unit() - want);
        return d.r < tol && d.g < tol && d.b < tol;
    });
}

// Pixels of `box` far from the menu sky's blues and peaches: something is drawn there.
int Drawn(const Frame& frame, const engine::UiRect& box) {
    return frame.Count(box, [](const Rgb& px) { return px.Sum() < 3 * 90 || px.g < px.r - 60; });
}

class GlCharacterAndRewardTest : public orvanta_test::GlGameTest {
protected:
    void SetUp() override {
        if (!OpenGame(720, 1280, "orvanta-gl-characters", 3)) {
            return;
        }
        engine::Device::SetClockForTesting(kNoon);
        ASSERT_EQ(CreatePlayerRecordIfMissing(), "");
        RegisterGameScenes();
    }
    void TearDown() override {
        engine::Device::SetClockForTesting(std::nullopt);
        GlGameTest::TearDown();
    }
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) {
            app_->Tick();
        }
    }
    // The screen box of a world point's surroundings, `half` pixels each way.
    static engine::UiRect Around(const glm::vec3& world, glm::vec2 half) {
        const glm::vec3 at = engine::Camera::Main()->WorldToScreenPoint(world);
        return {glm::vec2(at) - half, half * 2.0f};
    }
};

TEST_F(GlCharacterAndRewardTest, GlTheCarouselMidDragAndALockedFigureWithItsPrice) {
    PlayerDataHandler::UpdateSelectedCharacterIndex(2);  // the cat, 17 coins, locked
    PlayerDataHandler::UpdateTotalCoin(20);              // enough to unlock it
    engine::SceneManager::LoadScene("Character");
    ASSERT_TRUE(TickUntil(
        [] {
            return ViewManager::Instance() && ViewManager::Instance()->CharacterViewController() &&
                   ViewManager::Instance()
                       ->CharacterViewController()
                       ->CurrentCharacterInforController();
        },
        60));
    Tick(60);  // the screen fades and slides in
    const CharacterViewController& screen = *ViewManager::Instance()->CharacterViewController();
    const CharacterManager& row =
        *app_->GetScene().Find("CharacterManager")->GetComponent<CharacterManager>();
    const CharacterInforController& cat = *row.ListCharacterInforController()[2];

    const Frame locked = Capture("character_locked.png");
    ASSERT_GT(locked.w, 0);
    EXPECT_EQ(screen.charPriceText->GetText(), "17");
    // The figure at the centre, in its dark locked tint; the unlock button, orange, enabled.
    const glm::vec3 body = cat.GetTransform().Position() + glm::vec3(0.0f, 6.0f, 0.0f);
    EXPECT_GT(
        locked.Count(Around(body, {40.0f, 40.0f}), [](const Rgb& px) { return px.Sum() < 120; }),
        40 * 40)
        << "a dark figure at the centre";
    const engine::UiRect unlock =
        engine::RectTransform::Of(screen.unlockButton->Object()).ScreenRect();
    EXPECT_GT(Near(locked, unlock, {1.0f, 0.55f, 0.15f}, 0.06f),
              unlock.size.x * unlock.size.y * 0.3f)
        << "unlock button";
    EXPECT_GT(
        Near(locked,
             screen.charPriceText->Object().GetComponent<engine::RectTransform>()->ScreenRect(),
             {1.0f, 1.0f, 1.0f}, 0.05f),
        50)
        << "the price in white";

    // Half a figure's spacing dragged to the right and held: the cat and the bunny share the
    // middle, each off to one side of the stand.
    const glm::vec2 from{160.0f, 640.0f};
    engine::Input::Queue(engine::Input::EventKind::Down, from);
    app_->Tick();
    for (int i = 1; i <= 10; ++i) {
        engine::Input::Queue(engine::Input::EventKind::Move, from + glm::vec2(40.0f * i, 0.0f));
        app_->Tick();
    }
    const CharacterInforController& bunny = *row.ListCharacterInforController()[3];
    EXPECT_NEAR(cat.GetTransform().Position().z, -10.0f, 0.01f);
    EXPECT_NEAR(bunny.GetTransform().Position().z, 10.0f, 0.01f);
    const Frame dragging = Capture("character_mid_drag.png");
    ASSERT_GT(dragging.w, 0);
    const glm::vec3 catAt =
        engine::Camera::Main()->WorldToScreenPoint(cat.GetTransform().Position());
    const glm::vec3 bunnyAt =
        engine::Camera::Main()->WorldToScreenPoint(bunny.GetTransform().Position());
    EXPECT_GT(catAt.x, 360.0f) << "the cat goes off to the right";
    EXPECT_LT(bunnyAt.x, 360.0f) << "the bunny comes in from the left";
    EXPECT_GT(Drawn(dragging, Around(cat.GetTransform().Position() + glm::vec3(0.0f, 6.0f, 0.0f),
                                     {30.0f, 30.0f})),
              30 * 30)
        << "cat";
    EXPECT_GT(Drawn(dragging, Around(bunny.GetTransform().Position() + glm::vec3(0.0f, 6.0f, 0.0f),
                                     {30.0f, 30.0f})),
              30 * 30)
        << "bunny";
    engine::Input::Queue(engine::Input::EventKind::Up, from + glm::vec2(400.0f, 0.0f));
    Tick(30);
}

TEST_F(GlCharacterAndRewardTest, GlTheDailyRewardScreenWithThreeDaysClaimedAndTheCountDown) {
    PlayerDataHandler::UpdateTimeOfLastReward(
        DailyRewardManager::RewardTimeText(kNoon.AddSeconds(-(86400 - 11107))));
    PlayerDataHandler::UpdateCurrentRewardIndex(3);
    engine::SceneManager::LoadScene("Home");
    ASSERT_TRUE(TickUntil(
        [] {
            return ViewManager::Instance() && ViewManager::Instance()->HomeViewController() &&
                   ViewManager::Instance()->HomeViewController()->Object().ActiveSelf();
        },
        60));
    Tick(70);
    const HomeViewController& home = *ViewManager::Instance()->HomeViewController();
    const glm::vec2 reward = home.rewardButtonTrans->ScreenRect().Center();
    engine::Input::Queue(engine::Input::EventKind::Down, reward);
    app_->Tick();
    engine::Input::Queue(engine::Input::EventKind::Up, reward);
    Tick(60);
    const DailyRewardViewController& screen = *ViewManager::Instance()->DailyRewardViewController();
    ASSERT_TRUE(screen.Object().ActiveSelf());
    const Frame frame = Capture("daily_reward_three_claimed.png");
    ASSERT_GT(frame.w, 0);
    EXPECT_EQ(screen.nextRewardTimeText->GetText(), "03:05:07");
    EXPECT_FALSE(screen.claimButtonTrans->Object().ActiveSelf());
    ASSERT_EQ(screen.Items().size(), 9u);
    // Days 1-3 under the green mark, the others white cards.
    for (std::size_t i = 0; i < screen.Items().size(); ++i) {
        const engine::UiRect card =
            screen.Items()[i]->Object().GetComponent<engine::RectTransform>()->ScreenRect();
        const int green = Near(frame, card, {0.16f, 0.62f, 0.32f}, 0.12f);
        if (i < 3) {
            EXPECT_GT(green, card.size.x * card.size.y * 0.3f) << "day " << i + 1;
        } else {
            EXPECT_LT(green, card.size.x * card.size.y * 0.05f) << "day " << i + 1;
        }
    }
    // The count-down in gold on its dark plate.
    EXPECT_GT(
        Near(
            frame,
            screen.nextRewardTimeText->Object().GetComponent<engine::RectTransform>()->ScreenRect(),
            {1.0f, 0.80f, 0.20f}, 0.1f),
        100)
        << "count-down";
}

}  // namespace
}  // namespace Orvanta
