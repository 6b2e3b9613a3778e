// Where the HUD's points counter sits over the real level: the bot plays level 1 through the
// pointer on a fresh first record, in the default window and on a tall phone, and at no frame
// of the run does the counter's box cover a tile of the track the player reads ahead, nor in
// the tank phase a wall's health bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/bot/Autoplay.h"
#include "game/core/ServicesManager.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/tank/HealthBarController.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/IngameScene.h"
#include "game/scenes/IngameTemplates.h"
#include "game/scenes/PersistentObjects.h"
#include "game/screens/IngameViewController.h"
#include "game/screens/ViewManager.h"
#include "tests/support/Harness.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;

// The screen box of a tile's top face.
engine::UiRect ScreenBoxOf(const engine::Camera& camera, const GroundController& tile) {
    glm::vec2 lo(1e9f);
    glm::vec2 hi(-1e9f);
    const glm::vec3 centre = tile.GetTransform().Position();
    for (const float dx : {-1.0f, 1.0f}) {
        for (const float dz : {-1.0f, 1.0f}) {
            const glm::vec3 s =
                camera.WorldToScreenPoint(centre + glm::vec3(dx, 0.0f, dz) * (kTileSize * 0.5f));
            lo = glm::min(lo, glm::vec2(s));
            hi = glm::max(hi, glm::vec2(s));
        }
    }
    return {lo, hi - lo};
}

// The track a player reads: four platforms ahead (labels are read two ahead). Further on, at
// the top edge of the default window, a tile may pass under the counter's corner.
constexpr float kReadAhead = 40.0f;

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

TEST(HudLayoutTest, ThePointsCounterCoversNoTileAheadAndNoWallsHealthBar) {
    const struct { int width, height; } screens[] = {{720, 1280}, {390, 844}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        engine::Screen::SetSize(screen.width, screen.height);
        {
            ServicesManager::ResetForTesting();
            PlayerDataHandler::ResetCachesForTesting();
            Harness h;
            ASSERT_EQ(CreatePlayerRecordIfMissing(), "");
            PlayerDataHandler::UpdateWatchedTutorial();
            ASSERT_EQ(BuildIngameScene(h.Scene()), "");
            {
                engine::Scene::BuildScope build(h.Scene());
                h.Scene().CreateObject("Autoplay").AddComponent<Autoplay>();
            }
            h.Step(2);
            const IngameViewController& hud =
                *ViewManager::Instance()->View<IngameViewController>(ViewType::INGAME_VIEW);
            const engine::UiRect counter =
                hud.pointsText->Object().GetComponent<engine::RectTransform>()->ScreenRect();
            int looked = 0;
            for (int frame = 0;
                 frame < 1500 && PlayerController::Instance()->GetTransform().Parent() == nullptr;
                 ++frame) {
                h.Step();
                const engine::Camera& camera = *engine::Camera::Main();
                const float z = PlayerController::Instance()->GetTransform().Position().z;
                for (const GroundController* tile : PoolManager::Instance()->Grounds().List()) {
                    const float ahead = tile->GetTransform().Position().z - z;
                    if (!tile->Object().ActiveSelf() || ahead < 0.0f || ahead > kReadAhead) {
                        continue;
                    }
                    ++looked;
                    EXPECT_FALSE(Overlap(counter, ScreenBoxOf(camera, *tile)))
                        << "frame " << frame << ", tile at " << tile->GetTransform().Position().x
                        << ", " << tile->GetTransform().Position().z;
                }
            }
            // In the tank phase, until the level ends, no wall's health bar under it either.
            int bars = 0;
            for (int frame = 0; frame < 3000 && IngameManager::Instance()->IngameState() !=
                                                    IngameState::Ingame_CompleteLevel;
                 ++frame) {
                h.Step();
                for (const HealthBarController* health :
                     h.Scene().FindObjectsOfType<HealthBarController>()) {
                    const engine::UiRect bar = health->bar->ScreenRect();
                    if (!health->bar->Object().ActiveInHierarchy() || bar.size.x <= 0.0f) {
                        continue;
                    }
                    ++bars;
                    EXPECT_FALSE(Overlap(counter, bar)) << "frame " << frame;
                }
            }
            EXPECT_EQ(IngameManager::Instance()->IngameState(), IngameState::Ingame_CompleteLevel);
            EXPECT_GT(bars, 100);
            EXPECT_GT(looked, 1000);
        }
        ServicesManager::ResetForTesting();
        engine::Screen::SetSize(720, 1280);
    }
}

}  // namespace
}  // namespace Orvanta
