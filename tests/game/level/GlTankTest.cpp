// The tank phase drawn through the real window: the weapon upgrade panel as the player meets it
// with 20 points, and a wall before and while it bursts. The pixels are checked where the
// panel's card, a shot button, the attack button and the line under it, the wall's bricks and
// its health bar must be, and the pictures are kept for a person to look at. Needs a display
// (the test script starts Xvfb); skipped without one.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Layers.h"
#include "game/level/run/PlayerController.h"
#include "game/level/tank/DataManager.h"
#include "game/level/tank/WallController.h"
#include "game/scenes/TankPhaseTemplates.h"
#include "game/screens/UpgradePanelController.h"
#include "tests/support/GlGameTest.h"

namespace Orvanta {
namespace {

using orvanta_test::Frame;
using orvanta_test::Rgb;

void ExpectNear(glm::vec3 got, glm::vec3 want, float tol, const char* what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

// The bricks' terracotta, lit or in shade: clearly red, some green, little blue.
bool Brick(const Rgb& px) {
    const glm::vec3 c = px.Unit();
    return c.r > 0.35f && c.r > c.g * 1.3f && c.g > c.b && c.b < 0.45f;
}

class GlTankTest : public orvanta_test::GlGameTest {
protected:
    void SetUp() override {
        if (!OpenGame(360, 640, "orvanta-gl-tank", 5)) {
            return;
        }
        camera_ = &AddCamera(sky_, {0.0f, 8.0f, -12.0f}, {25.0f, 0.0f, 0.0f});
    }

    const glm::vec3 sky_{0.55f, 0.75f, 0.95f};
    engine::Camera* camera_ = nullptr;
};

TEST_F(GlTankTest, GlTheUpgradePanelWithTwentyPoints) {
    DataManager::ResetDatas();
    UpgradePanelController* panel = nullptr;
    {
        engine::Scene::BuildScope build(S());
        engine::SceneObject& canvas = S().CreateObject("Hud");
        canvas.AddComponent<engine::Canvas>();
        panel = &BuildUpgradePanel(engine::RectTransform::Of(canvas));
        S().CreateObject("Player").AddComponent<PlayerController>().SetCurrentPoint(20);
    }
    app_->Tick();
    panel->OnShow();
    app_->Tick();
    const Frame frame = Capture("tank_upgrade_panel.png");
    ASSERT_GT(frame.w, 0);

    // A point inside a control's box, given as fractions of it from its lower-left corner.
    const auto at = [](const engine::Component* c, glm::vec2 fraction) {
        const engine::UiRect r = c->Object().GetComponent<engine::RectTransform>()->ScreenRect();
        return r.min + r.size * fraction;
    };
    // The card, between the shot buttons and the upgrade rows.
    const float between = (at(panel->Card(ShotPattern::Single).button, {0.5f, 0.0f}).y +
                           at(panel->Row(WeaponUpgrade::FireRate).button, {0.5f, 1.0f}).y) *
                          0.5f;
    ExpectNear(frame.At(frame.w * 0.5f, between).Unit(), {0.97f, 0.97f, 0.95f}, 0.05f, "card");
    // A shot button the points pay, in its own blue, clear of its texts.
    const glm::vec2 doubleShot = at(panel->Card(ShotPattern::Double).button, {0.06f, 0.25f});
    ExpectNear(frame.At(doubleShot.x, doubleShot.y).Unit(), {0.26f, 0.52f, 0.96f}, 0.06f,
               "double shot button");
    // The triple shot is too dear: paled by its disabled tint.
    const glm::vec2 triple = at(panel->Card(ShotPattern::Triple).button, {0.06f, 0.25f});
    EXPECT_GT(frame.At(triple.x, triple.y).Unit().r, 0.45f);
    // The attack button, locked until a pattern is bought: its orange, paled.
    const glm::vec2 attack = at(panel->attackButton, {0.08f, 0.5f});
    const glm::vec3 locked = frame.At(attack.x, attack.y).Unit();
    EXPECT_GT(locked.r, locked.b + 0.15f);
    EXPECT_GT(locked.b, 0.4f);

    // Once the double shot is bought the attack button shows its full orange, and the chosen
    // pattern its green.
    panel->OnClickDoubleShotButton();
    app_->Tick();
    const Frame bought = Capture("tank_upgrade_panel_bought.png");
    ExpectNear(bought.At(attack.x, attack.y).Unit(), {0.96f, 0.42f, 0.18f}, 0.06f, "attack button");
    ExpectNear(bought.At(doubleShot.x, doubleShot.y).Unit(), {0.30f, 0.74f, 0.38f}, 0.15f,
               "chosen");
    // Under the attack button, on the card, the line of what the shot does is written in ink.
    const engine::UiRect line =
        panel->attackPreviewText->Object().GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_LT(line.min.y + line.size.y, at(panel->attackButton, {0.5f, 0.0f}).y);
    float darkest = 1.0f;
    for (float x = line.min.x; x < line.min.x + line.size.x; x += 1.0f) {
        darkest = std::min(darkest, bought.At(x, line.min.y + line.size.y * 0.5f).Unit().g);
    }
    EXPECT_LT(darkest, 0.6f);
}

TEST_F(GlTankTest, GlAWallStandsWithItsHealthBarAndBurstsIntoBricks) {
    TankPhaseDesign design;
    WallController* wall = nullptr;
    {
        engine::Scene::BuildScope build(S());
        wall = S().Instantiate(WallTemplate(design), {0.0f, 0.0f, 6.0f})
                   .GetComponent<WallController>();
    }
    WallParams params;
    params.SetWallHealthAmount(10);
    app_->Tick();
    wall->OnSetup(params);
    wall->TakeDamage(4);  // the bar at 0.6
    app_->Tick();
    const Frame standing = Capture("tank_wall_standing.png");
    ASSERT_GT(standing.w, 0);

    // The wall's face fills its box on screen with bricks.
    const glm::vec3 low = camera_->WorldToScreenPoint({-6.0f, 0.3f, 5.75f});
    const glm::vec3 high = camera_->WorldToScreenPoint({6.0f, 1.7f, 5.75f});
    const int area = static_cast<int>((high.x - low.x) * (high.y - low.y));
    const int bricksBefore = standing.Count(low.x, low.y, high.x, high.y, Brick);
    EXPECT_GT(bricksBefore, area * 8 / 10);

    // The health bar floats above it: red fill on the left, dark trough on the right.
    const auto* bar = wall->canvasTrans->GetComponent<engine::Canvas>();
    ASSERT_NE(bar, nullptr);
    const glm::vec3 anchor =
        camera_->WorldToScreenPoint(wall->canvasTrans->GetTransform().Position());
    const float half = camera_
                           ->WorldToScreenPoint(wall->canvasTrans->GetTransform().Position() +
                                                glm::vec3(design.healthBarWorldWidth * 0.5f, 0, 0))
                           .x -
                       anchor.x;
    const glm::vec3 filled = standing.At(anchor.x - half * 0.5f, anchor.y).Unit();
    const glm::vec3 empty = standing.At(anchor.x + half * 0.6f, anchor.y).Unit();
    EXPECT_GT(filled.r, 0.7f);
    EXPECT_LT(filled.g, 0.45f);
    EXPECT_LT(empty.r, 0.35f);

    // Burst: a moment later the bricks fly up and apart, and the bar is gone.
    wall->TakeDamage(6);
    for (int i = 0; i < 20; ++i) {
        app_->Tick();
    }
    const Frame bursting = Capture("tank_wall_bursting.png");
    const int bricksAfter = bursting.Count(low.x, low.y, high.x, high.y, Brick);
    EXPECT_LT(bricksAfter, bricksBefore * 8 / 10);
    const glm::vec3 above = camera_->WorldToScreenPoint({0.0f, 3.0f, 6.0f});
    const int flying = bursting.Count(0.0f, above.y, static_cast<float>(bursting.w),
                                      static_cast<float>(bursting.h) * 0.95f, Brick);
    EXPECT_GT(flying, 200);
    const glm::vec3 gone = bursting.At(anchor.x - half * 0.5f, anchor.y).Unit();
    EXPECT_FALSE(gone.r > 0.7f && gone.g < 0.45f && gone.b < 0.45f) << "health bar still shown";

    // Half a second on, the way through in front of the tank is open: the bricks that stood
    // there are up in the air.
    for (int i = 0; i < 30; ++i) {
        app_->Tick();
    }
    const Frame open = Capture("tank_wall_burst_later.png");
    const glm::vec3 gapLow = camera_->WorldToScreenPoint({-1.0f, 0.2f, 5.75f});
    const glm::vec3 gapHigh = camera_->WorldToScreenPoint({2.0f, 1.0f, 5.75f});
    const int gapArea = static_cast<int>((gapHigh.x - gapLow.x) * (gapHigh.y - gapLow.y));
    EXPECT_LT(open.Count(gapLow.x, gapLow.y, gapHigh.x, gapHigh.y, Brick), gapArea / 10);
}

}  // namespace
}  // namespace Orvanta
