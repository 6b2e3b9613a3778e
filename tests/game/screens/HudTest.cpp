// The in-game HUD of the real "Ingame" scene, as a player meets it: the level number, the
// points following every tile, pause and resume through their buttons, the first-time tutorial
// that holds the level until its button is pressed, and the magnet bar. Also which figure the
// character is dressed as when the saved choice lies outside the roster.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CharacterContainer.h"
#include "game/economy/CharacterInforController.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/IngameScene.h"
#include "game/scenes/PersistentObjects.h"
#include "game/screens/IngameViewController.h"
#include "game/screens/LoadingManager.h"
#include "game/screens/ViewManager.h"
#include "game/sound/SoundManager.h"
#include "tests/support/Harness.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;

// Each test builds a RealLevel, whose constructor lays down a first record, adjusts it from Start
// and then builds the scene around it. The tests then reach the HUD, the level and the character
// through their singletons, step frames with the harness and tap controls at the centre of their
// screen boxes. Services, save caches and the testing level are process-wide, so they are set anew
// before a scene is built, and the destructor clears the services and the override again. Most
// checks need frames to pass first, because texts, slides and flashes are brought up to date as
// the scene steps.
struct Start {
    bool watchedTutorial = true;
    int32_t savedLevel = 1;
    int32_t testingLevel = 0;
    int32_t selectedCharacter = -1;  // -1 keeps the first record's choice
};

// The real level scene, built from the shipped data on a fresh first record.
class RealLevel {
public:
    // The order matters: stale services and caches go first, then the record is created, then
    // changed, and the scene is built last so that it starts from the finished record. The harness
    // is a member, so it already exists when this body runs.
    explicit RealLevel(Start start = {}) {
        ServicesManager::ResetForTesting();
        PlayerDataHandler::ResetCachesForTesting();
        // An empty string means the record is in place; the updates below change that record.
        EXPECT_EQ(CreatePlayerRecordIfMissing(), "");
        PlayerDataHandler::UpdateCurrentLevel(start.savedLevel);
        if (start.watchedTutorial) {
            PlayerDataHandler::UpdateWatchedTutorial();
        }
        // Zero and above are written as they stand, without a check against the roster, so that 99
        // can reach the scene.
        if (start.selectedCharacter >= 0) {
            PlayerDataHandler::UpdateSelectedCharacterIndex(start.selectedCharacter);
        }
        // Set even when it is 0, which means no override: saved level 3 with 0 plays level 3, with
        // 7 it plays level 7.
        SetTestingLevelOverride(start.testingLevel);
        EXPECT_EQ(BuildIngameScene(h.Scene()), "");
    }
    // This body runs before the harness member is destroyed, so the services are reset while the
    // harness still exists.
    ~RealLevel() {
        SetTestingLevelOverride(0);
        ServicesManager::ResetForTesting();
    }

    // Dereferenced without a null check, so call it once the scene has been built.
    IngameViewController& Hud() const {
        return *ViewManager::Instance()->View<IngameViewController>(ViewType::INGAME_VIEW);
    }
    IngameManager& Ingame() const { return *IngameManager::Instance(); }
    // The box is read at the moment of the tap, so a control that has moved is hit where it is
    // now. The control needs a RectTransform.
    void Tap(const engine::SceneObject& control) {
        h.Tap(control.GetComponent<engine::RectTransform>()->ScreenRect().Center());
    }
    // Counts the button clips playing at this moment, not those played since the start, so ask
    // right after the tap.
    int ButtonSounds() const {
        SoundManager& sound = *ServicesManager::Instance()->SoundManager();
        const auto playing = sound.soundSource->PlayingOneShots();
        return static_cast<int>(std::count(playing.begin(), playing.end(), sound.Button()));
    }

    Harness h;
};

TEST(HudTest, ShowsTheLevelPlayedAndSlidesItIn) {
    struct Case {
        int32_t savedLevel;
        int32_t testingLevel;
        const char* shown;
    };
    // The second case keeps saved level 3 and overrides it with 7, so the label must follow the
    // level being played rather than the record.
    for (const Case& c : {Case{3, 0, "3"}, Case{3, 7, "7"}}) {
        RealLevel level(Start{.savedLevel = c.savedLevel, .testingLevel = c.testingLevel});
        // Two frames are enough to show the view but far too few to end the slide, which the check
        // for a higher position relies on.
        level.h.Step(2);
        IngameViewController& hud = level.Hud();
        ASSERT_TRUE(hud.Object().ActiveInHierarchy());
        EXPECT_EQ(hud.levelText->GetText(), c.shown);
        EXPECT_FALSE(hud.tutorialPanelTrans->Object().ActiveSelf());
        // From above the screen down to its place in half a second.
        EXPECT_GT(hud.levelTextTrans->AnchoredPosition().y, IngameViewController::kLevelTextShownY);
        // Slightly longer than the slide, so that its last frame is included; the tolerance takes
        // up the rounding.
        level.h.StepSeconds(0.55);
        EXPECT_NEAR(hud.levelTextTrans->AnchoredPosition().y,
                    IngameViewController::kLevelTextShownY, 0.5f);
    }
}

TEST(HudTest, ThePointsFollowTheCharacterOnTheNextFrame) {
    RealLevel level;
    level.h.Step(2);
    engine::Text& points = *level.Hud().pointsText;
    EXPECT_EQ(points.GetText(), "0");
    // A negative and a seven-digit value show that the text is the plain number, neither held at
    // zero nor grouped: 1234567 reads "1234567".
    for (const int32_t value : {42, -3, 1234567}) {
        PlayerController::Instance()->SetCurrentPoint(value);
        level.h.Step();
        EXPECT_EQ(points.GetText(), std::to_string(value));
    }
}

TEST(HudTest, PauseAndResumeSwapTheirButtonsAndTheLevelsState) {
    RealLevel level;
    // Waits at most 60 frames, one second of game time, for the level to start; pausing is tested
    // from the playing state.
    level.h.StepUntil([&] { return level.Ingame().IngameState() == IngameState::Ingame_Playing; },
                      60);
    IngameViewController& hud = level.Hud();
    ASSERT_TRUE(hud.pauseButton->ActiveInHierarchy());
    ASSERT_FALSE(hud.unpauseButton->ActiveSelf());

    level.Tap(*hud.pauseButton);
    EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_Pause);
    EXPECT_FALSE(hud.pauseButton->ActiveSelf());
    EXPECT_TRUE(hud.unpauseButton->ActiveSelf());
    // Exactly one clip, so a single tap was not handled twice.
    EXPECT_EQ(level.ButtonSounds(), 1);

    level.Tap(*hud.unpauseButton);
    EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_Playing);
    EXPECT_TRUE(hud.pauseButton->ActiveSelf());
    EXPECT_FALSE(hud.unpauseButton->ActiveSelf());
}

// Paused, the level is dimmed under a card: Resume goes on playing, Home leaves for the home
// screen through the loading screen and keeps nothing of the level.
TEST(HudTest, ThePauseOverlayResumesOrLeavesForHome) {
    RealLevel level;
    engine::SceneManager::Register("Loading", [](engine::Scene& s) { s.CreateObject("loading"); });
    level.h.StepUntil([&] { return level.Ingame().IngameState() == IngameState::Ingame_Playing; },
                      60);
    IngameViewController& hud = level.Hud();
    ASSERT_NE(hud.pausePanelTrans, nullptr);
    // Asked of the hierarchy, because the panel counts as visible only when its parents are active
    // too.
    EXPECT_FALSE(hud.pausePanelTrans->Object().ActiveInHierarchy());
    const auto control = [&hud](const char* name) -> const engine::SceneObject& {
        const engine::SceneObject* found = hud.pausePanelTrans->Object().FindChild(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    };

    level.Tap(*hud.pauseButton);
    EXPECT_TRUE(hud.pausePanelTrans->Object().ActiveInHierarchy());
    level.Tap(control("ResumeButton"));
    EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_Playing);
    EXPECT_FALSE(hud.pausePanelTrans->Object().ActiveInHierarchy());
    EXPECT_TRUE(hud.pauseButton->ActiveSelf());

    // Read before leaving, to be compared with the record after the change of scene.
    const int32_t saved = PlayerDataHandler::GetCurrentLevel();
    level.Tap(*hud.pauseButton);
    level.Tap(control("HomeButton"));
    level.Tap(control("HomeButton"));  // a second press changes nothing
    // Gives the change of scene time to happen; the level's objects are not touched after this.
    level.h.StepSeconds(0.5);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Loading");
    EXPECT_EQ(LoadingManager::TargetScene(), "Home");
    EXPECT_EQ(PlayerDataHandler::GetCurrentLevel(), saved);
}

// A multiplier or trap shows what it did: its label floats up from the figure and fades, and the
// points flash in the gain or the loss colour before going back to their own.
TEST(HudTest, PointChangesFloatALabelAndFlashThePoints) {
    RealLevel level;
    level.h.StepUntil([&] { return level.Ingame().IngameState() == IngameState::Ingame_Playing; },
                      60);
    IngameViewController& hud = level.Hud();
    // The resting colour is kept before the first event, as both the flash and the return are
    // measured against it.
    const glm::vec4 own = hud.pointsText->color;
    const glm::vec3 figure = PlayerController::Instance()->GetTransform().Position();
    // The figures follow the labels: 5 times 3 is 15, and 9 divided by 2 is 4 in whole numbers.
    // Both rounds share one level, so the second also needs the first flash to have ended.
    for (const auto& [label, before, after, colour] :
         {std::tuple{"×3", 5, 15, hud.gainColor}, std::tuple{"÷2", 9, 4, hud.lossColor}}) {
        // Raised directly on the event, so no tile has to be reached.
        GroundController::PointsChanged.Raise(PointsChange{label, before, after, figure});
        level.h.Step();
        ASSERT_TRUE(hud.feedbackTrans->Object().ActiveInHierarchy()) << label;
        EXPECT_EQ(hud.feedbackText->GetText(), label);
        const glm::vec2 start = hud.feedbackTrans->AnchoredPosition();
        EXPECT_NE(hud.pointsText->color, own) << label << ": flashing";
        // The dot product is positive when the colour has moved from its own towards the expected
        // one, however far the blend has come. Alpha is left out.
        EXPECT_GT(glm::dot(glm::vec3(hud.pointsText->color - own), glm::vec3(colour - own)), 0.0f)
            << label << ": towards its own colour";
        // Checked in mid-flight; together with the 0.7 s below, 1.1 s pass, by which time the
        // label must be gone.
        level.h.StepSeconds(0.4);
        EXPECT_GT(hud.feedbackTrans->AnchoredPosition().y, start.y) << label << ": rises";
        level.h.StepSeconds(0.7);
        EXPECT_FALSE(hud.feedbackTrans->Object().ActiveInHierarchy()) << label << ": gone";
        EXPECT_EQ(hud.pointsText->color, own) << label;
    }
}

TEST(HudTest, TheTutorialHoldsTheFirstLevelUntilItsButtonIsPressed) {
    RealLevel level(Start{.watchedTutorial = false});
    // One second is the 60 frames in which the other tests wait for play to begin, so a level
    // still not playing here is being held.
    level.h.StepSeconds(1.0);
    IngameViewController& hud = level.Hud();
    ASSERT_TRUE(hud.tutorialPanelTrans->Object().ActiveInHierarchy());
    EXPECT_NE(level.Ingame().IngameState(), IngameState::Ingame_Playing);
    EXPECT_EQ(PlayerController::Instance()->PlayerState(), PlayerState::Player_Prepare);

    // Found by type, so the test does not depend on the button's name.
    const auto* close = hud.tutorialPanelTrans->Object().GetComponentInChildren<engine::Button>();
    ASSERT_NE(close, nullptr);
    level.Tap(close->Object());
    EXPECT_TRUE(PlayerDataHandler::IsWatchedTutorial());
    EXPECT_FALSE(hud.tutorialPanelTrans->Object().ActiveSelf());
    EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_Playing);
    EXPECT_EQ(PlayerController::Instance()->PlayerState(), PlayerState::Player_Living);
}

TEST(HudTest, TheMagnetBarShowsTheTimeLeftAndKeepsItOverARevive) {
    RealLevel level;
    level.h.StepUntil([&] { return level.Ingame().IngameState() == IngameState::Ingame_Playing; },
                      60);
    IngameViewController& hud = level.Hud();
    engine::SceneObject& panel = hud.magnetModePanelTrans->Object();
    ASSERT_FALSE(panel.ActiveSelf());

    // The full time comes first, then the time left: 2.5 of 5 fills half the bar, and 2 of 5 below
    // fills 0.4.
    hud.UpdateMagnetModeActiveTime(5.0f, 2.5f);
    EXPECT_TRUE(panel.ActiveInHierarchy());
    EXPECT_FLOAT_EQ(hud.magnetModeSlider->FillAmount(), 0.5f);

    // Shown again after a revive: the bar keeps its time, the countdown brings the panel back.
    level.Ingame().SetContinueGame();
    // A few frames for the continued level to show the HUD again, which hides the panel but leaves
    // the fill alone.
    level.h.Step(5);
    ASSERT_TRUE(level.Ingame().IsRevived());
    EXPECT_FLOAT_EQ(hud.magnetModeSlider->FillAmount(), 0.5f);
    EXPECT_FALSE(panel.ActiveSelf());
    hud.UpdateMagnetModeActiveTime(5.0f, 2.0f);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_FLOAT_EQ(hud.magnetModeSlider->FillAmount(), 0.4f);

    // Switching the panel off also refills the bar, unlike the show after a revive.
    hud.DisableMagnetModePanel();
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_FLOAT_EQ(hud.magnetModeSlider->FillAmount(), 1.0f);
}

TEST(HudTest, AShowBeforeAnyReviveHidesTheMagnetBarAndFillsIt) {
    RealLevel level;
    level.h.Step(2);
    IngameViewController& hud = level.Hud();
    // Leaves the bar at 1 of 5, or 0.2, so a full bar afterwards can come only from the show.
    hud.UpdateMagnetModeActiveTime(5.0f, 1.0f);
    ViewManager::Instance()->OnShowView(ViewType::INGAME_VIEW);
    EXPECT_FALSE(hud.magnetModePanelTrans->Object().ActiveSelf());
    EXPECT_FLOAT_EQ(hud.magnetModeSlider->FillAmount(), 1.0f);
}

TEST(HudTest, TheCharacterIsDressedAsTheSavedFigureOrTheFirstOne) {
    struct Case {
        int32_t saved;
        int32_t dressedAs;
        bool warned;
    };
    // Index 1 differs from the fallback 0, so the first case proves that the saved choice is used.
    // Index 99 must dress figure 0 and leave a warning in the log.
    for (const Case& c : {Case{1, 1, false}, Case{99, 0, true}}) {
        RealLevel level(Start{.selectedCharacter = c.saved});
        const auto& roster =
            ServicesManager::Instance()->CharacterContainer()->CharacterInforControllers();
        // Index 1 is read from the roster next, so it must hold at least two figures.
        ASSERT_GT(roster.size(), 1u);
        const CharacterInforController& entry = *roster[static_cast<std::size_t>(c.dressedAs)];
        const PlayerController& player = *PlayerController::Instance();
        EXPECT_EQ(player.meshRenderer->GetMesh(), entry.Mesh()) << "saved index " << c.saved;
        EXPECT_EQ(player.meshRenderer->SharedMaterial(), entry.Material());
        // Checked both ways: a valid choice must not log the warning either.
        EXPECT_EQ(level.h.Logged("outside the roster"), c.warned) << "saved index " << c.saved;
    }
}

}  // namespace
}  // namespace Orvanta
