// Bullets, walls and items: a bullet's range and its look-ahead ray, the wall's health bar and
// sounds, the burst into flying bricks, gaps in the row, the items a wall puts out, their spin
// and pickup, magnet mode with its bar, and coins flying to the character.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/app/App.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Layers.h"
#include "game/economy/CoinManager.h"
#include "game/level/run/CameraController.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/tank/BulletController.h"
#include "game/level/tank/ItemController.h"
#include "game/level/tank/TankController.h"
#include "game/level/tank/WallController.h"
#include "game/screens/IngameViewController.h"
#include "game/sound/SoundManager.h"
#include "tests/support/IngameFixture.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;
using orvanta_test::IngameDesign;
using orvanta_test::IngameFixture;
using orvanta_test::ShortTankLevel;

WallParams Wall(int32_t health, int32_t coins = 0, float magnet = 0.0f, bool empty = false) {
    WallParams params;
    params.SetWallHealthAmount(health);
    params.SetCoinItemAmount(coins);
    params.SetMagnetItemFrequency(magnet);
    params.SetEmptyWall(empty);
    return params;
}

// The character sits in the parked tank at z of about 42; the level's walls are put aside, and
// tests set up and place the ones they need.
class WallItemTest : public ::testing::Test {
protected:
    explicit WallItemTest(IngameDesign design = ShortTankLevel(0.0f))
        : level(h, std::move(design)) {
        EXPECT_TRUE(level.StepUntilPanelShown());
        level.SetWallsAside();
        for (ItemController* item : level.Pool().Items().List()) {
            item->Object().SetActive(false);
        }
    }

    WallController& WallAt(float z, const WallParams& params) {
        WallController& wall = *level.Pool().Walls().List()[1];
        wall.GetTransform().SetPosition({0.0f, 0.0f, z});
        wall.OnSetup(params);
        return wall;
    }

    BulletController& Fire(glm::vec3 from, int32_t damage, int32_t range) {
        BulletController& bullet = *level.Pool().Bullets().Take();
        bullet.GetTransform().SetPosition(from);
        bullet.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
        bullet.Object().SetActive(true);
        bullet.OnSetup(damage, range);
        return bullet;
    }

    // A fresh item made from the level's template: an item sets itself up once, when it is
    // first switched on, and a level never hands one out twice.
    ItemController& Place(ItemType type, glm::vec3 at) {
        for (const ItemControllerTemplate& entry : level.Pool().itemControllerTemplates) {
            if (entry.itemType == type) {
                return *h.Scene()
                            .Instantiate(entry.controllerTemplate, at)
                            .GetComponent<ItemController>();
            }
        }
        ADD_FAILURE() << "no template";
        return *level.Pool().Items().Take(type);
    }

    int ActiveItems(ItemType type) const {
        const auto& items = level.Pool().Items().List();
        return static_cast<int>(std::count_if(items.begin(), items.end(), [&](const auto* item) {
            return item->ItemType() == type && item->Object().ActiveSelf();
        }));
    }
    int ActiveEffects(const std::vector<engine::ParticleSystem*>& list) const {
        return static_cast<int>(std::count_if(list.begin(), list.end(), [](const auto* effect) {
            return effect->Object().ActiveSelf();
        }));
    }
    glm::vec3 Character() const { return level.PlayerPosition(); }
    int Sounding(const engine::AudioClipRef& clip) const { return level.Sounding(clip); }

    Harness h;
    IngameFixture level;
};

TEST_F(WallItemTest, ABulletSwitchesOffAtItsRangeUnlessItsRayFindsAWallFirst) {
    // Nothing in reach: off at the first frame at least 13 units from the start (8 frames of
    // 1.67 units).
    BulletController& free = Fire({0.0f, 1.0f, 200.0f}, 1, 13);
    h.Step(7);
    EXPECT_TRUE(free.Object().ActiveSelf());
    h.Step();
    EXPECT_FALSE(free.Object().ActiveSelf());

    // A wall 20 units ahead: the first ray (13 long) misses, but once the bullet has flown 7
    // units its ray reaches the wall; it flies on beyond its range and hits.
    const float start = 300.0f;
    WallController& wall = WallAt(start + 20.0f, Wall(10));
    BulletController& bullet = Fire({0.0f, 1.0f, start}, 3, 13);
    const float face = start + 20.0f - 0.25f;
    h.Step(8);
    EXPECT_TRUE(bullet.Object().ActiveSelf());
    ASSERT_TRUE(h.StepUntil([&] { return bullet.GetTransform().Position().z == face; }, 10));
    EXPECT_EQ(wall.CurrentHealth(), 10);  // resting at the hit point; the damage comes next
    EXPECT_EQ(bullet.LastHit().collider, wall.wallCollider);
    h.Step();
    EXPECT_EQ(wall.CurrentHealth(), 7);
    EXPECT_FALSE(bullet.Object().ActiveSelf());
    EXPECT_EQ(ActiveEffects(level.Effects().ListBulletExplodeEffect()), 1);
    EXPECT_EQ(level.Effects().ListBulletExplodeEffect()[0]->GetTransform().Position(),
              glm::vec3(0.0f, 1.0f, face));
}

TEST_F(WallItemTest, ABulletFliesOnThroughSomethingThatIsNotAWall) {
    engine::SceneObject& post = h.Scene().CreateObject("Post");
    post.SetLayer(Layers::Wall);
    post.AddComponent<engine::BoxCollider>().SetSize({4.0f, 4.0f, 0.5f});
    post.GetTransform().SetPosition({0.0f, 1.0f, 205.0f});
    BulletController& bullet = Fire({0.0f, 1.0f, 200.0f}, 5, 30);
    ASSERT_TRUE(h.StepUntil([&] { return !bullet.Object().ActiveSelf(); }, 60));
    EXPECT_GE(bullet.GetTransform().Position().z, 230.0f);
    EXPECT_EQ(ActiveEffects(level.Effects().ListBulletExplodeEffect()), 0);
}

TEST_F(WallItemTest, HitsEmptyTheBarAndTheLastOneBurstsTheWallWithItsOwnSound) {
    WallController& wall = WallAt(300.0f, Wall(10));
    const SoundManager& sound = level.Sound();
    EXPECT_EQ(wall.healthSlider->FillAmount(), 1.0f);

    // A negative damage does not heal.
    wall.TakeDamage(-5);
    EXPECT_EQ(wall.CurrentHealth(), 10);
    for (const float fill : {0.7f, 0.4f, 0.1f}) {
        const int hits = Sounding(sound.BulletExplode());
        wall.TakeDamage(3);
        EXPECT_FLOAT_EQ(wall.healthSlider->FillAmount(), fill);
        EXPECT_EQ(Sounding(sound.BulletExplode()), hits + 1);
    }
    EXPECT_EQ(Sounding(sound.WallExplode()), 0);
    EXPECT_TRUE(wall.wallCollider->Enabled());

    const int hits = Sounding(sound.BulletExplode());
    wall.TakeDamage(3);
    EXPECT_EQ(wall.CurrentHealth(), 0);
    EXPECT_EQ(wall.healthSlider->FillAmount(), 0.0f);
    EXPECT_EQ(Sounding(sound.BulletExplode()), hits);  // only the wall's own sound
    EXPECT_EQ(Sounding(sound.WallExplode()), 1);
    EXPECT_FALSE(wall.wallCollider->Enabled());
    EXPECT_FALSE(wall.canvasTrans->ActiveSelf());
    for (const engine::Rigidbody* brick : wall.brickRigidbodies) {
        EXPECT_FALSE(brick->IsKinematic());
    }

    // A destroyed wall takes no notice of more hits: no sound, no change.
    wall.TakeDamage(3);
    EXPECT_EQ(Sounding(sound.WallExplode()), 1);
    EXPECT_EQ(Sounding(sound.BulletExplode()), hits);

    // A bullet reaching it now still shows its explosion and is switched off.
    BulletController& late = Fire({0.0f, 1.0f, 290.0f}, 3, 13);
    wall.wallCollider->SetEnabled(true);  // as if the burst came while the bullet flew
    h.Step(10);
    EXPECT_FALSE(late.Object().ActiveSelf());
    EXPECT_EQ(ActiveEffects(level.Effects().ListBulletExplodeEffect()), 1);
    EXPECT_LE(Sounding(sound.BulletExplode()), hits);
    EXPECT_EQ(wall.CurrentHealth(), 0);
}

TEST_F(WallItemTest, ABreakingWallHoldsTheLevelStillForAFewFramesAndShakesTheCamera) {
    WallController& wall = WallAt(300.0f, Wall(5));
    h.StepSeconds(3.0);  // the camera settles behind the seated character
    const engine::Transform& camera = level.MainCamera().GetTransform();
    const glm::vec3 rest = camera.Position();
    const double before = engine::Time::TimeSinceStart();
    wall.TakeDamage(5);
    const int pause = level.Effects().wallBreakPauseFrames;
    ASSERT_GT(pause, 0);
    for (int frame = 1; frame <= pause; ++frame) {
        h.Step();
        EXPECT_EQ(engine::Time::TimeSinceStart(), before) << frame;
    }
    EXPECT_FALSE(h.App().GameTimeHeld());
    h.Step();
    EXPECT_GT(engine::Time::TimeSinceStart(), before);
    // The shake comes a moment later and ends where the camera stood.
    h.StepSeconds(CameraController::kShakeDelay + 0.05);
    EXPECT_GT(glm::length(camera.Position() - rest), 1e-3f);
    h.StepSeconds(0.5);
    EXPECT_LT(glm::length(camera.Position() - rest), 0.02f);  // the follow settles it back
}

TEST_F(WallItemTest, ABurstThrowsTheBricksAwayFromTheBrickInLineWithTheTank) {
    // The tank waits 10 units behind the wall, off centre.
    TankController& tank = level.TankPhase();
    tank.GetTransform().SetPosition({3.0f, 0.0f, 290.0f});
    WallController& wall = WallAt(300.0f, Wall(5));
    wall.TakeDamage(5);
    // The level holds still for the hit-pause; then the physics step that turns them loose,
    // the push, and a little flight.
    h.Step(level.Effects().wallBreakPauseFrames + 6);

    float fastest = 0.0f;
    for (const engine::Rigidbody* brick : wall.brickRigidbodies) {
        fastest = std::max(fastest, glm::length(brick->Velocity()));
    }
    // A few metres per second, not a blast off the screen.
    EXPECT_GT(fastest, 4.0f);
    EXPECT_LT(fastest, 10.0f);
    // The blast sits at the first bottom brick in front of the tank (whose body spans x 1.4
    // to 4.6), the one at x 1.5: the bottom bricks left of it fly left, those right of it
    // right.
    int left = 0;
    int right = 0;
    for (std::size_t i = 0; i < wall.bottomBrickTrans.size(); ++i) {
        const float x = wall.bottomBrickTrans[i]->LocalPosition().x;
        const glm::vec3 v =
            wall.bottomBrickTrans[i]->Object().GetComponent<engine::Rigidbody>()->Velocity();
        if (x < 1.0f) {
            EXPECT_LT(v.x, 0.0f) << x;
            ++left;
        } else if (x > 2.0f) {
            EXPECT_GT(v.x, 0.0f) << x;
            ++right;
        }
    }
    EXPECT_EQ(left, 8);
    EXPECT_EQ(right, 5);
    // The wall stays active with its bricks where physics takes them.
    h.StepSeconds(3.0);
    EXPECT_TRUE(wall.Object().ActiveSelf());
    EXPECT_LT(wall.brickRigidbodies[0]->GetTransform().Position().y, 0.0f);
    // Only bricks fallen below the lane out of the camera's view are gone so far.
    for (const engine::Rigidbody* brick : wall.brickRigidbodies) {
        if (!brick->Object().ActiveSelf()) {
            EXPECT_LT(brick->GetTransform().Position().y, -2.0f);
        } else if (brick->GetTransform().Position().y < -2.0f) {
            EXPECT_TRUE(brick->Object().GetComponent<engine::MeshRenderer>()->IsVisible());
        }
    }
    // Bricks the tank has left behind are out of sight and switched off.
    tank.GetTransform().SetPosition({3.0f, 0.0f, 340.0f});
    h.Step();
    for (const engine::Rigidbody* brick : wall.brickRigidbodies) {
        EXPECT_FALSE(brick->Object().ActiveSelf());
    }
}

TEST_F(WallItemTest, AWallPutsOutAtMostOneItemPerPointAndTheMagnetFirst) {
    // Four item points in the default design.
    struct Case {
        WallParams params;
        int magnets;
        int coins;
    };
    const Case cases[] = {
        {Wall(10, 5, 1.0f), 1, 3},  // the magnet takes one of the four points
        {Wall(10, 5, 0.0f), 0, 4}, {Wall(10, 2, 0.0f), 0, 2},
        {Wall(10, 0, 1.0f), 1, 0}, {Wall(10, 3, 1.0f, true), 0, 0},  // a gap gets nothing
    };
    for (const Case& c : cases) {
        for (ItemController* item : level.Pool().Items().List()) {
            item->Object().SetActive(false);
        }
        WallController& wall = WallAt(300.0f, c.params);
        EXPECT_EQ(ActiveItems(ItemType::MAGNET), c.magnets);
        EXPECT_EQ(ActiveItems(ItemType::COIN), c.coins);
        // Each at its own point, not the wall's child.
        std::vector<glm::vec3> taken;
        for (const ItemController* item : level.Pool().Items().List()) {
            if (!item->Object().ActiveSelf()) {
                continue;
            }
            const glm::vec3 at = item->GetTransform().Position();
            EXPECT_EQ(item->GetTransform().Parent(), nullptr);
            EXPECT_TRUE(
                std::any_of(wall.itemPointTrans.begin(), wall.itemPointTrans.end(),
                            [&](const engine::Transform* p) { return p->Position() == at; }));
            EXPECT_EQ(std::count(taken.begin(), taken.end(), at), 0);
            taken.push_back(at);
        }
    }
}

TEST(WallSetupTest, AGapShowsNothingAndLetsBulletsThrough) {
    // The level's first wall slot is always a gap.
    Harness h;
    IngameFixture level(h, ShortTankLevel(1.0f));
    h.Step();
    WallController& gap = *level.Pool().Walls().List()[0];
    EXPECT_FALSE(gap.wallCollider->Enabled());
    EXPECT_FALSE(gap.canvasTrans->ActiveSelf());
    for (const engine::Rigidbody* brick : gap.brickRigidbodies) {
        EXPECT_FALSE(brick->Object().ActiveSelf());
    }
    EXPECT_EQ(gap.CurrentHealth(), 0);
    // With a magnet chance of 1 every standing wall has a magnet, the gap none.
    int magnets = 0;
    for (const ItemController* item : level.Pool().Items().List()) {
        magnets += item->ItemType() == ItemType::MAGNET ? 1 : 0;
    }
    EXPECT_EQ(magnets, static_cast<int>(level.Pool().Walls().List().size()) - 1);

    BulletController& bullet = *level.Pool().Bullets().Take();
    const float z = gap.GetTransform().Position().z;
    bullet.GetTransform().SetPosition({0.0f, 1.0f, z - 5.0f});
    bullet.Object().SetActive(true);
    bullet.OnSetup(1, 13);
    ASSERT_TRUE(h.StepUntil([&] { return !bullet.Object().ActiveSelf(); }, 20));
    EXPECT_GE(bullet.GetTransform().Position().z, z + 8.0f);
}

TEST_F(WallItemTest, ItemsSpinInPlaceAndAreCollectedByTheTank) {
    const SoundManager& sound = level.Sound();
    ItemController& coin = Place(ItemType::COIN, Character() + glm::vec3(0.0f, 0.0f, 10.0f));
    h.Step();
    EXPECT_GE(coin.RotatingSpeed(), 150.0f);
    EXPECT_LE(coin.RotatingSpeed(), 350.0f);
    const float yaw = coin.GetTransform().EulerAngles().y;
    h.Step();
    const float turned = std::fmod(coin.GetTransform().EulerAngles().y - yaw + 360.0f, 360.0f);
    EXPECT_NEAR(turned, coin.RotatingSpeed() / 60.0f, 1e-2f);
    EXPECT_EQ(coin.GetTransform().Position(), Character() + glm::vec3(0.0f, 0.0f, 10.0f));

    // The tank rolls into it: one coin more at once, its sound and its sparkle.
    level.Coins().SetCollectedCoins(7);
    coin.GetTransform().SetPosition(level.TankPhase().GetTransform().Position() +
                                    glm::vec3(0.0f, 1.0f, 0.0f));
    h.Step();
    EXPECT_FALSE(coin.Object().ActiveSelf());
    EXPECT_EQ(level.Coins().CollectedCoins(), 8);
    EXPECT_EQ(Sounding(sound.CollectCoinItem()), 1);
    EXPECT_EQ(Sounding(sound.Rewarded()), 0);
    EXPECT_EQ(ActiveEffects(level.Effects().ListCollectCoinItemEffect()), 1);

    // An item of the pool the living character has left 15 units behind goes back quietly.
    ItemController& behind = *level.Pool().Items().Take(ItemType::MAGNET);
    behind.GetTransform().SetPosition(Character() - glm::vec3(0.0f, 0.0f, 15.5f));
    behind.Object().SetActive(true);
    h.Step();
    EXPECT_FALSE(behind.Object().ActiveSelf());
    EXPECT_EQ(Sounding(sound.EnableMagnetMode()), 0);
    EXPECT_EQ(ActiveEffects(level.Effects().ListCollectMagnetItemEffect()), 0);
    EXPECT_FALSE(level.TankPhase().IsActiveMagnetMode());
}

TEST_F(WallItemTest, AMagnetRunsOneCountdownOnTheBarAndAPauseEndsIt) {
    const SoundManager& sound = level.Sound();
    TankController& tank = level.TankPhase();
    IngameViewController& hud = level.Hud();
    const glm::vec3 inTank = tank.GetTransform().Position() + glm::vec3(0.0f, 1.0f, 0.0f);
    Place(ItemType::MAGNET, inTank);
    h.Step();
    EXPECT_TRUE(tank.IsActiveMagnetMode());
    EXPECT_EQ(Sounding(sound.EnableMagnetMode()), 1);
    EXPECT_EQ(ActiveEffects(level.Effects().ListCollectMagnetItemEffect()), 1);
    EXPECT_TRUE(hud.magnetModePanelTrans->Object().ActiveSelf());
    EXPECT_EQ(hud.magnetModeSlider->FillAmount(), 1.0f);

    // 15 seconds (the character's magnet time); a second magnet neither restarts nor extends
    // it, though it sounds and sparkles and goes.
    h.StepSeconds(5.0);
    EXPECT_NEAR(hud.magnetModeSlider->FillAmount(), 10.0f / 15.0f, 0.01f);
    const int sounding = Sounding(sound.EnableMagnetMode());
    ItemController& second = Place(ItemType::MAGNET, inTank);
    h.Step();
    EXPECT_FALSE(second.Object().ActiveSelf());
    EXPECT_EQ(Sounding(sound.EnableMagnetMode()), sounding + 1);
    EXPECT_EQ(ActiveEffects(level.Effects().ListCollectMagnetItemEffect()), 1);
    EXPECT_LT(hud.magnetModeSlider->FillAmount(), 10.0f / 15.0f);
    h.StepSeconds(9.9);
    EXPECT_TRUE(tank.IsActiveMagnetMode());
    h.StepSeconds(0.2);
    EXPECT_FALSE(tank.IsActiveMagnetMode());
    EXPECT_FALSE(hud.magnetModePanelTrans->Object().ActiveSelf());
    EXPECT_EQ(hud.magnetModeSlider->FillAmount(), 1.0f);

    // A pause ends a running countdown at once.
    tank.ActiveMagnetMode();
    h.StepSeconds(1.0);
    level.Ingame().PauseGame();
    h.Step();
    EXPECT_FALSE(tank.IsActiveMagnetMode());
    EXPECT_FALSE(hud.magnetModePanelTrans->Object().ActiveSelf());
    level.Ingame().UnpauseGame();
    h.StepSeconds(1.0);
    EXPECT_FALSE(tank.IsActiveMagnetMode());
}

TEST_F(WallItemTest, DuringMagnetModeCoinsWithinFiftyUnitsFlyToTheCharacter) {
    level.Player().magnetModeActiveTime = 1;
    const glm::vec3 me = Character();
    ItemController& far = Place(ItemType::COIN, me + glm::vec3(0.0f, 0.0f, 60.0f));
    ItemController& above = Place(ItemType::COIN, me + glm::vec3(0.0f, 6.0f, 0.0f));
    ItemController& near = Place(ItemType::COIN, me + glm::vec3(0.0f, 0.0f, 80.0f));
    h.Step(2);
    level.TankPhase().ActiveMagnetMode();
    h.StepSeconds(0.9);
    EXPECT_EQ(far.GetTransform().Position(), me + glm::vec3(0.0f, 0.0f, 60.0f));
    EXPECT_EQ(above.GetTransform().Position(), me + glm::vec3(0.0f, 6.0f, 0.0f));
    EXPECT_EQ(near.GetTransform().Position(), me + glm::vec3(0.0f, 0.0f, 80.0f));

    // Exactly 50 away it starts, at 100 units a second, and flies on after magnet mode ended.
    near.GetTransform().SetPosition(me + glm::vec3(0.0f, 0.0f, 50.0f));
    h.Step();
    EXPECT_NEAR(near.GetTransform().Position().z - me.z, 50.0f - 100.0f / 60.0f, 1e-3f);
    h.StepSeconds(0.2);
    ASSERT_FALSE(level.TankPhase().IsActiveMagnetMode());
    const float left = near.GetTransform().Position().z - me.z;
    h.Step();
    EXPECT_NEAR(near.GetTransform().Position().z - me.z, left - 100.0f / 60.0f, 1e-3f);
    EXPECT_EQ(far.GetTransform().Position(), me + glm::vec3(0.0f, 0.0f, 60.0f));

    // It is collected like any other.
    h.StepSeconds(0.5);
    EXPECT_FALSE(near.Object().ActiveSelf());
    EXPECT_EQ(level.Coins().CollectedCoins(), 1);

    // A pause stops a homing coin for good.
    ItemController& paused = Place(ItemType::COIN, me + glm::vec3(0.0f, 0.0f, 40.0f));
    h.Step(2);
    level.TankPhase().ActiveMagnetMode();
    h.Step(3);
    level.Ingame().PauseGame();
    h.Step();
    const glm::vec3 stoppedAt = paused.GetTransform().Position();
    EXPECT_LT(stoppedAt.z - me.z, 40.0f);
    level.Ingame().UnpauseGame();
    level.TankPhase().ActiveMagnetMode();
    h.StepSeconds(0.5);
    EXPECT_EQ(paused.GetTransform().Position(), stoppedAt);
}

}  // namespace
}  // namespace Orvanta
