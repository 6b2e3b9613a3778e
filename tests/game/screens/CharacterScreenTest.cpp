// The character scene as a player meets it, on the shipped roster of eight figures: the row laid
// out around the saved selection, the drag that follows the finger (threshold, end stops, a
// standing clock, a drag that began on a button), the snap and its tie rule, and the screen's
// unlock, select and close buttons with the wallet's count-down.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CharacterInforController.h"
#include "game/economy/CharacterManager.h"
#include "game/economy/CoinManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/screens/CharacterViewController.h"
#include "game/screens/ViewManager.h"
#include "localization/LocalizationManager.h"
#include "tests/support/MenuGame.h"

namespace Orvanta {
namespace {

using orvanta_test::MenuGame;

// Roster places of the shipped figures.
constexpr int kChick = 0;
constexpr int kFox = 1;
constexpr int kCat = 2;    // 17 coins
constexpr int kBunny = 3;  // 18 coins
constexpr int kPig = 7;
// Where the finger presses: the middle of the screen, over the figures and no button.
const glm::vec2 kMiddle{360.0f, 640.0f};

// The character scene opened on the figure at `selected` with `coins` in the wallet.
class Carousel {
public:
    explicit Carousel(int selected, int coins = 500)
        : game("Character", [selected, coins] {
              PlayerDataHandler::UpdateSelectedCharacterIndex(selected);
              PlayerDataHandler::UpdateTotalCoin(coins);
          }) {
        game.h.StepSeconds(0.8);  // the screen fades in
    }

    CharacterManager& Manager() {
        return *game.h.Scene().Find("CharacterManager")->GetComponent<CharacterManager>();
    }
    CharacterInforController& Copy(int index) {
        return *Manager().ListCharacterInforController()[static_cast<std::size_t>(index)];
    }
    static CharacterViewController& Screen() {
        return *ViewManager::Instance()->CharacterViewController();
    }
    std::vector<float> Depths() {
        std::vector<float> depths;
        for (const CharacterInforController* copy : Manager().ListCharacterInforController()) {
            depths.push_back(copy->GetTransform().Position().z);
        }
        return depths;
    }
    int Current() { return Manager().CurrentCharacterController()->SequenceNumber(); }

    /// Presses at `from`, moves `step` pixels a frame for `frames` frames, and releases unless
    /// `hold`; then lets a snap finish.
    void Drag(glm::vec2 from, float step, int frames, bool hold = false) {
        game.h.PointerDown(from);
        game.h.Step();
        for (int i = 1; i <= frames; ++i) {
            game.h.PointerMove(from + glm::vec2(step * static_cast<float>(i), 0.0f));
            game.h.Step();
        }
        if (!hold) {
            game.h.PointerUp(from + glm::vec2(step * static_cast<float>(frames), 0.0f));
            game.h.Step();
        }
    }
    /// One swipe that brings the next figure in roster order to the centre.
    void SwipeToNext() {
        Drag({100.0f, 640.0f}, 40.0f, 12);
        game.h.StepSeconds(0.4);
    }
    void Tap(const engine::Button* button) {
        game.Tap(&engine::RectTransform::Of(const_cast<engine::Button*>(button)->Object()));
    }

    MenuGame game;
};

TEST(CharacterScreenTest, TheRowStandsAroundTheSavedFigureWhichIsLargerAndNamed) {
    Carousel c(kCat);
    EXPECT_EQ(c.Depths(), (std::vector<float>{-40, -20, 0, 20, 40, 60, 80, 100}));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c.Copy(i).GetTransform().LocalScale(), glm::vec3(i == kCat ? 1.25f : 1.0f)) << i;
        EXPECT_EQ(c.Copy(i).SequenceNumber(), i);
    }
    EXPECT_EQ(c.Current(), kCat);
    EXPECT_EQ(c.Manager().textAnimal->GetText(), "Cat");
    for (const auto& [z, scale] : std::vector<std::pair<float, float>>{
             {0.0f, 1.25f}, {5.0f, 1.125f}, {-5.0f, 1.125f}, {10.0f, 1.0f}, {30.0f, 1.0f}}) {
        EXPECT_FLOAT_EQ(c.Manager().CentreScale(z), scale) << z;
    }
    // A saved index outside the roster reads as a first start's: the last free figure.
    Carousel beyond(42);
    EXPECT_EQ(beyond.Current(), kFox);
    EXPECT_EQ(beyond.Depths()[kFox], 0.0f);
}

TEST(CharacterScreenTest, TheFigureInUseReadsSelectedAndAnyOtherUnlockedOneSelect) {
    Carousel c(kFox);
    const engine::Text& caption = *Carousel::Screen().selectCaptionText;
    EXPECT_TRUE(Carousel::Screen().selectButton->Object().ActiveSelf());
    EXPECT_EQ(caption.GetText(), "Selected");
    c.Drag({600.0f, 640.0f}, -40.0f, 12);  // back to the chick, unlocked and not in use
    c.game.h.StepSeconds(0.4);
    ASSERT_EQ(c.Current(), kChick);
    EXPECT_EQ(caption.GetText(), "Select");
    c.SwipeToNext();
    ASSERT_EQ(c.Current(), kFox);
    EXPECT_EQ(caption.GetText(), "Selected");
}

TEST(CharacterScreenTest, FigureNamesAndCaptionsComeFromTheLanguageFile) {
    Carousel c(kFox, 500);
    engine::Preferences::Instance().SetString(LocalizationManager::kSelectedLanguageKey, "ru");
    LocalizationManager::Instance()->SetLanguage("ru");
    engine::SceneManager::LoadScene("Character");
    c.game.h.StepSeconds(1.0);
    EXPECT_EQ(c.Manager().textAnimal->GetText(), "Лиса");
    EXPECT_EQ(Carousel::Screen().selectCaptionText->GetText(), "Выбран");
    c.SwipeToNext();
    EXPECT_EQ(c.Manager().textAnimal->GetText(), "Кошка");
}

TEST(CharacterScreenTest, TheRowFollowsTheFingerOnlyPastTheThresholdAndSnapsBack) {
    Carousel c(kCat);
    const std::vector<float> start = c.Depths();
    c.Drag(kMiddle, 5.0f, 1, true);
    EXPECT_EQ(c.Depths(), start) << "5 pixels move nothing";
    c.game.h.PointerMove(kMiddle + glm::vec2(6.0f, 0.0f));
    c.game.h.Step();
    // 6 pixels in the two frames since the press: 6 / (2 / 60) / 10 x 0.25 x 1 / 60, to the
    // right, so the row goes back.
    EXPECT_NEAR(c.Copy(kCat).GetTransform().Position().z, -0.075f, 1e-5f);
    EXPECT_LT(c.Copy(kCat).GetTransform().LocalScale().x, 1.25f);
    c.game.h.PointerUp(kMiddle + glm::vec2(6.0f, 0.0f));
    c.game.h.Step();
    EXPECT_TRUE(c.Manager().IsSnaping());
    c.game.h.StepSeconds(0.4);
    EXPECT_FALSE(c.Manager().IsSnaping());
    EXPECT_EQ(c.Depths(), start);
    EXPECT_EQ(c.Copy(kCat).GetTransform().LocalScale(), glm::vec3(1.25f));
}

// The drag is measured in units of the play area: the same swipe, as a share of the play area's
// width, moves the row as far on a narrow phone, the desktop's window, a large tablet and a
// landscape window whose play area is a strip in its middle, and reaches the next figure on each.
TEST(CharacterScreenTest, TheSameSwipeMovesTheRowAsFarOnEveryScreenSize) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{390, 844}, Size{720, 1280}, Size{1440, 2560}, Size{1280, 800}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        engine::Screen::SetSize(size.width, size.height);
        Carousel c(kCat);
        const engine::Screen::Area area = engine::Screen::PlayArea();
        const glm::vec2 from = area.min + area.size * glm::vec2(0.15f, 0.5f);
        c.Drag(from, area.size.x * 0.7f / 12.0f, 12, true);
        // 0.7 of 720 pixels to the right: 504 / 10 x 0.25 = 12.6 units, the bunny comes nearer.
        EXPECT_NEAR(c.Copy(kCat).GetTransform().Position().z, -12.6f, 0.01f);
        c.game.h.PointerUp(from + glm::vec2(area.size.x * 0.7f, 0.0f));
        c.game.h.StepSeconds(0.4);
        EXPECT_EQ(c.Current(), kBunny);
        engine::Screen::SetSize(720, 1280);
    }
}

TEST(CharacterScreenTest, OfTwoFiguresEquallyNearTheEarlierOneIsChosen) {
    for (const float offset : {-10.0f, 10.0f}) {
        SCOPED_TRACE(offset);
        Carousel c(kCat);
        for (CharacterInforController* copy : c.Manager().ListCharacterInforController()) {
            copy->MoveByVector({0.0f, 0.0f, offset});
        }
        c.game.h.Tap(kMiddle);
        c.game.h.StepSeconds(0.4);
        const int chosen = offset < 0.0f ? kCat : kFox;
        EXPECT_EQ(c.Current(), chosen);
        EXPECT_EQ(c.Copy(chosen).GetTransform().Position().z, 0.0f);
        // The screen follows: the fox is the player's, the cat is for sale.
        EXPECT_EQ(c.Screen().selectButton->Object().ActiveSelf(), chosen == kFox);
    }
}

TEST(CharacterScreenTest, ADragThatBeganOnAButtonNeitherMovesNorSnaps) {
    Carousel c(kFox);
    const std::vector<float> start = c.Depths();
    const glm::vec2 button =
        engine::RectTransform::Of(c.Screen().selectButton->Object()).ScreenRect().Center();
    c.Drag(button, 30.0f, 8);
    EXPECT_FALSE(c.Manager().IsSnaping());
    c.game.h.StepSeconds(0.4);
    EXPECT_EQ(c.Depths(), start);
}

TEST(CharacterScreenTest, TheRowStopsWhereTheFirstOrTheLastFigureReachesTheCentre) {
    Carousel c(kChick);
    c.Drag(kMiddle, -40.0f, 8, true);  // left: towards figures before the first
    EXPECT_EQ(c.Copy(kChick).GetTransform().Position().z, 0.0f);
    c.game.h.PointerUp(kMiddle);
    c.game.h.Step();
    for (int swipe = 0; swipe < 12; ++swipe) {
        c.game.h.PointerDown({20.0f, 640.0f});
        c.game.h.Step();
        for (int i = 1; i <= 17; ++i) {
            c.game.h.PointerMove({20.0f + 40.0f * static_cast<float>(i), 640.0f});
            c.game.h.Step();
            ASSERT_GE(c.Copy(kPig).GetTransform().Position().z, 0.0f) << "swipe " << swipe;
        }
        c.game.h.PointerUp({700.0f, 640.0f});
        c.game.h.StepSeconds(0.4);
    }
    EXPECT_EQ(c.Current(), kPig);
    EXPECT_EQ(c.Copy(kPig).GetTransform().Position().z, 0.0f);
    EXPECT_EQ(c.Copy(kChick).GetTransform().Position().z, -140.0f);
}

TEST(CharacterScreenTest, WhileGameTimeStandsStillTheFingerMovesNothing) {
    Carousel c(kCat);
    const std::vector<float> start = c.Depths();
    c.game.h.App().SetGameTimeHeld(true);
    c.Drag(kMiddle, 40.0f, 6);
    for (const float z : c.Depths()) {
        EXPECT_TRUE(std::isfinite(z));
    }
    EXPECT_EQ(c.Depths(), start);
    c.game.h.App().SetGameTimeHeld(false);
    c.game.h.StepSeconds(0.4);
    EXPECT_EQ(c.Depths(), start);
    EXPECT_FALSE(c.Manager().IsSnaping());
}

TEST(CharacterScreenTest, UnlockIsOfferedAtExactlyThePriceAndNotOneCoinShort) {
    for (const int coins : {17, 16}) {
        SCOPED_TRACE(coins);
        Carousel c(kCat, coins);
        CharacterViewController& screen = c.Screen();
        CharacterInforController& cat = c.Copy(kCat);
        EXPECT_TRUE(screen.unlockButton->Object().ActiveSelf());
        EXPECT_FALSE(screen.selectButton->Object().ActiveSelf());
        EXPECT_EQ(screen.charPriceText->GetText(), "17");
        EXPECT_EQ(cat.meshRenderer->GetMaterial()->color, cat.lockedColor);
        EXPECT_EQ(screen.unlockButton->Interactable(), coins == 17);
        c.Tap(screen.unlockButton);
        if (coins == 16) {
            EXPECT_FALSE(cat.IsUnlocked());
            continue;
        }
        EXPECT_TRUE(cat.IsUnlocked());
        EXPECT_EQ(cat.meshRenderer->GetMaterial()->color, cat.unlockedColor) << "at once";
        EXPECT_TRUE(screen.selectButton->Object().ActiveSelf());
        EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), 0) << "the purchase is banked at once";
        EXPECT_EQ(screen.totalCoinsText->GetText(), "17") << "the count starts 0.15 s later";
        c.game.h.StepSeconds(0.5);
        EXPECT_EQ(screen.totalCoinsText->GetText(), "0");
        EXPECT_EQ(PlayerDataHandler::GetSelectedCharacterIndex(), kCat)
            << "unlocking is not selecting";
    }
}

TEST(CharacterScreenTest, ASecondUnlockDuringTheCountDownIsJudgedOnTheCoinsLeft) {
    for (const int coins : {35, 34}) {
        SCOPED_TRACE(coins);
        Carousel c(kCat, coins);
        CharacterViewController& screen = c.Screen();
        c.Tap(screen.unlockButton);
        c.Drag({100.0f, 640.0f}, 40.0f, 12);
        ASSERT_EQ(c.Current(), kBunny);
        // The total on screen still holds the cat's price while it counts down.
        EXPECT_GT(ServicesManager::Instance()->CoinManager()->TotalCoins(), 18);
        EXPECT_EQ(screen.unlockButton->Interactable(), coins == 35);
        c.Tap(screen.unlockButton);
        c.game.h.StepSeconds(0.8);
        EXPECT_EQ(c.Copy(kBunny).IsUnlocked(), coins == 35);
        EXPECT_EQ(PlayerDataHandler::GetTotalCoin(), coins == 35 ? 0 : 17);
    }
}

TEST(CharacterScreenTest, SelectStoresTheFigureAndGoesHomeAQuarterSecondLater) {
    Carousel c(kChick);
    c.SwipeToNext();
    ASSERT_EQ(c.Current(), kFox);
    c.Tap(c.Screen().selectButton);
    EXPECT_EQ(PlayerDataHandler::GetSelectedCharacterIndex(), kFox);
    c.game.h.StepSeconds(0.2);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Character");
    c.game.h.StepSeconds(0.1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Loading");
    EXPECT_TRUE(
        c.game.h.StepUntil([] { return engine::SceneManager::ActiveSceneName() == "Home"; }));
}

TEST(CharacterScreenTest, CloseGoesHomeWithTheSelectionUnchanged) {
    Carousel c(kFox);
    c.Drag({600.0f, 640.0f}, -40.0f, 12);  // back to the chick
    c.game.h.StepSeconds(0.4);
    ASSERT_EQ(c.Current(), kChick);
    c.game.Tap(c.Screen().closeButtonTrans);
    EXPECT_TRUE(
        c.game.h.StepUntil([] { return engine::SceneManager::ActiveSceneName() == "Home"; }));
    EXPECT_EQ(PlayerDataHandler::GetSelectedCharacterIndex(), kFox);
}

}  // namespace
}  // namespace Orvanta
