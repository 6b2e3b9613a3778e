// The wordless hints of a new player in the real "Ingame" scene: the ghost finger on the first
// bounces until the first drag, the call-outs over the first tile and obstacle of each kind,
// each shown once per player and kept in the saved record (a record from before the hints
// reads as none seen).

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/platform/Preferences.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/level/run/IngameManager.h"
#include "game/save/PlayerData.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/PersistentObjects.h"
#include "game/screens/OnboardingHints.h"
#include "localization/LocalizationManager.h"
#include "tests/game/services/AdsTestSupport.h"
#include "tests/support/Harness.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;

// A saved record as a build from before the hints wrote it: the tutorial card seen, level 1.
constexpr const char* kOlderRecord =
    R"({"SoundState":1,"MusicState":1,"CurrentLevel":1,"TotalCoins":500,"WatchedTutorial":1,)"
    R"("CurrentRewardIndex":0,"SelectedCharacterIndex":1,"UserName":"","TimeOfLastReward":"",)"
    R"("ListUnlockedCharacter":["Chick","Fox"]})";

class FirstLevel {
public:
    FirstLevel() {
        ServicesManager::ResetForTesting();
        PlayerDataHandler::ResetCachesForTesting();
        engine::SceneManager::Reset();
        engine::Random::Seed(11);
        engine::Preferences::Instance().SetString(LocalizationManager::kSelectedLanguageKey, "en");
        orvanta_test::StartedAds(h, orvanta_test::AdsOptions(0.0));
        engine::Preferences::Instance().SetString(std::string(PlayerDataHandler::PLAYER_DATA),
                                                  kOlderRecord);
        RegisterGameScenes();
    }
    ~FirstLevel() {
        engine::SceneManager::Reset();
        ServicesManager::ResetForTesting();
    }

    void Play() {
        engine::SceneManager::LoadScene("Ingame");
        ASSERT_TRUE(h.StepUntil(
            [] {
                const IngameManager* level = IngameManager::Instance();
                return level && level->IngameState() == IngameState::Ingame_Playing;
            },
            60));
        h.Step();
    }
    OnboardingHints& Hints() {
        engine::SceneObject* hints = h.Scene().Find("OnboardingHints");
        EXPECT_NE(hints, nullptr);
        return *hints->GetComponent<OnboardingHints>();
    }

    Harness h;
};

TEST(OnboardingTest, TheGhostFingerDragsUntilTheFirstDragAndNeverComesBack) {
    FirstLevel game;
    ASSERT_TRUE(PlayerDataHandler::HasData());
    EXPECT_FALSE(PlayerDataHandler::IsOnboardingSeen(Onboarding::Steer));
    game.Play();
    OnboardingHints& hints = game.Hints();
    ASSERT_TRUE(hints.GhostFingerShown());
    const float x0 = hints.ghostFingerTrans->AnchoredPosition().x;
    game.h.StepSeconds(0.3);
    EXPECT_NE(hints.ghostFingerTrans->AnchoredPosition().x, x0) << "it drags to and fro";

    // A press alone is no drag; a drag sideways is.
    game.h.PointerDown({360.0f, 500.0f});
    game.h.Step(3);
    EXPECT_TRUE(hints.GhostFingerShown());
    game.h.PointerMove({420.0f, 500.0f});
    game.h.Step(2);
    EXPECT_FALSE(hints.GhostFingerShown());
    game.h.PointerUp({420.0f, 500.0f});
    game.h.Step();
    EXPECT_TRUE(PlayerDataHandler::IsOnboardingSeen(Onboarding::Steer));

    // The next level starts without it.
    game.Play();
    game.h.StepSeconds(0.5);
    EXPECT_FALSE(game.Hints().GhostFingerShown());
}

TEST(OnboardingTest, EachKindGetsOneCallOutWhenItFirstComesIntoView) {
    FirstLevel game;
    game.Play();
    OnboardingHints& hints = game.Hints();
    std::set<int32_t> shown;
    std::string firstSum;
    for (int frame = 0; frame < 600; ++frame) {
        const int32_t before = hints.CalloutHint();
        game.h.Step();
        const int32_t now = hints.CalloutHint();
        if (now != 0 && now != before) {
            EXPECT_TRUE(shown.insert(now).second) << "hint " << now << " came twice";
            EXPECT_TRUE(PlayerDataHandler::IsOnboardingSeen(now)) << "saved when shown";
            EXPECT_TRUE(hints.calloutTrans->Object().ActiveSelf());
            if (now == Onboarding::Multiplier) {
                firstSum = hints.calloutText->GetText();
            }
        }
    }
    ASSERT_FALSE(shown.empty()) << "level 1 has multipliers, traps and obstacles";
    if (!firstSum.empty()) {
        EXPECT_EQ(firstSum.rfind("\u00D72  ", 0), 0u) << firstSum;  // "×2  12 → 24"
    }

    // The same level again: the kinds already met get no call-out.
    game.Play();
    for (int frame = 0; frame < 600; ++frame) {
        game.h.Step();
        const int32_t now = game.Hints().CalloutHint();
        EXPECT_TRUE(now == 0 || shown.count(now) == 0) << "hint " << now << " came again";
    }
}

}  // namespace
}  // namespace Orvanta
