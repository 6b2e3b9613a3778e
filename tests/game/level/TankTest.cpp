// The tank: its cadence and volley patterns, steering by drag inside the lane with the border
// relaxation, driving on through a pause, the crash into a standing wall, the finish and the
// roll-out after it, and the look each tank band gives it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/assets/ModelLibrary.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/tank/BulletController.h"
#include "game/level/tank/DataManager.h"
#include "game/level/tank/ItemController.h"
#include "game/level/tank/RoadController.h"
#include "game/level/tank/TankController.h"
#include "game/level/tank/WallController.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/TankPhaseTemplates.h"
#include "tests/support/IngameFixture.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;
using orvanta_test::IngameDesign;
using orvanta_test::IngameFixture;
using orvanta_test::PlainBand;
using orvanta_test::ShortTankLevel;

// The character is seated and the panel is up; the walls are set aside so nothing is hit, and
// the finish too unless a test wants it.
class TankTest : public ::testing::Test {
protected:
    explicit TankTest(IngameDesign design = ShortTankLevel(0.0f)) : level(h, std::move(design)) {
        EXPECT_TRUE(level.StepUntilPanelShown());
        level.SetWallsAside();
        level.Finish().GetTransform().SetPosition({0.0f, 0.0f, 5000.0f});
    }

    TankController& Tank() const { return level.TankPhase(); }
    glm::vec3 Position() const { return Tank().GetTransform().Position(); }
    glm::vec3 Heading() const { return Tank().GetTransform().Forward(); }
    std::size_t BulletsMade() const { return level.Pool().Bullets().List().size(); }
    std::size_t BulletsFlying() const {
        std::size_t n = 0;
        for (const BulletController* bullet : level.Pool().Bullets().List()) {
            n += bullet->Object().ActiveSelf() ? 1 : 0;
        }
        return n;
    }
    /// Starts the tank; the record stays the fixture's, so a test may change it on the way.
    void Drive(int32_t shots, int32_t fireRate, int32_t speed = 15, int32_t steering = 15) {
        params.SetShotAmount(shots);
        params.SetFireRate(fireRate);
        params.SetMovementSpeed(speed);
        params.SetSteeringSpeed(steering);
        Tank().OnSetup(params);
    }

    Harness h;
    IngameFixture level;
    TankParams params;
};

// The road runs under the whole tank run: from behind the waiting tank to past the finish, on
// the lane's centre and just under the finish's top, in pieces laid end to end.
TEST_F(TankTest, TheRoadRunsFromBehindTheTankToPastTheFinish) {
    auto* road = level.Finish().GetComponentInChildren<RoadController>();
    ASSERT_NE(road, nullptr);
    const glm::vec3 tank = Position();
    for (const float finishZ : {tank.z + 40.0f, tank.z + 300.0f}) {
        level.Finish().SetActive(false);
        level.Finish().GetTransform().SetPosition({0.0f, tank.y, finishZ});
        level.Finish().SetActive(true);  // as the level places it
        float from = 1e9f;
        float to = -1e9f;
        int laid = 0;
        for (const engine::Transform* piece : road->pieces) {
            if (!piece->Object().ActiveInHierarchy()) {
                continue;
            }
            ++laid;
            const glm::vec3 at = piece->Position();
            EXPECT_EQ(at.x, 0.0f);
            EXPECT_NEAR(at.y, tank.y - road->belowSurface, 1e-4f);
            from = std::min(from, at.z);
            to = std::max(to, at.z + road->pieceLength);
        }
        EXPECT_EQ(laid, road->PiecesLaid());
        EXPECT_LE(from, tank.z - road->behindTank + 1e-3f) << finishZ;
        EXPECT_GE(to, finishZ + road->pastFinish) << finishZ;
        EXPECT_LT(to - from, finishZ + road->pastFinish - from + road->pieceLength) << "no more";
    }
}

TEST_F(TankTest, VolleysFallOnWholeFramesAndNeverRunAboveTheRate) {
    // Range 160: a bullet flies 96 frames, so every bullet of the second counted is still out.
    for (int i = 0; i < 49; ++i) {
        DataManager::UpgradeFireDistanceLevel();
    }
    // The first volley waits for a whole interval from the moment the tank starts: 0.04 s
    // is reached on the third frame.
    Drive(1, 25, 0);
    h.Step(2);
    EXPECT_EQ(BulletsFlying(), 0u);
    h.Step();
    EXPECT_EQ(BulletsFlying(), 1u);
    params.SetShotAmount(0);  // volleys go on, empty, while the bullets come back
    h.Step(117);

    struct Case {
        int32_t fireRate;
        std::size_t volleysPerSecond;
    };
    // At 60 frames a second an interval is reached on the first frame at or after it, and the
    // surplus is dropped. 120 frames between cases end each on a volley.
    for (const Case c : {Case{50, 30}, Case{40, 30}, Case{25, 20}, Case{13, 12}}) {
        SCOPED_TRACE(c.fireRate);
        ASSERT_EQ(BulletsFlying(), 0u);
        params.SetFireRate(c.fireRate);
        params.SetShotAmount(1);
        h.Step(60);
        EXPECT_EQ(BulletsFlying(), c.volleysPerSecond);
        params.SetShotAmount(0);
        h.Step(120);
    }

    // A rate of 0 never fires.
    params.SetFireRate(0);
    params.SetShotAmount(1);
    h.StepSeconds(3.0);
    EXPECT_EQ(BulletsFlying(), 0u);
}

TEST_F(TankTest, EachPatternFiresItsBulletsFromTheMuzzleInItsOrder) {
    const engine::Transform& muzzle = Tank().muzzleFlashEffect->GetTransform();
    const glm::vec3 f = muzzle.Forward();
    const glm::vec3 side = muzzle.Right() * 0.1f;
    struct Case {
        int32_t shots;
        std::vector<glm::vec3> headings;
    };
    const Case cases[] = {
        {1, {f}},
        {2, {f + side, f - side}},  // none along the gun's axis
        {3, {f, f + side, f - side}},
        {0, {}},  // no pattern bought: no bullet
    };
    Drive(0, 25, 0);  // a volley every third frame
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shots);
        params.SetShotAmount(c.shots);
        h.Step(3);
        ASSERT_EQ(BulletsFlying(), c.headings.size());
        const auto& bullets = level.Pool().Bullets().List();
        for (std::size_t i = 0; i < c.headings.size(); ++i) {
            // Handed out in creation order, so the pool's order is the volley's order.
            const BulletController& bullet = *bullets[i];
            const glm::vec3 heading = bullet.GetTransform().Forward();
            EXPECT_LT(glm::length(heading - glm::normalize(c.headings[i])), 1e-4f) << i;
            // All leave from the muzzle: the bullet lies on its own line through it.
            const glm::vec3 flown = bullet.GetTransform().Position() - muzzle.Position();
            EXPECT_NEAR(glm::dot(flown, heading), glm::length(flown), 1e-3f) << i;
            EXPECT_EQ(bullet.DamageAmount(), DataManager::CurrentFirePower());
            EXPECT_EQ(bullet.DisableDistance(), DataManager::CurrentFireDistance());
            EXPECT_EQ(bullet.MovementSpeed(), 100);
        }
        params.SetShotAmount(0);
        h.Step(30);
        ASSERT_EQ(BulletsFlying(), 0u);
    }
    EXPECT_NEAR(glm::degrees(std::atan(0.1f)), 5.71f, 0.01f);
}

TEST_F(TankTest, DragTurnsTheTankAndReleasingKeepsTheLastDragPushing) {
    Tank().GetTransform().SetPosition({-3.0f, 0.0f, Position().z});  // room to turn right
    Drive(0, 0);
    const glm::vec2 start{360.0f, 300.0f};

    // Down, then a move of 50 pixels: the drag (0.5) turns the candidate heading right.
    h.PointerDown(start);
    h.Step();
    EXPECT_NEAR(Heading().x, 0.0f, 1e-6f);
    h.PointerMove(start + glm::vec2(50.0f, 0.0f));
    h.Step();
    const float turned = Heading().x;
    EXPECT_GT(turned, 0.1f);

    // Held without moving: no more turning, and no straightening either.
    h.Step(5);
    EXPECT_NEAR(Heading().x, turned, 1e-5f);

    // Released after that still frame: the tank straightens out towards world forward.
    h.PointerUp(start + glm::vec2(50.0f, 0.0f));
    h.Step(60);
    EXPECT_LT(std::abs(Heading().x), 0.01f);

    // Released right after a move: the last drag keeps pushing while it straightens, so the
    // tank stays turned.
    h.PointerDown(start);
    h.Step();
    h.PointerMove(start + glm::vec2(30.0f, 0.0f));
    h.Step();
    h.PointerUp(start + glm::vec2(30.0f, 0.0f));
    h.Step(30);
    const float pushed = Heading().x;
    EXPECT_GT(pushed, 0.1f);

    // The frame a touch goes down still carries that drag; from the next frame a still finger
    // holds the heading.
    h.PointerDown({100.0f, 300.0f});
    h.Step();
    const float onDown = Heading().x;
    EXPECT_GT(onDown, pushed * 0.99f);
    h.Step(10);
    EXPECT_NEAR(Heading().x, onDown, 1e-5f);
}

TEST_F(TankTest, TheLaneHoldsTheTankAndAtItsBorderTheTankStraightensOut) {
    Drive(0, 0);
    glm::vec2 finger{300.0f, 300.0f};
    h.PointerDown(finger);
    h.Step();
    float borderHeading = 0.0f;
    int framesAtBorder = 0;
    for (int frame = 0; frame < 240; ++frame) {
        finger.x += 4.0f;  // keeps dragging right all the way
        h.PointerMove(finger);
        // The half-width is the tank's as it stands when the frame's move is limited.
        const float w = Tank().meshRenderer->WorldBounds().Extents().x;
        h.Step();
        ASSERT_LE(Position().x, 7.0f - w + 1e-5f) << frame;
        if (Position().x == 7.0f - w) {
            if (framesAtBorder++ == 0) {
                borderHeading = Heading().x;
            }
        }
    }
    ASSERT_GT(framesAtBorder, 30);
    EXPECT_GT(borderHeading, 0.0f);
    // Dragged outwards at the border, the heading relaxed towards world forward.
    EXPECT_LT(Heading().x, borderHeading * 0.2f);
    // ... and rides along the border: 7 less half the 3.25 units of the tank, nearly straight.
    EXPECT_NEAR(Position().x, 7.0f - 3.25f / 2.0f, 0.1f);
}

TEST_F(TankTest, APauseDoesNotStopTheTank) {
    Drive(0, 0, 15);
    h.Step();
    level.Ingame().PauseGame();
    const float z = Position().z;
    h.Step(60);
    EXPECT_NEAR(Position().z - z, 15.0f, 1e-3f);
    EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_Pause);
}

TEST_F(TankTest, AStandingWallWrecksTheTankAndLosesTheLevel) {
    WallController& wall = *level.Pool().Walls().List()[1];
    wall.GetTransform().SetPosition({0.0f, 0.0f, Position().z + 10.0f});
    Drive(0, 0, 15);
    ASSERT_TRUE(h.StepUntil([&] { return !Tank().IsMoving(); }, 120));

    // The crash box (2.5 forward of the tank's centre) reached the wall's face.
    EXPECT_NEAR(wall.GetTransform().Position().z - Position().z, 2.75f, 0.3f);
    EXPECT_FALSE(Tank().meshRenderer->Enabled());
    EXPECT_FALSE(Tank().meshCollider->Enabled());
    EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_GameOver);
    PlayerController& player = level.Player();
    EXPECT_EQ(player.PlayerState(), PlayerState::Player_Died);
    EXPECT_EQ(player.GetTransform().Parent(), nullptr);  // thrown out of the tank
    EXPECT_FALSE(player.playerRigidbody->IsKinematic());
    const auto& explosions = level.Effects().ListTankExplodeEffect();
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_TRUE(explosions[0]->Object().ActiveSelf());
    EXPECT_EQ(explosions[0]->GetTransform().Position(), Position());
    EXPECT_EQ(explosions[0]->GetTransform().Rotation(), Tank().GetTransform().Rotation());

    // Wrecked, it stays where it is.
    const glm::vec3 wreck = Position();
    h.Step(30);
    EXPECT_EQ(Position(), wreck);
    h.StepSeconds(0.25);
    EXPECT_EQ(level.ShowCount(ViewType::ENDGAME_VIEW), 1);
}

TEST_F(TankTest, TheFinishCompletesTheLevelAndTheTankRollsOnForTenSeconds) {
    level.Finish().GetTransform().SetPosition({0.0f, 0.0f, Position().z + 20.0f});
    Drive(1, 10, 15);
    // Turned a little on the way, so the roll-out straightens it out.
    h.PointerDown({360.0f, 300.0f});
    h.Step();
    h.PointerMove({380.0f, 300.0f});
    h.Step();
    h.PointerUp({380.0f, 300.0f});
    ASSERT_TRUE(h.StepUntil([&] { return !Tank().IsMoving(); }, 120));
    EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_CompleteLevel);
    EXPECT_EQ(level.Player().PlayerState(), PlayerState::Player_CompletedLevel);
    EXPECT_EQ(PlayerDataHandler::GetCurrentLevel(), 2);

    // From here the pointer does nothing and no bullet is fired.
    const std::size_t made = BulletsMade();
    h.PointerDown({360.0f, 300.0f});
    const glm::vec3 atFinish = Position();
    for (int frame = 0; frame < 120; ++frame) {
        h.PointerMove({360.0f + 10.0f * static_cast<float>(frame), 300.0f});
        h.Step();
    }
    EXPECT_EQ(BulletsMade(), made);
    EXPECT_LT(std::abs(Heading().x), 1e-3f);
    EXPECT_NEAR(Position().z - atFinish.z, 2.0f * 15.0f, 0.5f);

    // Ten seconds after the finish it stops and stays.
    h.StepSeconds(8.0);
    const glm::vec3 stopped = Position();
    EXPECT_NEAR(stopped.z - atFinish.z, 10.0f * 15.0f, 0.5f);
    h.Step(30);
    EXPECT_EQ(Position(), stopped);
    for (const BulletController* bullet : level.Pool().Bullets().List()) {
        EXPECT_FALSE(bullet->Object().ActiveSelf());
    }
}

TEST(TankModelTest, EachTankBandDressesTheTankWithItsModelAndTexture) {
    TankParamsConfiguration camo;
    camo.maxLevel = 100;
    camo.tankMesh = "tank_b";
    camo.tankTexture = "camo";
    IngameDesign design = ShortTankLevel(0.0f);
    design.tanks = {camo};
    design.levels[0].minPlatformAmount = 2;  // the end of the track is placed during setup
    design.levels[0].maxPlatformAmount = 3;
    Harness h;
    IngameFixture level(h, design);
    TankController& tank = level.TankPhase();
    auto texture = engine::Texture::Solid("camo", 40, 90, 30);
    tank.tankTextures = {engine::Texture::Solid("desert", 200, 180, 90), texture};
    h.Step();
    tank.UpdateTankModel();

    const engine::ModelInfo& model = engine::ModelLibrary::Info("tank_b");
    EXPECT_EQ(tank.meshRenderer->GetMesh(), model.mesh);
    EXPECT_EQ(tank.meshRenderer->SharedMaterial()->mainTexture, texture);
    EXPECT_EQ(tank.playerPoint->LocalPosition(), model.anchors.at("seat"));
    EXPECT_EQ(tank.muzzleFlashEffect->GetTransform().LocalPosition(), model.anchors.at("muzzle"));

    // A texture the scene does not have: drawn without one, and said so.
    tank.tankTextures.clear();
    tank.UpdateTankModel();
    EXPECT_EQ(tank.meshRenderer->SharedMaterial()->mainTexture, nullptr);
    EXPECT_TRUE(h.Logged("no texture 'camo'"));
}

TEST(TankPhaseValidationTest, MissingPiecesAreNamedBeforeTheSceneIsBuilt) {
    const std::vector<TankParamsConfiguration> tanks{TankParamsConfiguration{}};
    LevelConfiguration softWalls = PlainBand();
    softWalls.minWallHealthAmount = 0;
    TankPhaseDesign noPoints;
    noPoints.itemPoints.clear();
    TankPhaseDesign noBricks;
    noBricks.wallRows = 0;
    struct Case {
        std::vector<TankParamsConfiguration> tanks;
        std::vector<LevelConfiguration> levels;
        TankPhaseDesign design;
        std::string message;
    };
    const Case cases[] = {
        {tanks, {PlainBand()}, {}, ""},
        {{}, {PlainBand()}, {}, "listTankParamsConfiguration: needs at least one tank band"},
        {tanks,
         {PlainBand(), softWalls},
         {},
         "listLevelConfiguration[1].minWallHealthAmount: must be 1 or more, or a wall could "
         "never be shot down (got 0)"},
        {tanks,
         {PlainBand()},
         noPoints,
         "TankPhaseDesign.itemPoints: a wall needs at least one item point"},
        {tanks,
         {PlainBand()},
         noBricks,
         "TankPhaseDesign.wallColumns, wallRows: a wall needs at least one brick (got 14 x 0)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidateTankPhase(c.tanks, c.levels, c.design), c.message);
    }

    Harness h;
    engine::Scene::BuildScope build(h.Scene());
    PoolManager& pool = h.Scene().CreateObject("Pools").AddComponent<PoolManager>();
    EXPECT_EQ(ValidatePoolTemplates(pool), "PoolManager.bulletControllerTemplate: not set");
    AssignTankPhaseTemplates(pool);
    EXPECT_EQ(ValidatePoolTemplates(pool),
              "PoolManager.obstacleControllerTemplates: no template of kind SPIKE_OBSTACLE");
    pool.itemControllerTemplates.pop_back();
    EXPECT_EQ(ValidatePoolTemplates(pool),
              "PoolManager.itemControllerTemplates: no template of type MAGNET");
    // Asked for anyway, the pool hands out nothing and says why.
    EXPECT_EQ(pool.Items().Take(ItemType::MAGNET), nullptr);
    EXPECT_TRUE(h.Logged("no item template of type MAGNET; no item was placed"));
}

}  // namespace
}  // namespace Orvanta
