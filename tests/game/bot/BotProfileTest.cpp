// The bot's player profiles reach its hands: on the platform run a casual player's finger
// stays off the screen for a quarter to nearly half a second of every new bounce, where the
// expert touches at once; the profile table holds what the command line names.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/bot/Autoplay.h"
#include "game/bot/BotProfile.h"
#include "game/core/ServicesManager.h"
#include "game/level/run/PlayerController.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/PersistentObjects.h"
#include "tests/support/Harness.h"

namespace Orvanta {
namespace {

// Plays the first bounces of a level as `profile`; for every bounce from the second on, the
// frames from its start to the finger's first press (-1 when it never pressed).
std::vector<int> FramesToFirstPress(const BotProfile& profile) {
    ServicesManager::ResetForTesting();
    PlayerDataHandler::ResetCachesForTesting();
    engine::SceneManager::Reset();
    orvanta_test::Harness h;
    engine::Random::Seed(11);
    EXPECT_EQ(CreatePlayerRecordIfMissing(), "");
    RegisterGameScenes();
    {
        engine::Scene::BuildScope build(h.Scene());
        engine::SceneObject& bot = h.Scene().CreateObject("Autoplay");
        h.Scene().DontDestroyOnLoad(bot);
        bot.AddComponent<Autoplay>().profile = &profile;
    }
    engine::SceneManager::LoadScene("Ingame");
    EXPECT_TRUE(h.StepUntil([] {
        const PlayerController* p = PlayerController::Instance();
        return p && p->PlayerState() == PlayerState::Player_Living;
    }));
    const float startZ = PlayerController::Instance()->GetTransform().Position().z;
    std::vector<int> firstPress;
    int bounce = 0;
    int frame = 0;
    for (int frames = 0; frames < 60 * 8; ++frames) {
        h.Step();
        const PlayerController* p = PlayerController::Instance();
        if (!p || p->PlayerState() != PlayerState::Player_Living || p->GetTransform().Parent()) {
            break;
        }
        // A bounce ends where the next begins, one platform (10 units) further on.
        const int now =
            static_cast<int>(std::floor((p->GetTransform().Position().z - startZ) / 10.0f + 1e-3f));
        if (now != bounce) {
            bounce = now;
            frame = 0;
            firstPress.push_back(-1);
            continue;
        }
        ++frame;
        if (!firstPress.empty() && firstPress.back() < 0 && engine::Input::RawPointerDown()) {
            firstPress.back() = frame;
        }
    }
    engine::SceneManager::Reset();
    ServicesManager::ResetForTesting();
    return firstPress;
}

TEST(BotProfileTest, ACasualPlayerTouchesANewPlatformOnlyAfterItsReactionTime) {
    const BotProfile& casual = *FindBotProfile("casual");
    const std::vector<int> late = FramesToFirstPress(casual);
    ASSERT_GE(late.size(), 4u);
    int pressed = 0;
    for (const int frame : late) {
        if (frame < 0) {
            continue;  // it liked where it was heading
        }
        ++pressed;
        // 0.25 to 0.4 s at 60 frames a second; the press lands on the frame after the wait.
        EXPECT_GE(frame, 15);
        EXPECT_LE(frame, 26);
    }
    EXPECT_GE(pressed, 2);

    const std::vector<int> prompt = FramesToFirstPress(DefaultBotProfile());
    int atOnce = 0;
    for (const int frame : prompt) {
        atOnce += frame >= 0 && frame <= 2 ? 1 : 0;
    }
    EXPECT_GE(atOnce, 2) << "the expert moves as soon as the bounce starts";
}

TEST(BotProfileTest, TheTableNamesEveryProfileAndTheExpertIsTheDefault) {
    EXPECT_EQ(DefaultBotProfile().name, "expert");
    EXPECT_FALSE(DefaultBotProfile().Hesitates());
    for (const char* name : {"expert", "casual", "novice"}) {
        ASSERT_NE(FindBotProfile(name), nullptr) << name;
        EXPECT_EQ(FindBotProfile(name)->name, name);
    }
    EXPECT_EQ(FindBotProfile("pro"), nullptr);
    EXPECT_GT(FindBotProfile("novice")->missWorldUnits, FindBotProfile("casual")->missWorldUnits);
    EXPECT_EQ(FindBotProfile("novice")->buying, BotProfile::Buying::WidestOnly);
}

}  // namespace
}  // namespace Orvanta
