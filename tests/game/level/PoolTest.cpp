// The pools of level pieces: what a request hands out, when a piece is reused, pieces of a
// kind chosen by type, the owner lookup from a physics object, and the one registered pool.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/PlatformController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/run/TrapController.h"
#include "game/level/run/obstacles/FireObstacleController.h"
#include "game/level/run/obstacles/ObstacleController.h"
#include "game/level/run/obstacles/SpikeObstacleController.h"
#include "game/level/tank/WallController.h"
#include "tests/support/Harness.h"

namespace Orvanta {
namespace {

using engine::SceneObject;
using orvanta_test::Harness;

// Checks how PoolManager's pools make, hand out and reuse level pieces, with a fresh scene and
// small templates for each test. Take looks through the pieces already made for an inactive one
// and makes a new one from a template when it finds none. Activating a piece marks it as in use
// and deactivating it gives it back, so the tests drive the pools through that flag and then look
// at the returned pointer and the size of List().
template <typename Controller>
engine::TemplateRef Template(const std::string& name, ObstacleType type = {}) {
    // The type is captured by value, so the builder does not depend on this call's parameter still
    // existing when it runs. The Part child gives the owner lookup test an object below the root.
    return engine::MakeTemplate(name, [type](SceneObject& root) {
        root.CreateChild("Part");
        // The assignment is dropped at compile time for controllers not derived from
        // ObstacleController, so those need no obstacleType member.
        if constexpr (std::is_base_of_v<ObstacleController, Controller>) {
            root.AddComponent<Controller>().obstacleType = type;
        } else {
            root.AddComponent<Controller>();
        }
    });
}

class PoolTest : public ::testing::Test {
protected:
    // The build scope lasts until the constructor ends, so the templates are in place before it
    // closes. trapControllerTemplate stays unset, which the missing-template test relies on.
    PoolTest() {
        engine::Scene::BuildScope build(h.Scene());
        pool = &h.Scene().CreateObject("Pools").AddComponent<PoolManager>();
        pool->platformControllerTemplate = Template<PlatformController>("Platform");
        pool->groundControllerTemplate = Template<GroundController>("Ground");
        pool->wallControllerTemplate = Template<WallController>("Wall");
        // Two templates share FIRE_OBSTACLE under different names, so a test can tell which one a
        // piece came from. ICE_OBSTACLE has no entry, and the typed test needs that gap.
        pool->obstacleControllerTemplates = {
            {ObstacleType::SPIKE_OBSTACLE,
             Template<SpikeObstacleController>("Spike", ObstacleType::SPIKE_OBSTACLE)},
            {ObstacleType::FIRE_OBSTACLE,
             Template<FireObstacleController>("FireA", ObstacleType::FIRE_OBSTACLE)},
            {ObstacleType::FIRE_OBSTACLE,
             Template<FireObstacleController>("FireB", ObstacleType::FIRE_OBSTACLE)},
        };
    }

    Harness h;
    PoolManager* pool = nullptr;
};

TEST_F(PoolTest, AFirstRequestMakesOneInactivePieceAtTheOrigin) {
    EXPECT_TRUE(pool->Platforms().List().empty());
    PlatformController* platform = pool->Platforms().Take();
    ASSERT_NE(platform, nullptr);
    EXPECT_FALSE(platform->Object().ActiveSelf());
    EXPECT_EQ(platform->GetTransform().Position(), glm::vec3(0.0f));
    // glm::quat takes w first, so this is the identity rotation.
    EXPECT_EQ(platform->GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(platform->GetTransform().Parent(), nullptr);
    EXPECT_EQ(pool->Platforms().List().size(), 1u);
}

TEST_F(PoolTest, APieceIsHandedOutAgainUntilItsCallerActivatesIt) {
    PlatformController* first = pool->Platforms().Take();
    // Being handed out leaves no mark on a piece. A caller that needs two pieces must activate the
    // first before it asks for the second.
    EXPECT_EQ(pool->Platforms().Take(), first);
    first->Object().SetActive(true);
    PlatformController* second = pool->Platforms().Take();
    EXPECT_NE(second, first);
    EXPECT_EQ(pool->Platforms().List().size(), 2u);
}

TEST_F(PoolTest, FreedPiecesComeBackUnchangedEarliestMadeFirst) {
    std::vector<GroundController*> tiles;
    for (int i = 0; i < 3; ++i) {
        tiles.push_back(pool->Grounds().Take());
        tiles.back()->Object().SetActive(true);
    }
    tiles[0]->GetTransform().SetPosition({5.0f, 0.0f, 7.0f});
    // Tile 2 is freed before tile 0, so getting tile 0 back shows that creation order decides, not
    // the order of freeing.
    tiles[2]->Object().SetActive(false);
    tiles[0]->Object().SetActive(false);
    EXPECT_EQ(pool->Grounds().Take(), tiles[0]);
    // The old position survives reuse, so a caller must place the piece itself and cannot count on
    // the origin.
    EXPECT_EQ(tiles[0]->GetTransform().Position(), glm::vec3(5.0f, 0.0f, 7.0f));

    // Free is the piece's own flag: a piece under an inactive parent is still in use.
    SceneObject& parent = h.Scene().CreateObject("Parent");
    tiles[0]->Object().SetActive(true);
    tiles[1]->GetTransform().SetParent(&parent.GetTransform(), true);
    parent.SetActive(false);
    // Tile 0 is active again and tile 1 still has its own flag set, so the search passes both and
    // reaches tile 2. A test of the whole hierarchy would hand out tile 1 instead.
    EXPECT_EQ(pool->Grounds().Take(), tiles[2]);
    EXPECT_EQ(pool->Grounds().List().size(), 3u);
}

TEST_F(PoolTest, ATypedRequestNeverHandsOutAnotherTypeAndMakesFromTheFirstMatchingTemplate) {
    ObstacleController* spike = pool->Obstacles().Take(ObstacleType::SPIKE_OBSTACLE);
    ASSERT_NE(spike, nullptr);
    // The spike is still inactive here, so a search that ignored the type would return it.
    ObstacleController* fire = pool->Obstacles().Take(ObstacleType::FIRE_OBSTACLE);
    ASSERT_NE(fire, nullptr);
    EXPECT_NE(fire, spike);
    EXPECT_EQ(fire->ObstacleType(), ObstacleType::FIRE_OBSTACLE);
    EXPECT_EQ(fire->Object().Name(), "FireA");
    EXPECT_EQ(pool->Obstacles().Take(ObstacleType::FIRE_OBSTACLE), fire);
    EXPECT_EQ(pool->Obstacles().Take(ObstacleType::SPIKE_OBSTACLE), spike);
    EXPECT_EQ(pool->Obstacles().List().size(), 2u);

    // A kind without a template is a designer error: nothing is handed out, and it is said.
    EXPECT_EQ(pool->Obstacles().Take(ObstacleType::ICE_OBSTACLE), nullptr);
    EXPECT_TRUE(h.Logged("no obstacle template of kind ICE_OBSTACLE"));
    EXPECT_EQ(pool->Obstacles().List().size(), 2u);
}

TEST_F(PoolTest, AMissingTemplateHandsOutNothingAndNamesTheField) {
    EXPECT_EQ(pool->Traps().Take(), nullptr);
    EXPECT_TRUE(h.Logged("trapControllerTemplate is not set"));
    EXPECT_TRUE(pool->Traps().List().empty());
}

TEST_F(PoolTest, AnOwnerIsFoundOnlyFromItsOwnObjectWhetherActiveOrNot) {
    GroundController* tile = pool->Grounds().Take();
    WallController* wall = pool->Walls().Take();
    EXPECT_EQ(pool->Grounds().FindOwner(tile->Object()), tile);
    EXPECT_EQ(pool->Walls().FindOwner(wall->Object()), wall);
    // The lookup does not climb from a child to its parent, so a caller has to pass the piece's
    // root object.
    EXPECT_EQ(pool->Grounds().FindOwner(*tile->Object().FindChild("Part")), nullptr);
    EXPECT_EQ(pool->Walls().FindOwner(*wall->Object().FindChild("Part")), nullptr);
    EXPECT_EQ(pool->Grounds().FindOwner(wall->Object()), nullptr);
}

TEST_F(PoolTest, ASecondPoolManagerReplacesTheFirstAtOnce) {
    h.Step();
    ASSERT_EQ(PoolManager::Instance(), pool);
    // Taken before the second manager exists, because adding that one destroys this object and
    // pool should not be followed afterwards.
    SceneObject& first = pool->Object();
    PoolManager& second = h.Scene().CreateObject("Pools2").AddComponent<PoolManager>();
    // No frame is stepped in between, so the replacement has to happen inside AddComponent.
    EXPECT_TRUE(first.IsDestroyed());
    EXPECT_EQ(PoolManager::Instance(), &second);

    // One that never registered (its object never became active) leaves the registered one.
    SceneObject& parked = h.Scene().CreateObject("Pools3");
    // Must come before AddComponent; on an active object the new manager would register and
    // replace the second one.
    parked.SetActive(false);
    parked.AddComponent<PoolManager>();
    // Destroying an unregistered manager must not clear the instance that belongs to another.
    h.Scene().DestroyImmediate(parked);
    EXPECT_EQ(PoolManager::Instance(), &second);
}

}  // namespace
}  // namespace Orvanta
