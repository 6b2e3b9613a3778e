// A level drawn through the real window: the bot plays level 1 from a fresh start, and frames
// are captured mid-run and with the character in the tank's seat. The pixels are checked where
// the sky gradient and a tile must be, and the pictures are kept for a person to look at.
// Needs a display (the test script starts Xvfb); skipped without one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "game/bot/Autoplay.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/run/TankSeat.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/PersistentObjects.h"
#include "game/screens/IngameViewController.h"
#include "game/screens/ViewManager.h"
#include "tests/support/GlGameTest.h"

namespace Orvanta {
namespace {

using orvanta_test::Frame;

// How alike two colours are in hue, whatever their brightness: 1 for the same direction.
float Likeness(glm::vec3 a, glm::vec3 b) {
    return glm::dot(glm::normalize(a), glm::normalize(b));
}

void ExpectNear(glm::vec3 got, glm::vec4 want, float tol, const char* what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

class GlIngameTest : public orvanta_test::GlGameTest {
protected:
    void SetUp() override { OpenGame(360, 640, "orvanta-gl-ingame", 3); }
};

TEST_F(GlIngameTest, GlTheBotsLevelShowsSkyTilesFigureAndHud) {
    ASSERT_EQ(CreatePlayerRecordIfMissing(), "");
    RegisterGameScenes();
    {
        engine::Scene::BuildScope build(app_->GetScene());
        engine::SceneObject& bot = app_->GetScene().CreateObject("Autoplay");
        app_->GetScene().DontDestroyOnLoad(bot);
        bot.AddComponent<Autoplay>();
    }
    engine::SceneManager::LoadScene("Ingame");

    // Mid-run: a few platforms along, the character coming down onto the next one, over its
    // shadow.
    ASSERT_TRUE(TickUntil(
        [] {
            const PlayerController* p = PlayerController::Instance();
            const float z = p ? p->GetTransform().Position().z : 0.0f;
            return z > 45.0f && std::fmod(z, 10.0f) > 8.8f;
        },
        1200));
    const Frame mid = Capture("ingame_midrun.png");
    ASSERT_GT(mid.w, 0);

    // The sky: the band's colours at the top and, beside the track, near the bottom.
    const engine::Material& sky = *IngameManager::Instance()->backgroundMaterial;
    const glm::vec4 top = sky.GetColor("_TopColor");
    const glm::vec4 bottom = sky.GetColor("_BottomColor");
    const auto skyAt = [&](float y) { return bottom + (top - bottom) * (y / mid.h); };
    const float nearTop = mid.h * 0.97f;
    ExpectNear(mid.At(4, nearTop).Unit(), skyAt(nearTop), 0.04f, "sky near the top");
    // Low down, the sky shows beside the track on one side or the other.
    const float low = mid.h * 0.12f;
    const auto isSky = [&](glm::vec3 got, glm::vec4 want) {
        return std::abs(got.r - want.r) < 0.04f && std::abs(got.g - want.g) < 0.04f &&
               std::abs(got.b - want.b) < 0.04f;
    };
    EXPECT_TRUE(isSky(mid.At(4, low).Unit(), skyAt(low)) ||
                isSky(mid.At(mid.w - 5, low).Unit(), skyAt(low)))
        << "no sky low down at either side";

    // A tile of the platform ahead, off its centre (where the label is), shows its platform's
    // colour lit by the sun.
    const engine::Camera& camera = *engine::Camera::Main();
    const float z = PlayerController::Instance()->GetTransform().Position().z;
    const GroundController* ahead = nullptr;
    for (const GroundController* tile : PoolManager::Instance()->Grounds().List()) {
        const glm::vec3 p = tile->GetTransform().Position();
        if (tile->Object().ActiveSelf() && p.z > z + 2.0f &&
            (!ahead || p.z < ahead->GetTransform().Position().z)) {
            ahead = tile;
        }
    }
    ASSERT_NE(ahead, nullptr);
    const glm::vec3 spot = ahead->GetTransform().Position() + glm::vec3(1.2f, 0.0f, -1.1f);
    const glm::vec3 screen = camera.WorldToScreenPoint(spot);
    const glm::vec4 tileColor = ahead->MeshRenderer()->SharedMaterial()->color;
    const glm::vec3 tilePixel = mid.At(screen.x, screen.y).Unit();
    EXPECT_GT(Likeness(tilePixel, tileColor), 0.97f)
        << "tile pixel " << tilePixel.r << "," << tilePixel.g << "," << tilePixel.b;

    // With the character in the tank's seat.
    ASSERT_TRUE(TickUntil(
        [] {
            const PlayerController* p = PlayerController::Instance();
            const TankSeat* tank = IngameManager::Instance()->tankController;
            return p && tank && p->GetTransform().Parent() == &tank->GetTransform();
        },
        2400));
    const Frame seated = Capture("ingame_tank.png");
    ASSERT_GT(seated.w, 0);
    ExpectNear(seated.At(4, nearTop).Unit(), skyAt(nearTop), 0.04f, "sky at the tank");
    // The tank stands on its road: grey asphalt beside it, where the sky was before.
    const glm::vec3 tankAt = IngameManager::Instance()->tankController->GetTransform().Position();
    const glm::vec3 beside = camera.WorldToScreenPoint(tankAt + glm::vec3(3.5f, 0.0f, 4.0f));
    const glm::vec3 road = seated.At(beside.x, beside.y).Unit();
    EXPECT_LT(std::max({road.r, road.g, road.b}) - std::min({road.r, road.g, road.b}), 0.15f)
        << "road pixel " << road.r << "," << road.g << "," << road.b;
    EXPECT_LT(road.r + road.g + road.b, 1.6f) << "asphalt is dark";
}

// Paused, the level is dimmed under a card with Resume and Home; a trap's label floats over
// the figure first.
TEST_F(GlIngameTest, GlAPausedLevelIsDimmedUnderItsCard) {
    ASSERT_EQ(CreatePlayerRecordIfMissing(), "");
    RegisterGameScenes();
    {
        engine::Scene::BuildScope build(app_->GetScene());
        engine::SceneObject& bot = app_->GetScene().CreateObject("Autoplay");
        app_->GetScene().DontDestroyOnLoad(bot);
        bot.AddComponent<Autoplay>();
    }
    engine::SceneManager::LoadScene("Ingame");
    ASSERT_TRUE(TickUntil(
        [] {
            const PlayerController* p = PlayerController::Instance();
            return p && p->GetTransform().Position().z > 25.0f;
        },
        1200));
    IngameViewController& hud =
        *ViewManager::Instance()->View<IngameViewController>(ViewType::INGAME_VIEW);
    const glm::vec3 figure = PlayerController::Instance()->GetTransform().Position();
    GroundController::PointsChanged.Raise(PointsChange{"÷2", 12, 6, figure});
    for (int i = 0; i < 8; ++i) {
        app_->Tick();
    }
    const Frame told = Capture("ingame_feedback.png");
    ASSERT_GT(told.w, 0);
    const engine::UiRect label = hud.feedbackTrans->ScreenRect();
    const auto reddish = [](const orvanta_test::Rgb& px) {
        return px.r > 180 && px.g < 140 && px.b < 140;
    };
    EXPECT_GT(told.Count(label, reddish), 100) << "the loss shows in its colour";

    const Frame before = Capture("ingame_before_pause.png");
    hud.OnClickPauseButton();
    app_->Tick();
    const Frame paused = Capture("ingame_paused.png");
    ASSERT_GT(paused.w, 0);
    // The sky in a corner is dimmed; the card in the middle is light.
    const glm::vec3 was = before.At(4, before.h * 0.2f).Unit();
    const glm::vec3 now = paused.At(4, paused.h * 0.2f).Unit();
    EXPECT_LT(now.r + now.g + now.b, (was.r + was.g + was.b) * 0.6f);
    const engine::UiRect card = hud.pausePanelTrans->Object()
                                    .FindChild("Card")
                                    ->GetComponent<engine::RectTransform>()
                                    ->ScreenRect();
    const glm::vec3 middle = paused.At(card.Center().x, card.Max().y - 20.0f).Unit();
    EXPECT_GT(middle.r + middle.g + middle.b, 2.6f) << "the card";
    hud.OnClickUnpauseButton();
}

}  // namespace
}  // namespace Orvanta
