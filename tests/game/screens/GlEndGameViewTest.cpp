// The end-of-level screen drawn through the real window at the game's default size, over a real
// level: once completed with coins to bank and a rewarded advertisement ready, once failed with
// none. The pixels are checked where the dimmed game, the captions, the coin card and its two
// buttons, the play button and the small buttons must be, and the pictures are kept for a
// person to look at. Needs a display (the test script starts Xvfb); skipped without one.

#include <gtest/gtest.h>

#include "engine/app/DesktopAdsSdk.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CoinManager.h"
#include "game/level/run/IngameManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/PersistentObjects.h"
#include "game/screens/EndGameViewController.h"
#include "game/screens/ViewManager.h"
#include "tests/support/GlGameTest.h"

namespace Orvanta {
namespace {

using orvanta_test::Frame;
using orvanta_test::Rgb;

// Pixels of `box` whose colour lies within `tol` (0-1, each channel) of `want`.
int Near(const Frame& frame, const engine::UiRect& box, glm::vec3 want, float tol) {
    return frame.Count(box, [&](const Rgb& px) {
        const glm::vec3 d = glm::abs(px.Unit() - want);
        return d.r < tol && d.g < tol && d.b < tol;
    });
}

// Expects more than `share` of `element`'s screen box within `tol` of `want`.
void ExpectCovered(const Frame& frame, const engine::RectTransform* element, glm::vec3 want,
                   float tol, float share, const std::string& what) {
    const engine::UiRect box = element->ScreenRect();
    EXPECT_GT(Near(frame, box, want, tol), box.size.x * box.size.y * share) << what;
}

class GlEndGameViewTest : public orvanta_test::GlGameTest {
protected:
    void SetUp() override {
        if (!OpenGame(720, 1280, "orvanta-gl-endgame", 7)) {
            return;
        }
        // Advertisements that fill at once, so the double-coins button is offered.
        engine::DesktopAdsSdk::Options ads;
        ads.initDelay = 0.0;
        ads.loadDelay = 0.0;
        engine::DesktopAdsSdk::Install(*app_, ads);
    }

    EndGameViewController& View() const {
        return *ViewManager::Instance()->EndGameViewController();
    }

    /// Ends the level with `coins` collected and steps until the screen has settled.
    void EndLevel(bool completed, int32_t coins) {
        ServicesManager::Instance()->CoinManager()->SetCollectedCoins(coins);
        if (completed) {
            IngameManager::Instance()->CompletedLevel();
        } else {
            IngameManager::Instance()->GameOver();
        }
        ASSERT_TRUE(TickUntil([&] { return View().Object().ActiveSelf(); }, 120));
        // Everything is in place after 0.5 s, the coin card has faded in after 1.25 s.
        for (int i = 0; i < 90; ++i) {
            app_->Tick();
        }
    }
};

TEST_F(GlEndGameViewTest, GlCompletedWithCoinsAndFailedWithout) {
    ASSERT_EQ(CreatePlayerRecordIfMissing(), "");
    PlayerDataHandler::UpdateWatchedTutorial();
    RegisterGameScenes();
    engine::SceneManager::LoadScene("Ingame");
    ASSERT_TRUE(TickUntil(
        [] {
            const IngameManager* level = IngameManager::Instance();
            return level && level->IngameState() == IngameState::Ingame_Playing;
        },
        120));
    const Frame game = Capture("endgame_before.png");
    ASSERT_GT(game.w, 0);

    EndLevel(true, 12);
    const Frame won = Capture("endgame_completed.png");
    ASSERT_GT(won.w, 0);
    EndGameViewController& view = View();
    ASSERT_GE(view.collectedCoinsCanvasGroup->Alpha(), 0.99f);
    ASSERT_TRUE(view.doubleCoinButtonTrans->Object().ActiveSelf());

    // The game shows through the backdrop, much darker.
    const glm::vec2 edge{6.0f, won.h * 0.35f};
    EXPECT_LT(won.At(edge).Sum(), game.At(edge).Sum() / 2) << "backdrop";
    EXPECT_GT(won.At(edge).Sum(), 0) << "backdrop is see-through";
    // The gold caption, the white card with its green claim and purple double-coins buttons,
    // the big green next-level button, and the three white round buttons.
    ExpectCovered(won, view.levelCompletedTextTrans, {1.0f, 0.82f, 0.22f}, 0.08f, 0.05f,
                  "gold caption");
    const engine::UiRect card = view.collectedCoinsCanvasGroup->Object()
                                    .GetComponent<engine::RectTransform>()
                                    ->ScreenRect();
    orvanta_test::ExpectColor(won.At(card.min.x + 20.0f, card.Center().y), {1.0f, 1.0f, 1.0f}, 4,
                              "coin card");
    ExpectCovered(won, view.claimButtonTrans, {0.18f, 0.76f, 0.36f}, 0.05f, 0.4f, "claim button");
    ExpectCovered(won, view.doubleCoinButtonTrans, {0.55f, 0.33f, 0.92f}, 0.05f, 0.4f,
                  "double-coins button");
    ExpectCovered(won, view.nextLevelButtonTrans, {0.18f, 0.76f, 0.36f}, 0.05f, 0.5f,
                  "next-level button");
    for (const engine::RectTransform* small :
         {view.homeButtonTrans, view.characterButtonTrans, view.shareButtonTrans}) {
        ExpectCovered(won, small, {1.0f, 1.0f, 1.0f}, 0.03f, 0.4f, small->Object().Name());
    }

    EndLevel(false, 0);
    const Frame lost = Capture("endgame_failed.png");
    ASSERT_GT(lost.w, 0);
    ExpectCovered(lost, view.levelFailedTextTrans, {1.0f, 0.42f, 0.40f}, 0.08f, 0.05f,
                  "coral caption");
    ExpectCovered(lost, view.replayLevelButtonTrans, {0.98f, 0.55f, 0.16f}, 0.05f, 0.5f,
                  "replay button");
    // No coin card: the dimmed game where it was.
    EXPECT_LT(lost.At(card.min.x + 20.0f, card.Center().y).Sum(), 3 * 150) << "no coin card";
}

}  // namespace
}  // namespace Orvanta
