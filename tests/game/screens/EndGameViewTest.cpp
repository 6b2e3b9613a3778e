// The end-of-level screen of the real "Ingame" scene, as a player meets it: won or lost, with
// or without coins to bank and a rewarded advertisement to double them; the entrance (fades,
// slides, the sunburst's speed), banking the coins with the claim button, doubling them through
// a watched advertisement, and the buttons that lead on, which all close the screen back to
// where its panels wait.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/DesktopAdsSdk.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/ShareSheet.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CoinManager.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/save/PlayerData.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/PersistentObjects.h"
#include "game/screens/EndGameViewController.h"
#include "game/screens/LoadingManager.h"
#include "game/screens/ViewManager.h"
#include "game/services/ShareManager.h"
#include "game/sound/SoundManager.h"
#include "localization/LocalizationManager.h"
#include "tests/game/services/AdsTestSupport.h"
#include "tests/support/Harness.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;

constexpr double kFrame = 1.0 / 60.0;

// A level of the real game, in English, with the advertising stand-in filling every request or
// none. The level is played until the character bounces.
class EndLevel {
public:
    explicit EndLevel(bool adsFill) {
        ServicesManager::ResetForTesting();
        PlayerDataHandler::ResetCachesForTesting();
        engine::SceneManager::Reset();
        engine::Random::Seed(11);
        engine::Preferences::Instance().SetString(LocalizationManager::kSelectedLanguageKey, "en");
        sdk = &orvanta_test::StartedAds(h, orvanta_test::AdsOptions(adsFill ? 1.0 : 0.0));
        EXPECT_EQ(CreatePlayerRecordIfMissing(), "");
        PlayerDataHandler::UpdateWatchedTutorial();
        RegisterGameScenes();
        engine::SceneManager::LoadScene("Ingame");
        EXPECT_TRUE(h.StepUntil(
            [] {
                const IngameManager* level = IngameManager::Instance();
                return level && level->IngameState() == IngameState::Ingame_Playing;
            },
            60));
        startTotal = Coins().TotalCoins();
    }
    ~EndLevel() {
        engine::SceneManager::Reset();
        ServicesManager::ResetForTesting();
    }

    static IngameManager& Level() { return *IngameManager::Instance(); }
    static CoinManager& Coins() { return *ServicesManager::Instance()->CoinManager(); }
    static SoundManager& Sound() { return *ServicesManager::Instance()->SoundManager(); }
    static EndGameViewController& View() {
        return *ViewManager::Instance()->EndGameViewController();
    }
    static bool Shown() { return View().Object().ActiveSelf(); }

    /// Ends the level, won (at the finish) or lost (the character falls off the track), with
    /// `coins` collected, and steps to the frame the screen shows; returns that time.
    double End(bool completed, int32_t coins) {
        Coins().SetCollectedCoins(coins);
        if (completed) {
            Level().CompletedLevel();
        } else {
            engine::Transform& player = PlayerController::Instance()->GetTransform();
            player.SetPosition(player.Position() + glm::vec3(50.0f, 0.0f, 0.0f));
        }
        EXPECT_TRUE(h.StepUntil([] { return Shown(); }, 240));
        return engine::Time::TimeSinceStart();
    }

    void Tap(const engine::RectTransform* button) { h.Tap(button->ScreenRect().Center()); }
    int ButtonSounds() const {
        const auto playing = Sound().soundSource->PlayingOneShots();
        return static_cast<int>(std::count(playing.begin(), playing.end(), Sound().Button()));
    }
    /// The saved total as the stored record has it.
    static int32_t StoredTotal() {
        PlayerDataHandler::ResetCachesForTesting();
        return PlayerDataHandler::GetTotalCoin();
    }

    Harness h;
    engine::DesktopAdsSdk* sdk = nullptr;
    int32_t startTotal = 0;
};

bool On(const engine::RectTransform* element) {
    return element->Object().ActiveSelf();
}

const std::string& TextOf(const engine::RectTransform* element) {
    return element->Object().GetComponent<engine::Text>()->GetText();
}

// Degrees the sunburst turns over one second, unwrapped frame by frame.
float SunbrustTurn(Harness& h, const engine::RectTransform& sun) {
    float turned = 0.0f;
    float last = sun.LocalEulerAngles().z;
    for (int frame = 0; frame < 60; ++frame) {
        h.Step();
        const float now = sun.LocalEulerAngles().z;
        turned += std::remainder(now - last, 360.0f);
        last = now;
    }
    return turned;
}

TEST(EndGameViewTest, WonOrLostWithOrWithoutCoinsToBank) {
    const struct {
        const char* name;
        bool completed;
        int32_t coins;
        bool adReady;
        const char* caption;
        int32_t level;  // saved level 1, raised by a win
        bool doubleCoins;
        float turn;
        int32_t points;      // the level's score
        int32_t storedBest;  // the best before the level
        int32_t best;        // shown and saved afterwards
    } cases[] = {
        {"won, coins, advertisement", true, 12, true, "Level 1 Completed!", 2, true, 150.0f, 45, 0,
         45},
        {"won, coins, no advertisement", true, 12, false, "Level 1 Completed!", 2, false, 150.0f,
         30, 80, 80},
        {"lost, no coins", false, 0, false, "Level 1 Failed!", 1, false, 75.0f, 12, 5, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EndLevel level(c.adReady);
        PlayerDataHandler::UpdateBestScore(c.storedBest);
        PlayerController::Instance()->SetCurrentPoint(c.points);
        const double shownAt = level.End(c.completed, c.coins);
        EndGameViewController& view = EndLevel::View();

        EXPECT_EQ(On(view.levelCompletedTextTrans), c.completed);
        EXPECT_EQ(On(view.nextLevelButtonTrans), c.completed);
        EXPECT_EQ(On(view.levelFailedTextTrans), !c.completed);
        EXPECT_EQ(On(view.replayLevelButtonTrans), !c.completed);
        EXPECT_EQ(TextOf(c.completed ? view.levelCompletedTextTrans : view.levelFailedTextTrans),
                  c.caption);
        EXPECT_EQ(TextOf(c.completed ? view.nextLevelButtonTrans->Object()
                                           .FindChild("Caption")
                                           ->GetComponent<engine::RectTransform>()
                                     : view.replayLevelButtonTrans->Object()
                                           .FindChild("Caption")
                                           ->GetComponent<engine::RectTransform>()),
                  c.completed ? "Next Level" : "Replay");
        // The plate names the saved level: the next one after a win.
        EXPECT_EQ(view.levelCaptionText->GetText(), c.completed ? "Next Level" : "Level");
        EXPECT_EQ(view.currentLevelText->GetText(), std::to_string(c.level));
        EXPECT_EQ(view.scoreText->GetText(), std::to_string(c.points));
        EXPECT_EQ(view.bestScoreText->GetText(), std::to_string(c.best));
        EXPECT_EQ(On(view.newBestTrans), c.points > c.storedBest);
        EXPECT_EQ(PlayerDataHandler::GetBestScore(), c.best);
        EXPECT_EQ(ServicesManager::Instance()->ShareManager()->ShareText(),
                  "I scored " + std::to_string(c.points) + " points! Can you beat my score!!!");
        const bool panel = c.coins > 0;
        EXPECT_EQ(view.collectedCoinsCanvasGroup->Object().ActiveSelf(), panel);
        if (panel) {
            EXPECT_EQ(On(view.doubleCoinButtonTrans), c.doubleCoins);
        }

        // The coin card stays clear until 0.75 s after the show and is up at 1.25 s; by then
        // the view has faded in and its panels are in place.
        double firstSeen = -1.0;
        while (engine::Time::TimeSinceStart() - shownAt < 1.25 + kFrame / 2) {
            level.h.Step();
            if (firstSeen < 0.0 && view.collectedCoinsCanvasGroup->Alpha() > 0.0f) {
                firstSeen = engine::Time::TimeSinceStart() - shownAt;
            }
        }
        EXPECT_GE(view.mainCanvasGroup->Alpha(), 0.99f);
        EXPECT_NEAR(view.topPanelTrans->AnchoredPosition().y, 0.0f, 0.5f);
        EXPECT_NEAR(view.resultPanelTrans->AnchoredPosition().x, 0.0f, 2.0f);
        EXPECT_NEAR(view.bottonPanelTrans->AnchoredPosition().y, 0.0f, 1.0f);
        EXPECT_NEAR(view.mainButtonsPanelTrans->Scale().x, 1.0f, 0.01f);
        if (panel) {
            EXPECT_NEAR(firstSeen, 0.75 + kFrame, kFrame + 1e-6);
            EXPECT_GE(view.collectedCoinsCanvasGroup->Alpha(), 0.99f);
        } else {
            EXPECT_LT(firstSeen, 0.0);
        }
        // A won level's leftover points are worth coins too, banked with those the tank took.
        const CoinManager& wallet = *ServicesManager::Get<CoinManager>();
        const int32_t banked = c.coins + (c.completed ? wallet.CoinsForPoints(c.points) : 0);
        EXPECT_EQ(view.collectedCoinsText->GetText(), std::to_string(banked));
        EXPECT_EQ(view.totalCoinsText->GetText(), std::to_string(level.startTotal));

        EXPECT_NEAR(SunbrustTurn(level.h, *view.sunbrustImageTrans), c.turn, 0.5f);
    }
}

TEST(EndGameViewTest, OnlyTheClaimButtonBanksTheCoinsAndPlayGoesOnToTheSavedLevel) {
    for (const bool claim : {true, false}) {
        SCOPED_TRACE(claim ? "claimed" : "not claimed");
        EndLevel level(false);
        level.End(true, 12);
        EndGameViewController& view = EndLevel::View();
        level.h.StepSeconds(1.3);
        const glm::vec2 top = view.topPanelTrans->AnchoredPosition();
        const glm::vec2 result = view.resultPanelTrans->AnchoredPosition();
        const glm::vec2 bottom = view.bottonPanelTrans->AnchoredPosition();

        if (claim) {
            level.Tap(view.claimButtonTrans);
            EXPECT_EQ(level.ButtonSounds(), 1);
            EXPECT_FALSE(view.collectedCoinsCanvasGroup->Object().ActiveSelf());
            // Counted up after a quarter of a second, over another quarter.
            level.h.StepSeconds(0.2);
            EXPECT_EQ(EndLevel::Coins().TotalCoins(), level.startTotal);
            level.h.StepSeconds(0.35);
            EXPECT_EQ(view.totalCoinsText->GetText(), std::to_string(level.startTotal + 12));
        }
        const int32_t banked = level.startTotal + (claim ? 12 : 0);
        EXPECT_EQ(EndLevel::StoredTotal(), banked);

        // The finished level's character stays at the finish until the next level replaces it.
        const auto finished = [] {
            return PlayerController::Instance()->PlayerState() ==
                   PlayerState::Player_CompletedLevel;
        };
        level.Tap(view.nextLevelButtonTrans);
        level.h.StepSeconds(0.2);
        EXPECT_TRUE(finished());
        EXPECT_TRUE(EndLevel::Shown());
        // Through the loading screen to the next level, and the screen closed back to where
        // its panels wait.
        ASSERT_TRUE(level.h.StepUntil([] { return !IngameManager::Instance(); }, 30));
        ASSERT_TRUE(level.h.StepUntil([] { return IngameManager::Instance() != nullptr; }, 300));
        ASSERT_FALSE(finished());
        EXPECT_EQ(EndLevel::Level().CurrentLevel(), 2);
        EXPECT_EQ(EndLevel::Coins().CollectedCoins(), 0);
        EXPECT_EQ(EndLevel::StoredTotal(), banked);
        EXPECT_FALSE(EndLevel::Shown());
        EXPECT_EQ(view.mainCanvasGroup->Alpha(), 0.0f);
        EXPECT_EQ(view.collectedCoinsCanvasGroup->Alpha(), 0.0f);
        EXPECT_EQ(view.topPanelTrans->AnchoredPosition(),
                  glm::vec2(top.x, EndGameViewController::kTopPanelHiddenY));
        EXPECT_EQ(view.resultPanelTrans->AnchoredPosition(),
                  glm::vec2(EndGameViewController::kResultPanelHiddenX, result.y));
        EXPECT_EQ(view.bottonPanelTrans->AnchoredPosition(),
                  glm::vec2(bottom.x, EndGameViewController::kBottomPanelHiddenY));
        EXPECT_EQ(view.mainButtonsPanelTrans->Scale(), glm::vec3(0.0f));
        // Closed, the sunburst stands still.
        EXPECT_EQ(SunbrustTurn(level.h, *view.sunbrustImageTrans), 0.0f);
    }
}

// The saved total as a process killed at this moment would leave it on disk: read through a
// connection of its own, which sees exactly what was committed.
int32_t TotalOnDisk() {
    sqlite3* db = nullptr;
    int32_t total = -1;
    const std::string path = engine::Preferences::Instance().Path();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = 'ORVANTA_PLAYER_DATA'",
                           -1, &select, nullptr);
        if (select && sqlite3_step(select) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            if (const auto record = PlayerDataFromJson(text ? text : "")) {
                total = record->TotalCoins;
            }
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return total;
}

TEST(EndGameViewTest, AKillAtAnyFrameOfTheClaimLeavesTheOldTotalOrTheNewOne) {
    EndLevel level(false);
    level.End(true, 37);
    EndGameViewController& view = EndLevel::View();
    level.h.StepSeconds(1.3);
    ASSERT_EQ(TotalOnDisk(), level.startTotal);
    level.Tap(view.claimButtonTrans);
    // From the frame of the press on, every frame of the count has the whole claim on disk.
    int shownBetween = 0;
    for (int frame = 0; frame < 45; ++frame) {
        EXPECT_EQ(TotalOnDisk(), level.startTotal + 37) << "frame " << frame;
        const int32_t shown = EndLevel::Coins().TotalCoins();
        shownBetween += shown > level.startTotal && shown < level.startTotal + 37 ? 1 : 0;
        level.h.Step();
    }
    EXPECT_GT(shownBetween, 5) << "the label still counts up";
    EXPECT_EQ(view.totalCoinsText->GetText(), std::to_string(level.startTotal + 37));
}

TEST(EndGameViewTest, AWatchedAdvertisementDoublesTheCoinsThatAClaimThenBanks) {
    EndLevel level(true);
    level.End(true, 12);
    EndGameViewController& view = EndLevel::View();
    level.h.StepSeconds(1.3);
    ASSERT_TRUE(On(view.doubleCoinButtonTrans));

    level.Tap(view.doubleCoinButtonTrans);
    EXPECT_EQ(level.ButtonSounds(), 1);
    EXPECT_FALSE(On(view.doubleCoinButtonTrans));
    ASSERT_TRUE(level.h.StepUntil(
        [&] { return level.sdk->Showing(engine::DesktopAdsSdk::AdKind::Rewarded); }, 30));
    orvanta_test::TapAdClose(level.h, *level.sdk);
    // Counted up from 12 to 24 half a second later, the label following.
    ASSERT_TRUE(level.h.StepUntil([&] { return view.collectedCoinsText->GetText() == "24"; }, 90));
    EXPECT_FALSE(On(view.doubleCoinButtonTrans));

    level.Tap(view.claimButtonTrans);
    level.h.StepSeconds(0.6);
    EXPECT_EQ(EndLevel::StoredTotal(), level.startTotal + 24);
}

TEST(EndGameViewTest, HomeCharactersAndShareLeadOn) {
    const struct {
        const char* name;
        engine::RectTransform* EndGameViewController::*button;
        const char* scene;  // nullptr: no scene change
    } cases[] = {
        {"home", &EndGameViewController::homeButtonTrans, "Home"},
        {"characters", &EndGameViewController::characterButtonTrans, "Character"},
        {"share", &EndGameViewController::shareButtonTrans, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EndLevel level(false);
        level.End(false, 0);
        level.h.StepSeconds(0.6);
        const std::string targetBefore = LoadingManager::TargetScene();

        level.Tap(EndLevel::View().*c.button);
        EXPECT_EQ(level.ButtonSounds(), 1);
        SoundManager& sound = EndLevel::Sound();
        EXPECT_EQ(sound.musicSource->Clip() == sound.MusicMenu(), c.scene != nullptr);
        level.h.StepSeconds(0.2);
        EXPECT_EQ(LoadingManager::TargetScene(), targetBefore);
        level.h.StepSeconds(0.1);
        if (c.scene) {
            EXPECT_EQ(LoadingManager::TargetScene(), c.scene);
        } else {
            EXPECT_EQ(LoadingManager::TargetScene(), targetBefore);
            EXPECT_EQ(engine::ShareSheet::LastShare().subject, "Share With");
        }
    }
}

}  // namespace
}  // namespace Orvanta
