// The weapon upgrade panel, pressed through its real buttons: which controls the points can
// pay, prices, level bars and texts, the free single shot when the points pay no pattern at
// all, the record handed to the tank, the blinking arrows; and the autoplay bot's tank phase,
// as the expert and as the newcomers of the other profiles.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/bot/AutoplayTank.h"
#include "game/bot/BotProfile.h"
#include "game/economy/CoinManager.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/tank/DataManager.h"
#include "game/level/tank/TankController.h"
#include "game/save/PlayerData.h"
#include "game/save/PlayerDataHandler.h"
#include "game/screens/UpgradePanelController.h"
#include "game/sound/SoundManager.h"
#include "tests/support/IngameFixture.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;
using orvanta_test::IngameDesign;
using orvanta_test::IngameFixture;
using orvanta_test::ShortTankLevel;

// The level runs until the character sits in the tank holding `points`, and the panel opens.
class Panel {
public:
    // The order matters: the points are set once the character has a parent, which is the sign
    // that it sits in the tank, and before the panel opens, so the first display already works
    // from them. A timeout is reported with EXPECT_TRUE because the fatal ASSERT macros return
    // from the function and cannot be used in a constructor; the test then carries on with a
    // failure recorded.
    explicit Panel(int32_t points, IngameDesign design = ShortTankLevel()) : level(h, design) {
        EXPECT_TRUE(h.StepUntil([&] { return level.Player().GetTransform().Parent() != nullptr; }));
        level.Player().SetCurrentPoint(points);
        EXPECT_TRUE(level.StepUntilPanelShown());
        h.Step();
    }

    UpgradePanelController& P() const { return level.Panel(); }
    // Purchases are paid from the player's own points, so a test reads the balance there and not
    // from the panel's text.
    int32_t Points() const { return level.Player().CurrentPoint(); }
    // Goes through the pointer at the centre of the button's rectangle instead of calling a
    // handler, so the button must be on screen and uncovered for the press to reach it.
    void Press(const engine::Button* button) {
        h.Tap(button->Object().GetComponent<engine::RectTransform>()->ScreenRect().Center());
    }
    // Looks at the active flag and not at the colour: a blinking arrow passes through full
    // transparency while it still counts as shown.
    static bool Shown(const engine::Image* image) { return image->Object().ActiveSelf(); }

    // Must stay declared before the level, which is constructed with a reference to it. Members
    // are built in this order and destroyed in reverse, so the harness outlives the level.
    Harness h;
    IngameFixture level;
};

TEST(UpgradePanelTest, APointerPulsesOverTheShotCardsUntilTheFirstPurchaseEver) {
    Panel panel(20);
    UpgradePanelController& p = panel.P();
    ASSERT_NE(p.shotCardPointerTrans, nullptr);
    EXPECT_TRUE(p.shotCardPointerTrans->Object().ActiveSelf());
    // Both start outside the expected range of the pulse, so the first sampled frame replaces them
    // and a scale that stands still fails at least one of the two checks below.
    float smallest = 10.0f;
    float largest = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        panel.h.Step();
        smallest = std::min(smallest, p.shotCardPointerTrans->Scale().x);
        largest = std::max(largest, p.shotCardPointerTrans->Scale().x);
    }
    EXPECT_LT(smallest, 0.9f);
    EXPECT_GT(largest, 1.1f);

    // The single shot costs 5 of the 20 points. The purchase itself takes the pointer away at once
    // and records the hint as seen, without waiting for the attack.
    panel.Press(p.Card(ShotPattern::Single).button);
    EXPECT_FALSE(p.shotCardPointerTrans->Object().ActiveSelf());
    EXPECT_TRUE(PlayerDataHandler::IsOnboardingSeen(Onboarding::ShotCard));
    // The next level's panel shows no pointer.
    p.OnShow();
    EXPECT_FALSE(p.shotCardPointerTrans->Object().ActiveSelf());
}

TEST(UpgradePanelTest, TwentyPointsBuyADoubleShotAndOneFireRateUpgrade) {
    Panel panel(20);
    UpgradePanelController& p = panel.P();
    // With 20 points the prices 5 and 15 can be paid and 30 cannot, which is the whole difference
    // between the three cards before a purchase.
    EXPECT_TRUE(p.Card(ShotPattern::Single).button->Interactable());
    EXPECT_TRUE(p.Card(ShotPattern::Double).button->Interactable());
    EXPECT_FALSE(p.Card(ShotPattern::Triple).button->Interactable());
    EXPECT_EQ(p.Card(ShotPattern::Single).priceText->GetText(), "5");
    EXPECT_EQ(p.Card(ShotPattern::Double).priceText->GetText(), "15");
    EXPECT_EQ(p.Card(ShotPattern::Triple).priceText->GetText(), "30");
    EXPECT_EQ(p.Row(WeaponUpgrade::FireRate).priceText->GetText(), "5");
    EXPECT_EQ(p.Row(WeaponUpgrade::FirePower).priceText->GetText(), "15");
    EXPECT_EQ(p.Row(WeaponUpgrade::FireDistance).priceText->GetText(), "10");
    // Every upgrade is affordable, but none can be bought before a shot pattern.
    EXPECT_TRUE(Panel::Shown(p.Row(WeaponUpgrade::FireRate).arrowImage));
    EXPECT_TRUE(Panel::Shown(p.Row(WeaponUpgrade::FirePower).arrowImage));
    EXPECT_TRUE(Panel::Shown(p.Row(WeaponUpgrade::FireDistance).arrowImage));
    EXPECT_FALSE(p.Row(WeaponUpgrade::FireRate).button->Interactable());
    EXPECT_FALSE(p.Row(WeaponUpgrade::FirePower).button->Interactable());
    EXPECT_FALSE(p.Row(WeaponUpgrade::FireDistance).button->Interactable());
    // The attack stays locked until a shot pattern is bought, so the tank cannot set off without a
    // shot.
    EXPECT_FALSE(p.attackButton->Interactable());
    EXPECT_FALSE(p.Card(ShotPattern::Double).selectedPanel->ActiveSelf());
    // Levels 1, 1 and 1: bars at 1/50, 1/50 and 13/160, texts the bare numbers.
    EXPECT_FLOAT_EQ(p.Row(WeaponUpgrade::FireRate).levelSlider->FillAmount(), 0.02f);
    EXPECT_FLOAT_EQ(p.Row(WeaponUpgrade::FirePower).levelSlider->FillAmount(), 0.02f);
    EXPECT_FLOAT_EQ(p.Row(WeaponUpgrade::FireDistance).levelSlider->FillAmount(), 0.08125f);
    EXPECT_EQ(p.Row(WeaponUpgrade::FireRate).levelText->GetText(), "Level: 1");
    EXPECT_EQ(p.Row(WeaponUpgrade::FirePower).levelText->GetText(), "Level: 1");
    EXPECT_EQ(p.Row(WeaponUpgrade::FireDistance).levelText->GetText(), "Level: 1");
    EXPECT_EQ(p.currentPointsText->GetText(), "20");

    const SoundManager& sound = panel.level.Sound();
    panel.Press(p.Card(ShotPattern::Double).button);
    // 20 - 15 = 5 points are left, and the checks that follow rest on this remainder.
    EXPECT_EQ(panel.Points(), 5);
    EXPECT_EQ(panel.level.Sounding(sound.Button()), 1);
    EXPECT_TRUE(p.Card(ShotPattern::Double).selectedPanel->ActiveSelf());
    EXPECT_FALSE(p.Card(ShotPattern::Single).selectedPanel->ActiveSelf());
    // The 5 points left would pay for the single shot, yet its card is locked: one pattern is
    // bought per visit, and having it closes the cards whatever the balance.
    EXPECT_FALSE(p.Card(ShotPattern::Single).button->Interactable());
    EXPECT_FALSE(p.Card(ShotPattern::Double).button->Interactable());
    // Now that a pattern is owned, the price alone decides: 5 points pay for fire rate at 5, but
    // not for power at 15 or distance at 10. Button and arrow agree from here on, unlike before
    // the pattern was bought.
    EXPECT_TRUE(p.Row(WeaponUpgrade::FireRate).button->Interactable());
    EXPECT_TRUE(Panel::Shown(p.Row(WeaponUpgrade::FireRate).arrowImage));
    EXPECT_FALSE(p.Row(WeaponUpgrade::FirePower).button->Interactable());
    EXPECT_FALSE(Panel::Shown(p.Row(WeaponUpgrade::FirePower).arrowImage));
    EXPECT_FALSE(p.Row(WeaponUpgrade::FireDistance).button->Interactable());
    EXPECT_FALSE(Panel::Shown(p.Row(WeaponUpgrade::FireDistance).arrowImage));
    EXPECT_TRUE(p.attackButton->Interactable());
    EXPECT_EQ(p.currentPointsText->GetText(), "5");

    panel.Press(p.Row(WeaponUpgrade::FireRate).button);
    EXPECT_EQ(panel.Points(), 0);
    // The levels are read through static calls and live outside the panel. Tests further down
    // count on each one starting at 1 again.
    EXPECT_EQ(DataManager::FireRateLevel(), 2);
    EXPECT_EQ(p.Row(WeaponUpgrade::FireRate).levelText->GetText(), "Level: 2");
    // Level 2 of 50 gives 2 / 50 = 0.04.
    EXPECT_FLOAT_EQ(p.Row(WeaponUpgrade::FireRate).levelSlider->FillAmount(), 0.04f);
    EXPECT_FALSE(p.Row(WeaponUpgrade::FireRate).button->Interactable());
    EXPECT_FALSE(Panel::Shown(p.Row(WeaponUpgrade::FireRate).arrowImage));

    // The attack hands the tank its record and closes the panel.
    panel.Press(p.attackButton);
    EXPECT_FALSE(p.Object().ActiveSelf());
    // The panel is inactive by now but still exists, so its record can be read after the attack.
    const TankParams& params = p.GetTankParams();
    EXPECT_EQ(params.ShotAmount(), 2);
    EXPECT_EQ(params.MovementSpeed(), 15);
    EXPECT_EQ(params.SteeringSpeed(), 15);
    // Rate and power carry the level itself, here 2 and 1, while distance carries the range, 13 at
    // level 1.
    EXPECT_EQ(params.FireRate(), 2);
    EXPECT_EQ(params.FirePower(), 1);
    EXPECT_EQ(params.FireDistance(), 13);
    EXPECT_TRUE(panel.level.TankPhase().IsMoving());
}

TEST(UpgradePanelTest, AnUpgradeAtItsMaximumStillCostsItsPrice) {
    Panel panel(100);
    // From level 1 it takes 49 raises to reach 50, so 60 calls run past the limit and also show
    // that the surplus ones change nothing.
    for (int i = 0; i < 60; ++i) {
        DataManager::UpgradeFirePowerLevel();
        DataManager::UpgradeFireDistanceLevel();
    }
    UpgradePanelController& p = panel.P();
    // A pattern has to come first, since the upgrade buttons are locked without one.
    panel.Press(p.Card(ShotPattern::Single).button);
    panel.Press(p.Row(WeaponUpgrade::FirePower).button);
    panel.Press(p.Row(WeaponUpgrade::FireDistance).button);
    // Both upgrades are charged although their levels cannot rise: 100 - 5 - 15 - 10 = 70.
    EXPECT_EQ(panel.Points(), 100 - 5 - 15 - 10);
    EXPECT_EQ(DataManager::FirePowerLevel(), 50);
    EXPECT_EQ(DataManager::CurrentFireDistance(), 160);
    EXPECT_EQ(p.Row(WeaponUpgrade::FirePower).levelText->GetText(), "Level: 50");
    EXPECT_EQ(p.Row(WeaponUpgrade::FireDistance).levelText->GetText(), "Level: 50");
    EXPECT_FLOAT_EQ(p.Row(WeaponUpgrade::FirePower).levelSlider->FillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(p.Row(WeaponUpgrade::FireDistance).levelSlider->FillAmount(), 1.0f);
}

TEST(UpgradePanelTest, PointsThatPayNoPatternMakeTheSingleShotFree) {
    struct Case {
        int32_t points;
        const char* singlePrice;
    };
    // Five points pay the single shot; below that it costs nothing, so the attack is always
    // within reach.
    for (const Case c : {Case{3, "0"}, Case{0, "0"}, Case{-7, "0"}, Case{5, "5"}}) {
        SCOPED_TRACE(c.points);
        // A new harness and level for each case, so neither the pattern nor the points of one case
        // reach the next.
        Panel panel(c.points);
        UpgradePanelController& p = panel.P();
        EXPECT_EQ(p.Card(ShotPattern::Single).priceText->GetText(), c.singlePrice);
        EXPECT_TRUE(p.Card(ShotPattern::Single).button->Interactable());
        EXPECT_FALSE(p.Card(ShotPattern::Double).button->Interactable());
        EXPECT_FALSE(p.Card(ShotPattern::Triple).button->Interactable());
        panel.Press(p.Card(ShotPattern::Single).button);
        // A free shot leaves the balance as it was, even below zero: -7 stays -7 and is not lifted
        // to 0. With exactly 5 points the normal price is taken and 0 remains.
        EXPECT_EQ(panel.Points(), c.points == 5 ? 0 : c.points);
        EXPECT_TRUE(p.attackButton->Interactable());
        panel.Press(p.attackButton);
        EXPECT_EQ(p.GetTankParams().ShotAmount(), 1);
        EXPECT_TRUE(panel.level.TankPhase().IsMoving());
    }
}

TEST(UpgradePanelTest, ThePointsTextFollowsThePointsAndTheArrowsBlink) {
    Panel panel(20);
    UpgradePanelController& p = panel.P();
    // Changed on the player while the panel is open, without a purchase, so the text has to pick
    // up the new value by itself within one frame.
    panel.level.Player().SetCurrentPoint(42);
    panel.h.Step();
    EXPECT_EQ(p.currentPointsText->GetText(), "42");

    // Out to transparent over a quarter second, eased, and back in: one cycle in half a
    // second, the three arrows together.
    float lowest = 1.0f;
    float highest = 0.0f;
    // Thirty frames cover one whole cycle, so the samples come close to both ends wherever in the
    // blink the loop begins.
    for (int frame = 0; frame < 30; ++frame) {
        panel.h.Step();
        lowest = std::min(lowest, p.Row(WeaponUpgrade::FireRate).arrowImage->color.a);
        highest = std::max(highest, p.Row(WeaponUpgrade::FireRate).arrowImage->color.a);
        EXPECT_EQ(p.Row(WeaponUpgrade::FirePower).arrowImage->color.a,
                  p.Row(WeaponUpgrade::FireRate).arrowImage->color.a);
    }
    EXPECT_LT(lowest, 0.05f);
    EXPECT_GT(highest, 0.95f);
}

TEST(UpgradePanelTest, UnderAttackALineSaysTheWallsAheadAndWhatTheShotDoesToTheFirst) {
    Panel panel(50);
    UpgradePanelController& p = panel.P();
    // Empty entries in the level's list are not counted, and the health is taken from the first
    // real wall and kept: later walls raise the count but leave firstHealth alone.
    int walls = 0;
    int firstHealth = 0;
    for (const WallParams& wall : panel.level.Ingame().ListWallParams()) {
        if (!wall.IsEmptyWall()) {
            firstHealth = walls == 0 ? wall.WallHealthAmount() : firstHealth;
            ++walls;
        }
    }
    ASSERT_GT(walls, 0);
    const auto line = [&](const char* damagePerSecond) {
        return "Walls ahead: " + std::to_string(walls) + " · " + damagePerSecond + " damage/s vs " +
               std::to_string(firstHealth) + " health";
    };
    EXPECT_EQ(p.attackPreviewText->GetText(), line("0")) << "no shot bought yet";
    // The 50 points are used up exactly by the three purchases, 30 + 5 + 15. The damage is bullets
    // times volleys per second times damage per bullet: 3 x 1 x 1 = 3, then 3 x 2 x 1 = 6, then 3
    // x 2 x 2 = 12.
    panel.Press(p.Card(ShotPattern::Triple).button);
    EXPECT_EQ(p.attackPreviewText->GetText(), line("3"));
    panel.Press(p.Row(WeaponUpgrade::FireRate).button);  // two volleys a second
    EXPECT_EQ(p.attackPreviewText->GetText(), line("6"));
    panel.Press(p.Row(WeaponUpgrade::FirePower).button);  // two damage a bullet
    EXPECT_EQ(p.attackPreviewText->GetText(), line("12"));
}

TEST(AutoplayTankTest, TheBotSpendsThePointsThroughThePanelAndDrivesToTheFinish) {
    Panel panel(200);
    AutoplayTank bot;
    int frames = 0;
    // The bot acts first and the frame then carries out what it did. The limit of 2400 frames, 40
    // seconds of play, lets a stuck bot fail the checks below instead of hanging the test.
    for (; !bot.Finished() && frames < 2400; ++frames) {
        bot.Update();
        panel.h.Step();
    }
    EXPECT_EQ(bot.Result(), AutoplayTank::Outcome::Completed);
    EXPECT_EQ(panel.level.Ingame().IngameState(), IngameState::Ingame_CompleteLevel);
    // The best pattern, then the rest of the points on upgrades, down to what no upgrade costs.
    EXPECT_EQ(bot.Purchases().rfind("triple, ", 0), 0u) << bot.Purchases();
    // The cheapest upgrade costs 5, so a balance of 0 to 4 means that the bot stopped only when
    // nothing more could be paid, and did not overspend.
    EXPECT_LT(panel.Points(), 5);
    EXPECT_GE(panel.Points(), 0);
    EXPECT_GT(DataManager::FireRateLevel(), 1);
    // The bot's own coin count has to match what the level's coin manager recorded.
    EXPECT_EQ(bot.CoinsCollected(), panel.level.Coins().CollectedCoins());
}

TEST(AutoplayTankTest, ANewcomerBuysTheWidestPatternThenFireRateAndANoviceNothingMore) {
    struct Case {
        const char* profile;
        const char* purchases;
        int32_t pointsLeft;
        int32_t fireRateLevel;
    };
    // 62 points at the default prices: triple shot (30), then six fire-rate levels (5 each).
    for (const Case& c :
         {Case{"casual", "triple, rate, rate, rate, rate, rate, rate, attack", 2, 7},
          Case{"novice", "triple, attack", 32, 1}}) {
        Panel panel(62);
        BotDice dice(1);
        AutoplayTank bot;
        // Set before the first update, so the profile governs every purchase. The lookup result is
        // dereferenced, so the name must be one of the known profiles.
        bot.SetProfile(*FindBotProfile(c.profile), dice);
        for (int frames = 0; !bot.Finished() && frames < 2400; ++frames) {
            bot.Update();
            panel.h.Step();
        }
        // The exact text fixes the order as well as the choice. For casual, 62 - 30 - 6 x 5 = 2
        // points remain and the rate goes from 1 to 7; novice stops at 62 - 30 = 32.
        EXPECT_EQ(bot.Purchases(), c.purchases) << c.profile;
        EXPECT_EQ(panel.Points(), c.pointsLeft) << c.profile;
        EXPECT_EQ(DataManager::FireRateLevel(), c.fireRateLevel) << c.profile;
        EXPECT_EQ(DataManager::FirePowerLevel(), 1) << c.profile;
        EXPECT_EQ(DataManager::FireDistanceLevel(), 1) << c.profile;
    }
}

TEST(AutoplayTankTest, WithNoPointsTheBotTakesTheFreeSingleShotAndGoes) {
    Panel poor(0);
    AutoplayTank bot;
    for (int frames = 0; !bot.Finished() && frames < 2400; ++frames) {
        bot.Update();
        poor.h.Step();
    }
    // With a balance of 0 the single shot is priced at 0, and no upgrade can follow it.
    EXPECT_EQ(bot.Purchases(), "single, attack");
    // One bullet a second of power 1 cannot break these walls.
    EXPECT_EQ(bot.Result(), AutoplayTank::Outcome::Crashed);
}

}  // namespace
}  // namespace Orvanta
