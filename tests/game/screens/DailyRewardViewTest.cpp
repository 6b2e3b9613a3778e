// The daily reward screen as a player meets it, from the home screen's reward button: the day
// items and their claimed marks, the due reward, the count-down or the claim button, the claim
// counted into the wallet, the free-coins button on a rewarded advertisement, and the items
// made once for the life of the screen.

#include <gtest/gtest.h>

#include <string>

#include "engine/app/DesktopAdsSdk.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/core/Utilities.h"
#include "game/economy/DailyRewardManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/screens/DailyRewardItemController.h"
#include "game/screens/DailyRewardViewController.h"
#include "game/screens/HomeViewController.h"
#include "game/screens/ViewManager.h"
#include "tests/support/MenuGame.h"

namespace Orvanta {
namespace {

using orvanta_test::MenuGame;

DailyRewardViewController& Screen() {
    return *ViewManager::Instance()->DailyRewardViewController();
}

// Opens the screen with the home screen's reward button, as a player does.
void Open(MenuGame& game) {
    game.h.StepSeconds(1.0);
    game.Tap(ViewManager::Instance()->HomeViewController()->rewardButtonTrans);
    ASSERT_EQ(ViewManager::Instance()->ActiveViewType(), ViewType::DAILY_REWARD_VIEW);
    game.h.StepSeconds(0.8);
}

std::string Marks() {
    std::string marks;
    for (const DailyRewardItemController* item : Screen().Items()) {
        marks += item->claimedPanel->ActiveSelf() ? 'x' : '.';
    }
    return marks;
}

bool Shown(const engine::RectTransform* element) {
    return element->Object().ActiveSelf();
}

// The last claim `ago` seconds before the fixed clock, with `index` days of the cycle claimed.
std::function<void()> Claimed(std::int64_t ago, int32_t index) {
    return [ago, index] {
        PlayerDataHandler::UpdateTimeOfLastReward(
            DailyRewardManager::RewardTimeText(MenuGame::kNoon.AddSeconds(-ago)));
        PlayerDataHandler::UpdateCurrentRewardIndex(index);
    };
}

TEST(DailyRewardViewTest, ThreeDaysClaimedShowTheirMarksTheCountDownAndNoClaimButton) {
    const std::int64_t left = 3 * 3600 + 5 * 60 + 7;
    MenuGame game("Home", Claimed(86400 - left, 3));
    Open(game);
    DailyRewardViewController& view = Screen();
    ASSERT_EQ(view.Items().size(), 9u);
    EXPECT_EQ(view.Items()[3]->rewardDayTxt->GetText(), "4");
    EXPECT_EQ(view.Items()[3]->rewardedCoinTxt->GetText(), "20");
    EXPECT_EQ(Marks(), "xxx......");
    EXPECT_EQ(view.rewardCoinText->GetText(), "20");
    EXPECT_EQ(view.totalCoinsText->GetText(), "5");
    EXPECT_FALSE(Shown(view.claimButtonTrans));
    EXPECT_TRUE(Shown(view.countingPanelTrans));
    // The clock stands still in the test, so the count-down reads the whole wait.
    const int32_t remaining =
        ServicesManager::Instance()->DailyRewardManager()->TimeRemainsTillNextReward();
    EXPECT_EQ(remaining, left);
    // The time helper still reads 3:5:7; the screen pads each part to two digits.
    EXPECT_EQ(Utilities::SecondsToTimeFormat(11107), "3:5:7");
    EXPECT_EQ(view.nextRewardTimeText->GetText(), "03:05:07");
    MenuGame::AdvanceClock(left);
    game.h.Step();
    EXPECT_TRUE(Shown(view.claimButtonTrans)) << "due now: the count-down gives way";
    EXPECT_FALSE(Shown(view.countingPanelTrans));
}

TEST(DailyRewardViewTest, TheClaimCountsTheDaysCoinsInMarksItAndBringsTheCountDownBack) {
    MenuGame game("Home");
    Open(game);
    DailyRewardViewController& view = Screen();
    EXPECT_EQ(Marks(), ".........");
    ASSERT_TRUE(Shown(view.claimButtonTrans));
    game.Tap(view.claimButtonTrans);
    EXPECT_EQ(Marks(), "x........");
    EXPECT_EQ(view.rewardCoinText->GetText(), "10") << "the next day's coins";
    EXPECT_FALSE(Shown(view.claimButtonTrans));
    EXPECT_EQ(view.nextRewardTimeText->GetText(), "24:00:00");
    game.h.StepSeconds(0.6);
    EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 10);
    EXPECT_EQ(view.totalCoinsText->GetText(), "10");
    EXPECT_EQ(PlayerDataHandler::GetTimeOfLastReward(), "2025:3:10:12:0:0");

    // Closed and opened again: the same nine items, no new ones.
    const std::size_t children = view.dailyrewardItemsPanelTrans->GetTransform().ChildCount();
    game.Tap(view.closeButtonTrans);
    EXPECT_EQ(ViewManager::Instance()->ActiveViewType(), ViewType::HOME_VIEW);
    Open(game);
    EXPECT_EQ(view.Items().size(), 9u);
    EXPECT_EQ(view.dailyrewardItemsPanelTrans->GetTransform().ChildCount(), children);
    EXPECT_EQ(Marks(), "x........");
}

TEST(DailyRewardViewTest, TheCountDownShowsTwoDigitsForEachPart) {
    for (const auto& [seconds, shown] : {std::pair{11106, "03:05:06"},
                                         {0, "00:00:00"},
                                         {59, "00:00:59"},
                                         {86399, "23:59:59"},
                                         {360000, "100:00:00"},
                                         {-4, "00:00:00"}}) {
        EXPECT_EQ(DailyRewardViewController::CountdownText(seconds), shown) << seconds;
    }
}

TEST(DailyRewardViewTest, ANewCycleClearsTheMarksOfTheOpenScreen) {
    MenuGame game("Home", Claimed(86400 - 10, 9));
    Open(game);
    EXPECT_EQ(Marks(), "xxxxxxxxx");
    EXPECT_EQ(Screen().rewardCoinText->GetText(), "5");
    MenuGame::AdvanceClock(10);
    game.h.Step();
    EXPECT_EQ(Marks(), ".........");
    EXPECT_TRUE(Shown(Screen().claimButtonTrans));
}

TEST(DailyRewardViewTest, FreeCoinsAreOfferedOnlyWhileAnAdvertisementIsReadyAndOnlyOnce) {
    for (const double fill : {0.0, 1.0}) {
        SCOPED_TRACE(fill);
        MenuGame game("Home", {}, fill);
        Open(game);
        engine::Button& free = *Screen().freeCoinsButton;
        EXPECT_EQ(free.Interactable(), fill > 0.0);
        if (fill == 0.0) {
            continue;
        }
        game.Tap(Screen().freeCoinsButtonTrans);
        EXPECT_FALSE(free.Interactable());
        ASSERT_TRUE(game.h.StepUntil([] { return engine::DesktopAdsSdk::OverlayVisible(); }, 120));
        // Watched to its end and closed: the wallet pays 10 to 20 coins, in fives.
        const engine::DesktopAdsSdk& sdk = *game.h.App().FindSystem<engine::DesktopAdsSdk>();
        ASSERT_TRUE(game.h.StepUntil([&] { return sdk.CountdownSeconds() == 0; }, 60 * 60));
        game.h.Tap(sdk.CloseControlRect().Center());
        game.h.StepSeconds(1.5);
        const int32_t paid = PlayerDataHandler::GetTotalCoin() - 5;
        EXPECT_TRUE(paid >= 10 && paid < 21 && paid % 5 == 0) << paid;
        EXPECT_FALSE(free.Interactable()) << "spent until the next show";
    }
}

}  // namespace
}  // namespace Orvanta
