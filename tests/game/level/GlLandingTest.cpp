// The run's marks as a player sees them on a tall phone (390 x 844) and in the default window
// (720 x 1280): the bot plays level 1,
// and mid-air the glow lies on the tile it comes down on, each kind of tile shows its rim's
// colour, and a fall shakes the view. The pictures are kept for a person to look at.
// Needs a display (the test script starts Xvfb); skipped without one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/bot/Autoplay.h"
#include "game/level/run/BoosterController.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/LandingGuide.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PointController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/run/TrapController.h"
#include "game/save/PlayerData.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/PersistentObjects.h"
#include "tests/support/GlGameTest.h"

namespace Orvanta {
namespace {

using orvanta_test::Frame;
using orvanta_test::Rgb;

// A window size, and the name its pictures are kept under.
struct WindowSize {
    int width;
    int height;
    const char* name;
};

void PrintTo(const WindowSize& size, std::ostream* out) {
    *out << size.name;
}

class GlLandingTest : public orvanta_test::GlGameTest,
                      public ::testing::WithParamInterface<WindowSize> {
protected:
    void SetUp() override {
        OpenGame(GetParam().width, GetParam().height, "orvanta-gl-landing", 2);
    }
    std::string Picture(const char* what) const {
        return std::string("landing_") + what + "_" + GetParam().name + ".png";
    }

    void StartBotLevel() {
        ASSERT_EQ(CreatePlayerRecordIfMissing(), "");
        // A player past the first hints: their call-outs would stand over the rims looked at.
        PlayerDataHandler::UpdateOnboardingSeen(Onboarding::All);
        RegisterGameScenes();
        {
            engine::Scene::BuildScope build(app_->GetScene());
            engine::SceneObject& bot = app_->GetScene().CreateObject("Autoplay");
            app_->GetScene().DontDestroyOnLoad(bot);
            bot.AddComponent<Autoplay>();
        }
        engine::SceneManager::LoadScene("Ingame");
    }
};

// The rim's near bar of a tile, on screen.
glm::vec2 NearBarOf(const engine::Camera& camera, const engine::Transform& tile) {
    const glm::vec3 p = tile.Position() + glm::vec3(0.0f, 0.05f, -1.6f);
    const glm::vec3 s = camera.WorldToScreenPoint(p);
    return {s.x, s.y};
}

// A multiplier or a trap stands on a platform a few ahead of `z`, where the rims are looked at.
bool MultiplierOrTrapAhead(float z) {
    const PoolManager& pool = *PoolManager::Instance();
    const auto ahead = [z](const engine::Component& label) {
        const engine::Transform* tile = label.GetTransform().Parent();
        return tile && label.Object().ActiveInHierarchy() && tile->Position().z > z + 12.0f &&
               tile->Position().z < z + 30.0f;
    };
    return std::any_of(pool.Boosters().List().begin(), pool.Boosters().List().end(),
                       [&](const BoosterController* b) { return ahead(*b); }) ||
           std::any_of(pool.Traps().List().begin(), pool.Traps().List().end(),
                       [&](const TrapController* t) { return ahead(*t); });
}

TEST_P(GlLandingTest, GlTheGlowTheRimsAndAShakeOnAFall) {
    StartBotLevel();
    // Mid-air, a few platforms along, heading for a tile.
    const LandingGuide* guide = nullptr;
    ASSERT_TRUE(TickUntil(
        [this, &guide] {
            const PlayerController* p = PlayerController::Instance();
            guide = app_->GetScene().FindObjectOfType<LandingGuide>();
            return p && guide && guide->HighlightedTile() &&
                   p->GetTransform().Position().z > 35.0f &&
                   std::fmod(p->GetTransform().Position().z, 10.0f) > 4.0f &&
                   MultiplierOrTrapAhead(p->GetTransform().Position().z);
        },
        2400));
    const Frame mid = Capture(Picture("glow"));
    ASSERT_GT(mid.w, 0);
    const engine::Camera& camera = *engine::Camera::Main();

    // The glow washes the landing tile warm: beside its label it is yellower than the same
    // spot of another tile of its platform.
    const auto spotOf = [&](const GroundController& tile) {
        const glm::vec3 at = camera.WorldToScreenPoint(tile.GetTransform().Position() +
                                                       glm::vec3(1.2f, 0.05f, -1.1f));
        return mid.At(at.x, at.y).Unit();
    };
    const GroundController& lit = *guide->HighlightedTile();
    const GroundController* other = nullptr;
    for (const GroundController* tile : PoolManager::Instance()->Grounds().List()) {
        if (tile != &lit && tile->Object().ActiveSelf() &&
            tile->GetTransform().Position().z == lit.GetTransform().Position().z) {
            other = tile;
        }
    }
    ASSERT_NE(other, nullptr);
    const glm::vec3 glow = spotOf(lit);
    const glm::vec3 plain = spotOf(*other);
    EXPECT_GT(glow.g - glow.b, plain.g - plain.b + 0.02f)
        << "glow " << glow.r << "," << glow.g << "," << glow.b << " plain " << plain.r << ","
        << plain.g << "," << plain.b;

    // Every labelled tile in view beyond the one the figure hangs over shows its kind's rim:
    // white gains, gold multipliers, red traps.
    const float beyondZ = guide->HighlightedTile()->GetTransform().Position().z + 5.0f;
    // Where the figure covers the view (it hangs high over the platforms beyond), with a margin.
    const engine::Bounds body = PlayerController::Instance()->meshRenderer->WorldBounds();
    glm::vec2 lo(1e9f);
    glm::vec2 hi(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 w(corner & 1 ? body.max.x : body.min.x,
                          corner & 2 ? body.max.y : body.min.y,
                          corner & 4 ? body.max.z : body.min.z);
        const glm::vec3 at = camera.WorldToScreenPoint(w);
        lo = glm::min(lo, glm::vec2(at) - 6.0f);
        hi = glm::max(hi, glm::vec2(at) + 6.0f);
    }
    int checked[3] = {0, 0, 0};
    const auto check = [&](const engine::Component& label, int kind) {
        const engine::Transform* tile = label.GetTransform().Parent();
        if (!tile || !label.Object().ActiveInHierarchy()) {
            return;
        }
        const glm::vec2 at = NearBarOf(camera, *tile);
        if (tile->Position().z < beyondZ ||
            (at.x > lo.x && at.x < hi.x && at.y > lo.y && at.y < hi.y) || at.x < 2.0f ||
            at.y < 2.0f || at.x > mid.w - 3.0f || at.y > mid.h * 0.85f) {
            return;
        }
        const glm::vec3 c = mid.At(at).Unit();
        const float grey = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
        const bool ok = kind == 0   ? std::min({c.r, c.g, c.b}) > 0.6f && grey < 0.15f
                        : kind == 1 ? c.r > 0.6f && c.g > 0.45f && c.b < 0.35f
                                    : c.r > 0.55f && c.g < 0.35f && c.b < 0.35f;
        EXPECT_TRUE(ok) << "kind " << kind << " rim " << c.r << "," << c.g << "," << c.b;
        ++checked[kind];
    };
    const PoolManager& pool = *PoolManager::Instance();
    for (const PointController* label : pool.Points().List()) {
        check(*label, 0);
    }
    for (const BoosterController* label : pool.Boosters().List()) {
        check(*label, 1);
    }
    for (const TrapController* label : pool.Traps().List()) {
        check(*label, 2);
    }
    EXPECT_GT(checked[0], 0);
    EXPECT_GT(checked[1] + checked[2], 0) << "a multiplier or a trap in view";

    // Off the track at the start of a bounce: the character falls and the view shakes.
    PlayerController& player = *PlayerController::Instance();
    ASSERT_TRUE(TickUntil(
        [&player] { return std::fmod(player.GetTransform().Position().z, 10.0f) < 0.5f; }, 120));
    const float restY = camera.GetTransform().Position().y;
    // Just beside the next platform, so the figure stays in view as it drops.
    const float landingZ = player.GetTransform().Position().z + 10.0f;
    float offX = 0.0f;
    for (const GroundController* tile : PoolManager::Instance()->Grounds().List()) {
        const glm::vec3 p = tile->GetTransform().Position();
        if (tile->Object().ActiveSelf() && std::abs(p.z - landingZ) < 1.0f) {
            offX = std::max(offX, p.x + 4.5f);
        }
    }
    ASSERT_TRUE(TickUntil(
        [&] {
            glm::vec3 p = player.GetTransform().Position();
            if (player.playerRigidbody->IsKinematic()) {
                p.x = offX;  // held there against the bot's steering
                player.GetTransform().SetPosition(p);
            }
            return std::abs(camera.GetTransform().Position().y - restY) > 0.05f;
        },
        300));
    const Frame shaken = Capture(Picture("fall_shake"));
    ASSERT_GT(shaken.w, 0);
}

// A tall phone, and the game's default window.
INSTANTIATE_TEST_SUITE_P(GlPhones, GlLandingTest,
                         ::testing::Values(WindowSize{390, 844, "390x844"},
                                           WindowSize{720, 1280, "720x1280"}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::string(info.param.name).replace(3, 1, "by");
                         });

}  // namespace
}  // namespace Orvanta
