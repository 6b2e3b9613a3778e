// The pooled effects, the following and shaking camera and the backdrop pieces, through the
// headless loop: which effect instance plays, how the landing square lives on its tile, where
// the camera goes (and never goes), and when a backdrop piece switches itself off.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/ProceduralMeshes.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/level/run/BackgroundController.h"
#include "game/level/run/CameraController.h"
#include "game/level/run/CameraRotator.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/SquareFadeController.h"
#include "game/scenes/IngameTemplates.h"
#include "tests/support/Harness.h"
#include "tests/support/IngameFixture.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;
using orvanta_test::IngameFixture;

// Steps effects, camera and backdrop through a Harness and reads back positions, colours and
// active flags. The effect tests put a bare EffectManager into a scene and watch the length of its
// lists: it stays the same when a finished instance is taken again. The camera tests share
// CameraTest, which brings a whole level to the living state before a test body runs. Timed checks
// often stop one frame of 1/60 s short of an event, to show that it has not come early.
EffectManager& MakeEffects(Harness& h) {
    auto& effects = h.Scene().CreateObject("EffectManager").AddComponent<EffectManager>();
    SetEffectTemplates(effects);
    return effects;
}

glm::vec3 PositionOf(const engine::Component& c) {
    return c.GetTransform().Position();
}

TEST(EffectTest, ThreeHitsUseThreeInstancesAndAFourthTwoSecondsLaterReusesTheFirst) {
    Harness h;
    EffectManager& effects = MakeEffects(h);
    effects.CreateBulletExplodeEffect({1, 2, 3});
    h.StepSeconds(0.5);
    effects.CreateBulletExplodeEffect({4, 5, 6});
    h.StepSeconds(0.5);
    effects.CreateBulletExplodeEffect({7, 8, 9});
    const auto& list = effects.ListBulletExplodeEffect();
    ASSERT_EQ(list.size(), 3u);
    for (const engine::ParticleSystem* effect : list) {
        EXPECT_TRUE(effect->Object().ActiveSelf());
    }
    EXPECT_TRUE(list[2]->IsPlaying());

    // By now the hits are 2.0, 1.5 and 1.0 seconds old, so only the first instance has switched
    // off and can be taken again.
    h.StepSeconds(1.0);  // two seconds after the first hit
    EXPECT_FALSE(list[0]->Object().ActiveSelf());
    EXPECT_TRUE(list[1]->Object().ActiveSelf());
    effects.CreateBulletExplodeEffect({0, 1, 0});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[0]->Object().ActiveSelf());
    EXPECT_EQ(PositionOf(*list[0]), glm::vec3(0, 1, 0));
}

TEST(EffectTest, AReusedTankExplosionMovesButKeepsItsFirstRotation) {
    Harness h;
    EffectManager& effects = MakeEffects(h);
    const glm::quat first = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    const glm::quat second = glm::angleAxis(glm::radians(-70.0f), glm::vec3(0, 1, 0));
    effects.CreateTankExplodeEffect({0, 0, 50}, first);
    // Waiting out the full effect time frees the first instance; a second explosion before that
    // would need another one, and the list would not stay at one.
    h.StepSeconds(EffectManager::kParticleEffectSeconds);
    effects.CreateTankExplodeEffect({3, 0, 90}, second);
    const auto& list = effects.ListTankExplodeEffect();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(PositionOf(*list[0]), glm::vec3(3, 0, 90));
    const glm::quat shown = list[0]->GetTransform().Rotation();
    // q and -q are the same rotation, hence the absolute value. The two input rotations lie 100
    // degrees apart, so taking over the second would give cos(50°), about 0.64, instead of 1.
    EXPECT_NEAR(std::abs(glm::dot(shown, first)), 1.0f, 1e-5f);
}

TEST(EffectTest, TheCharactersDebrisAlwaysHasTheShapeOfTheMeshItCameWith) {
    Harness h;
    EffectManager& effects = MakeEffects(h);
    const engine::MeshRef fox = engine::ProceduralMeshes::Cube(0.5f);
    const engine::MeshRef frog = engine::ProceduralMeshes::Sphere(0.5f);
    effects.CreatePlayerObjectExplodeEffect({1, 0, 10}, fox);
    const auto& list = effects.ListPlayerExplodeEffect();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Meshes(), std::vector<engine::MeshRef>{fox});
    EXPECT_EQ(PositionOf(*list[0]), glm::vec3(1, 0, 10));
    h.Step();
    EXPECT_GT(list[0]->ParticleCount(), 0);

    h.StepSeconds(EffectManager::kParticleEffectSeconds);
    effects.CreatePlayerObjectExplodeEffect({-2, 0, 40}, frog);
    ASSERT_EQ(list.size(), 1u);
    // The whole mesh list is compared, so the frog has to replace the fox rather than join it in
    // the reused instance.
    EXPECT_EQ(list[0]->Meshes(), std::vector<engine::MeshRef>{frog});
    EXPECT_EQ(PositionOf(*list[0]), glm::vec3(-2, 0, 40));
}

TEST(EffectTest, TheLandingSquareRidesItsTileAndIsFreeAndResetHalfASecondLater) {
    Harness h;
    EffectManager& effects = MakeEffects(h);
    engine::SceneObject& tile = h.Scene().CreateObject("Tile");
    tile.GetTransform().SetPosition({4, 0, 20});
    h.Step();  // landings happen inside a running frame
    effects.CreateSquarefadeEffect(tile.GetTransform().Position(), &tile.GetTransform());
    const auto& list = effects.ListSquareFadeController();
    ASSERT_EQ(list.size(), 1u);
    SquareFadeController& square = *list[0];
    h.StepSeconds(0.5);
    ASSERT_FALSE(square.Object().ActiveSelf());

    // The next landing takes the same square, whatever colour it shows.
    const glm::vec4 opaque{0.2f, 0.6f, 1.0f, 0.9f};
    // Set while the square is idle, this colour becomes the one the next fade starts from and the
    // one that has to be back at the end. Its alpha of 0.9 shows that the reset restores the found
    // value, not plain 1.
    square.spriteRenderr->SetColor(opaque);
    effects.CreateSquarefadeEffect(tile.GetTransform().Position(), &tile.GetTransform());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(square.Object().ActiveSelf());
    EXPECT_EQ(square.GetTransform().Parent(), &tile.GetTransform());
    EXPECT_NEAR(PositionOf(square).y, 0.01f, 1e-6f);

    // The tile dips: the square goes with it while it spreads and fades.
    h.Step(5);
    tile.GetTransform().SetPosition({4, -0.3f, 20});
    h.Step();
    // The square keeps its 0.01 gap above the tile: -0.3 + 0.01 = -0.29.
    EXPECT_NEAR(PositionOf(square).y, -0.29f, 1e-5f);
    const glm::vec3 spread = square.GetTransform().LocalScale();
    EXPECT_GT(spread.x, 1.0f);
    EXPECT_FLOAT_EQ(spread.x, spread.z);
    EXPECT_FLOAT_EQ(spread.y, 1.0f);
    EXPECT_LT(square.spriteRenderr->Color().a, opaque.a);

    // Six frames have already run since the landing, five and then one, so taking them off stops
    // exactly at the end of the fade.
    h.StepSeconds(SquareFadeController::kFadingTime - 6.0 / 60.0);
    EXPECT_FLOAT_EQ(square.GetTransform().LocalScale().x, 3.5f);
    EXPECT_EQ(square.spriteRenderr->Color().a, 0.0f);

    // One frame short of the rest time the invisible square must still be active; the single step
    // after it completes the half second.
    h.StepSeconds(SquareFadeController::kRestTime - 1.0 / 60.0);
    EXPECT_TRUE(square.Object().ActiveSelf());
    h.Step();  // half a second after the landing
    EXPECT_FALSE(square.Object().ActiveSelf());
    // Parent, scale and colour all have to be back before reuse, or the next landing would start
    // from a spread, transparent square on the old tile.
    EXPECT_EQ(square.GetTransform().Parent(), nullptr);
    EXPECT_EQ(square.GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(square.spriteRenderr->Color(), opaque);
}

// The level with the camera that follows the character.
class CameraTest : public ::testing::Test {
protected:
    CameraTest() : level(h) {
        camera = level.Player().cameraController;
        EXPECT_EQ(&camera->Object(), &level.MainCamera().Object());
        // The ASSERT macros return from the function, which a constructor does not allow, so a
        // level that never gets to the living state is reported here but the test body still runs.
        EXPECT_TRUE(level.StepUntilState(PlayerState::Player_Living));
    }
    glm::vec3 CameraAt() const { return camera->GetTransform().Position(); }

    // Members are built in the order they are declared, so h must stay above level, whose
    // constructor takes it; level is also destroyed first.
    Harness h;
    IngameFixture level;
    CameraController* camera = nullptr;
};

TEST_F(CameraTest, FollowsSidewaysAndForwardButNeverUpOrDown) {
    EXPECT_EQ(level.MainCamera().depthTextureMode, engine::DepthTextureMode::Depth);
    EXPECT_EQ(camera->Offset(), level.Design().cameraOffset);
    const glm::vec3 start = CameraAt();
    const float startZ = level.PlayerPosition().z;
    float highest = 0.0f;
    level.SteerTo(-4.0f);
    // Sideways it eases more slowly than forwards (2.5 s is many of its smooth times).
    for (int frame = 0; frame < 150; ++frame) {
        h.Step();
        highest = std::max(highest, level.PlayerPosition().y);
        EXPECT_EQ(CameraAt().y, start.y) << "frame " << frame;
    }
    // Without this the fixed height checked in the loop would prove nothing, as a character that
    // stayed low gives the camera no reason to rise.
    ASSERT_GT(highest, 2.0f);  // the character did bounce
    EXPECT_NEAR(CameraAt().x, -4.0f, 0.05f);
    // Forward it lags behind the quick arcs, but it keeps up with most of the way.
    EXPECT_GT(CameraAt().z - start.z, 0.6f * (level.PlayerPosition().z - startZ));
}

TEST_F(CameraTest, StandsStillOnceTheCharacterDiedAndAShakeEndsWhereItStood) {
    h.Step(7);  // in mid-arc, the follow under way
    level.Player().PlayerDied();
    // Read after the death, when the follow has stopped, so whatever moves the camera from here on
    // is the shake.
    const glm::vec3 rest = CameraAt();
    camera->Shake();
    h.StepSeconds(CameraController::kShakeDelay - 1.0 / 60.0);
    EXPECT_EQ(CameraAt(), rest) << "the shake waits first";
    bool moved = false;
    for (int frame = 0; frame < 20; ++frame) {
        h.Step();
        const glm::vec3 p = CameraAt();
        // Collected over the frames because the limits below would also hold for a camera that
        // never moved.
        moved = moved || p != rest;
        EXPECT_LE(std::abs(p.x - rest.x), camera->shakeAmount);
        EXPECT_LE(std::abs(p.y - rest.y), camera->shakeAmount);
        EXPECT_EQ(p.z, rest.z) << "never along the view";
    }
    EXPECT_TRUE(moved);
    h.StepSeconds(0.3);
    EXPECT_EQ(CameraAt(), rest);
}

TEST_F(CameraTest, OverlappingShakesEachPutBackWhatTheyFound) {
    level.Player().PlayerDied();
    const glm::vec3 rest = CameraAt();
    // Apart, each shake ends where the camera stood. 0.1 s apart, the second finds the camera
    // shaken by the first, and puts it back there when it ends after the first.
    camera->Shake();
    h.StepSeconds(0.1);
    camera->Shake();
    // Counted from the first shake: the second starts 0.1 s later, waits its delay, then runs for
    // duration / factor, so a duration of 1 with a factor of 2 would last half a second. Two
    // frames are added as margin, and the 0.1 s already stepped is taken off below.
    const double bothEnd = 0.1 + CameraController::kShakeDelay +
                           camera->shakeDuration / camera->decreaseFactor + 2.0 / 60.0;
    h.StepSeconds(bothEnd - 0.1);
    const glm::vec3 left = CameraAt();
    EXPECT_NE(left, rest);
    // The second shake puts back a position that the first had moved from rest, so what is left
    // over is at most one shakeAmount on each axis.
    EXPECT_LE(std::abs(left.x - rest.x), camera->shakeAmount);
    EXPECT_LE(std::abs(left.y - rest.y), camera->shakeAmount);
    EXPECT_EQ(left.z, rest.z);
    h.StepSeconds(0.5);
    EXPECT_EQ(CameraAt(), left) << "both shakes are over";

    camera->Shake();
    h.StepSeconds(1.0);
    // The camera returns to left, not to rest: a later shake keeps an offset that is already
    // there.
    EXPECT_EQ(CameraAt(), left) << "a lone shake ends where it began";
}

TEST_F(CameraTest, BackdropPiecesSwitchOffOnlyWellBehindTheLivingCharacter) {
    h.Step(3);
    const float z = level.PlayerPosition().z;
    const auto piece = [this](float at) -> engine::SceneObject& {
        engine::SceneObject& o = h.Scene().CreateObject("Piece");
        o.GetTransform().SetPosition({12.0f, -8.0f, at});
        o.AddComponent<BackgroundController>();
        return o;
    };
    // The limit is strict: exactly 15 behind stays on, 15.01 goes off. Only one frame is run,
    // since the character keeps moving forward and would soon leave both pieces beyond the limit.
    engine::SceneObject& atFifteen = piece(z - 15.0f);
    engine::SceneObject& pastFifteen = piece(z - 15.01f);
    h.Step();
    EXPECT_TRUE(atFifteen.ActiveSelf());
    EXPECT_FALSE(pastFifteen.ActiveSelf());

    level.Player().PlayerDied();
    // At 100 behind, this piece is far past the limit of 15, so only the character's death can
    // keep it on.
    engine::SceneObject& farBehind = piece(z - 100.0f);
    h.Step(10);
    EXPECT_TRUE(farBehind.ActiveSelf()) << "nothing switches off while the character is dead";
}

TEST(CameraRotatorTest, TurnsTenDegreesASecondAboutTheVerticalAxis) {
    Harness h;
    engine::SceneObject& o = h.Scene().CreateObject("Island");
    o.GetTransform().SetEulerAngles({20.0f, 40.0f, 0.0f});
    const glm::quat start = o.GetTransform().Rotation();
    o.AddComponent<CameraRotator>();
    h.StepSeconds(1.0);
    // Multiplying from the left turns about the world's vertical axis; on the right, the turn
    // would follow the object's own axis, tilted by 20 degrees.
    const glm::quat want =
        glm::angleAxis(glm::radians(-10.0f), glm::vec3(0, 1, 0)) * start;  // y 40 -> 30
    EXPECT_NEAR(std::abs(glm::dot(o.GetTransform().Rotation(), want)), 1.0f, 1e-5f);
    const glm::vec3 euler = o.GetTransform().EulerAngles();
    // The quaternion check lets about half a degree through; these angles are held to a
    // thousandth, and the tilt of 20 must survive the turn.
    EXPECT_NEAR(euler.x, 20.0f, 1e-3f);
    EXPECT_NEAR(euler.y, 30.0f, 1e-3f);
}

}  // namespace
}  // namespace Orvanta
