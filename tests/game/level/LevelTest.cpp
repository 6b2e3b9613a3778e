// A level as the in-game scene builds and runs it: the track drawn from a band and laid out
// platform by platform, the end section, recycling behind the character with pooled pieces,
// the ground-colour wave, and the level's state machine with its screens and sounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "game/level/run/BoosterController.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlatformController.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PointController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/run/TankSeat.h"
#include "game/level/run/TrapController.h"
#include "game/level/run/obstacles/FireObstacleController.h"
#include "game/level/run/obstacles/ObstacleController.h"
#include "game/level/run/obstacles/SawObstacleController.h"
#include "game/level/tank/BulletController.h"
#include "game/level/tank/DataManager.h"
#include "game/level/tank/ItemController.h"
#include "game/level/tank/WallController.h"
#include "game/save/PlayerDataHandler.h"
#include "game/sound/GameSounds.h"
#include "game/sound/SoundManager.h"
#include "tests/support/IngameFixture.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;
using orvanta_test::IngameDesign;
using orvanta_test::IngameFixture;
using orvanta_test::PlainBand;

// Positions on the track differ by whole units, tiles by 4 and platforms by 10, so this tolerance
// absorbs float rounding without ever taking one place for its neighbour.
constexpr float kEps = 1e-4f;

// What stands on one tile: its labels (children of the tile) and obstacles (at its place).
struct TileContent {
    int points = 0;
    int boosters = 0;
    int traps = 0;
    int obstacles = 0;
    // Tests compare this sum with 0 or 1, so two things stacked on one tile show up even when they
    // are of different kinds.
    int Total() const { return points + boosters + traps + obstacles; }
};

// A pool's list also holds the pieces waiting to be reused, hence the check for active ones.
// Parents are compared by address, so a label counts only for the very tile it hangs on, whatever
// its position.
template <typename Label>
int ActiveLabelsOn(const std::vector<Label*>& labels, const GroundController& tile) {
    return static_cast<int>(std::count_if(labels.begin(), labels.end(), [&](const Label* l) {
        return l->Object().ActiveSelf() && l->GetTransform().Parent() == &tile.GetTransform();
    }));
}

// Obstacles are matched by x and z alone. Height is left out because setup may change it: a fire
// placed at y 0 stands at y 0.01 afterwards.
TileContent ContentOf(const PoolManager& pool, const GroundController& tile) {
    TileContent c;
    c.points = ActiveLabelsOn(pool.Points().List(), tile);
    c.boosters = ActiveLabelsOn(pool.Boosters().List(), tile);
    c.traps = ActiveLabelsOn(pool.Traps().List(), tile);
    const glm::vec3 at = tile.GetTransform().Position();
    for (const ObstacleController* o : pool.Obstacles().List()) {
        const glm::vec3 p = o->GetTransform().Position();
        if (o->Object().ActiveSelf() && std::abs(p.x - at.x) < kEps &&
            std::abs(p.z - at.z) < kEps) {
            ++c.obstacles;
        }
    }
    return c;
}

// Selects by z only, so it gathers the whole row of one platform whatever its sideways shift.
// Returns an empty list when no active tile lies at that z.
std::vector<GroundController*> ActiveTilesAt(const PoolManager& pool, float z) {
    std::vector<GroundController*> tiles;
    for (GroundController* tile : pool.Grounds().List()) {
        if (tile->Object().ActiveSelf() && std::abs(tile->GetTransform().Position().z - z) < kEps) {
            tiles.push_back(tile);
        }
    }
    return tiles;
}

// The upper bounds of the amounts are exclusive: 12 and 20 give 12 to 19 platforms, and 1 and 6
// give one to five tiles, as many as the layout has slots. The two obstacle frequencies sum to
// 0.4, which is below 1, so they act as plain probabilities and a draw yields no obstacle 60
// percent of the time.
LevelConfiguration RichBand() {
    LevelConfiguration band = PlainBand();
    band.minPlatformAmount = 12;
    band.maxPlatformAmount = 20;
    band.minHorizontalDeviation = -5;
    band.maxHorizontalDeviation = 5;
    band.minGroundAmountPerPlatform = 1;
    band.maxGroundAmountPerPlatform = 6;
    band.disableGroundFrequency = 0.3f;
    band.minPointAmount = 0;
    band.maxPointAmount = 5;
    band.listObstacleConfiguration = {{ObstacleType::SPIKE_OBSTACLE, 0.2f},
                                      {ObstacleType::SAW_OBSTACLE, 0.2f}};
    band.listBoosterConfiguration = {{BoosterType::X3_POINT, 0.4f}};
    band.listTrapConfiguration = {{TrapType::REVERSE_POINT, 0.3f}};
    return band;
}

// --- the track --------------------------------------------------------------------------------

TEST(LevelTest, SeededTracksFollowTheLayoutRules) {
    // Tile offsets from the platform's centre in placement order.
    const float layout[] = {0.0f, -4.0f, 4.0f, -8.0f, 8.0f};
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        Harness h;
        // Seeding has to come before the fixture and the first step, because the track is drawn
        // there. A failing seed then reproduces the same track.
        engine::Random::Seed(seed);
        IngameFixture level(h, IngameDesign{.levels = {RichBand()}});
        h.Step();

        const auto& params = level.Ingame().ListPlatformParams();
        ASSERT_GE(params.size(), 12u);
        ASSERT_LT(params.size(), 20u);
        const auto& platforms = level.Pool().Platforms().List();
        // Only the first ten platforms stand after setup, though at least twelve were drawn.
        // Platform k therefore has its parameters at index k, and the last platform, index 11 or
        // higher, is not among those checked below.
        ASSERT_EQ(platforms.size(), 10u);
        for (std::size_t k = 0; k < params.size(); ++k) {
            EXPECT_EQ(params[k].IsEmptyPlatform(), k < 3) << k;
            EXPECT_EQ(params[k].IsLastPlatform(), k + 1 == params.size()) << k;
        }
        for (std::size_t k = 0; k < platforms.size(); ++k) {
            SCOPED_TRACE(k);
            const PlatformParams& p = params[k];
            const glm::vec3 centre = platforms[k]->GetTransform().Position();
            // The first three platforms lie exactly on the centre line.
            const float x =
                p.IsEmptyPlatform() ? 0.0f : static_cast<float>(p.HorizontalDeviation());
            EXPECT_EQ(centre, glm::vec3(x, 0.0f, 10.0f * static_cast<float>(k)));

            const auto tiles = ActiveTilesAt(level.Pool(), centre.z);
            // A platform has at least one tile even if its drawn amount is lower, so the expected
            // count is raised to 1.
            const auto amount = static_cast<std::size_t>(std::max(p.GroundAmount(), 1));
            // At most one tile may be missing, and only where another remains: a platform of four
            // may show four or three, a platform of one must show its one.
            const bool mayHaveHole = !p.IsEmptyPlatform() && amount >= 2;
            EXPECT_TRUE(tiles.size() == amount || (mayHaveHole && tiles.size() + 1 == amount))
                << tiles.size() << " tiles of " << amount;
            int pointTiles = 0;
            std::vector<float> seen;
            for (const GroundController* tile : tiles) {
                const glm::vec3 at = tile->GetTransform().Position();
                const float offset = at.x - centre.x;
                // Only the first `amount` slots are allowed, so three tiles may stand at 0, -4 and
                // 4 but not at 8. A hole may leave any of them free. The search stays inside the
                // array because the band draws no more than five tiles.
                const auto slot =
                    std::find_if(std::begin(layout), std::begin(layout) + amount,
                                 [&](float o) { return std::abs(o - offset) < kEps; });
                EXPECT_NE(slot, std::begin(layout) + amount) << "offset " << offset;
                // Together with the slot check this proves that no two tiles share a place.
                EXPECT_EQ(std::count(seen.begin(), seen.end(), offset), 0);
                seen.push_back(offset);
                EXPECT_EQ(at.y, 0.0f);
                EXPECT_EQ(tile->IsEmptyGround(), p.IsEmptyPlatform());
                EXPECT_EQ(tile->IsLastGround(), p.IsLastPlatform());
                // The tiles share the platform's own material object, which is why changing that
                // one colour recolours the whole row.
                EXPECT_EQ(tile->MeshRenderer()->SharedMaterial(), platforms[k]->Material());

                const TileContent c = ContentOf(level.Pool(), *tile);
                // Booster, trap, obstacle and points exclude each other: a tile on a normal
                // platform carries exactly one of them, a tile on an empty platform none.
                EXPECT_EQ(c.Total(), p.IsEmptyPlatform() ? 0 : 1);
                pointTiles += c.points;
            }
            // Every platform keeps something to land on that is not an obstacle.
            if (!p.IsEmptyPlatform()) {
                EXPECT_GE(pointTiles, 1);
            }
        }
    }
}

// Every frequency is 1, so the hole, the spike, the booster and the trap all compete for two
// tiles. The hole takes one, and the other must still go to points, since a platform may not be
// left without a plain landing tile.
TEST(LevelTest, AHoleOnATwoTilePlatformLeavesOnlyOneTileWithPoints) {
    LevelConfiguration band = RichBand();
    band.minGroundAmountPerPlatform = 2;
    band.maxGroundAmountPerPlatform = 3;
    band.disableGroundFrequency = 1.0f;
    band.listObstacleConfiguration = {{ObstacleType::SPIKE_OBSTACLE, 1.0f}};
    band.listBoosterConfiguration = {{BoosterType::X2_POINT, 1.0f}};
    band.listTrapConfiguration = {{TrapType::DEVIDE_POINT_BY_2, 1.0f}};
    Harness h;
    IngameFixture level(h, IngameDesign{.levels = {band}});
    h.Step();

    const auto& platforms = level.Pool().Platforms().List();
    // The first three platforms are the empty ones, which have neither holes nor points.
    for (std::size_t k = 3; k < platforms.size(); ++k) {
        const auto tiles = ActiveTilesAt(level.Pool(), platforms[k]->GetTransform().Position().z);
        ASSERT_EQ(tiles.size(), 1u) << k;
        const TileContent c = ContentOf(level.Pool(), *tiles.front());
        EXPECT_EQ(c.points, 1) << k;
        EXPECT_EQ(c.Total(), 1) << k;
    }
    // Built ahead for the band, but none placed.
    const auto noneOut = [](const auto& pieces) {
        return std::none_of(pieces.begin(), pieces.end(),
                            [](const auto* piece) { return piece->Object().ActiveSelf(); });
    };
    EXPECT_TRUE(noneOut(level.Pool().Obstacles().List()));
    EXPECT_TRUE(noneOut(level.Pool().Boosters().List()));
    EXPECT_TRUE(noneOut(level.Pool().Traps().List()));
}

// Eight platforms are fewer than the ten that setup can lay, so setup reaches the end of the track
// and places the end section at once.
TEST(LevelTest, AShortTrackPlacesTheTankWallsAndFinishDuringSetup) {
    LevelConfiguration band = PlainBand();
    band.minPlatformAmount = 8;
    band.maxPlatformAmount = 9;
    band.minWallAmount = 3;
    band.maxWallAmount = 4;
    // The last platform may be shifted by -3 to 3, yet the tank, walls and finish are expected at
    // the start's own x: the end section ignores that shift.
    band.minHorizontalDeviation = -3;
    band.maxHorizontalDeviation = 4;
    const glm::vec3 start{2.0f, 1.0f, 5.0f};
    Harness h;
    IngameFixture level(h, IngameDesign{.levels = {band}, .playerStart = start});
    h.Step();

    const auto& walls = level.Ingame().ListWallParams();
    ASSERT_EQ(walls.size(), 3u);
    EXPECT_TRUE(walls[0].IsEmptyWall());
    EXPECT_FALSE(walls[1].IsEmptyWall());
    // The eighth platform has index 7 and lies 7 * 10 beyond the start. With the start at z 5 this
    // is 75, which puts the tank at 87, the walls at 92, 122 and 152, and the finish at 167.
    const float last = start.z + 70.0f;  // platform 7
    EXPECT_TRUE(level.Tank().Object().ActiveSelf());
    EXPECT_EQ(level.Tank().GetTransform().Position(), glm::vec3(start.x, start.y, last + 12.0f));
    const auto& placed = level.Pool().Walls().List();
    ASSERT_EQ(placed.size(), 3u);
    for (std::size_t j = 0; j < placed.size(); ++j) {
        EXPECT_TRUE(placed[j]->Object().ActiveSelf());
        EXPECT_EQ(placed[j]->GetTransform().Position(),
                  glm::vec3(start.x, start.y, last + 17.0f + 30.0f * static_cast<float>(j)));
    }
    EXPECT_TRUE(level.Finish().ActiveSelf());
    EXPECT_EQ(level.Finish().GetTransform().Position(),
              glm::vec3(start.x, start.y, last + 2.0f + 30.0f * 3.0f));
    for (const GroundController* tile : ActiveTilesAt(level.Pool(), last)) {
        EXPECT_TRUE(tile->IsLastGround());
    }

    // Once the finish stands, further requests place nothing.
    level.Ingame().CreateNextPlatform();
    EXPECT_EQ(level.Pool().Walls().List().size(), 3u);
    EXPECT_EQ(level.Pool().Platforms().List().size(), 8u);
    EXPECT_EQ(level.Tank().GetTransform().Position().z, last + 12.0f);
}

TEST(LevelTest, TheEndSectionAndTankPiecesAreBuiltWithTheLevelAndTakenFromThePools) {
    LevelConfiguration band = PlainBand();
    band.minPlatformAmount = 14;
    band.maxPlatformAmount = 15;
    band.minWallAmount = 4;
    band.maxWallAmount = 5;
    band.magnetItemFrequency = 1.0f;  // a magnet on every wall
    Harness h;
    IngameFixture level(
        h, IngameDesign{.levels = {band}, .initialPlatformAmount = 10, .withTankPhase = true});
    h.Step();

    // The expected numbers come from the drawn wall parameters. The empty wall holds no items, and
    // every other wall adds its coins and, at frequency 1, one magnet.
    std::size_t coins = 0;
    std::size_t magnets = 0;
    for (const WallParams& wall : level.Ingame().ListWallParams()) {
        if (!wall.IsEmptyWall()) {
            coins += static_cast<std::size_t>(wall.CoinItemAmount());
            ++magnets;
        }
    }
    // These are copies, not references. The comparison after the track is finished would otherwise
    // hold a list against itself and could not notice a piece added later.
    const std::vector<WallController*> walls = level.Pool().Walls().List();
    const std::vector<ItemController*> items = level.Pool().Items().List();
    ASSERT_EQ(walls.size(), level.Ingame().ListWallParams().size());
    EXPECT_EQ(items.size(), coins + magnets);
    EXPECT_EQ(level.Effects().ListCollectCoinItemEffect().size(), coins);
    EXPECT_EQ(level.Effects().ListCollectMagnetItemEffect().size(), magnets);
    // Enough for three bullets a volley at the highest fire rate over the longest range, and
    // for their hits' bursts.
    const std::size_t fastest = 3 * DataManager::MaximumFireRate;
    // Bullets in the air at once are bullets per second times seconds of flight, and the flight
    // lasts distance divided by speed. A smaller pool would have to grow in the middle of the
    // shooting.
    EXPECT_GE(level.Pool().Bullets().List().size(),
              fastest * DataManager::MaximumFireDistance / BulletController::Speed);
    EXPECT_GE(level.Effects().ListBulletExplodeEffect().size(),
              fastest * static_cast<std::size_t>(EffectManager::kParticleEffectSeconds));
    for (const WallController* wall : walls) {
        EXPECT_FALSE(wall->Object().ActiveSelf());
    }
    for (const ItemController* item : items) {
        EXPECT_FALSE(item->Object().ActiveSelf());
    }
    EXPECT_FALSE(level.Finish().ActiveSelf());

    // Four of the 14 platforms are still to come after the ten of setup, so five requests are
    // enough to lay them and bring out the end section.
    for (int i = 0; i < 5; ++i) {
        level.Ingame().CreateNextPlatform();
    }
    EXPECT_TRUE(level.Finish().ActiveSelf());
    // Equal lists mean the same objects in the same order: the end section was filled by switching
    // on what the pools already held.
    EXPECT_EQ(level.Pool().Walls().List(), walls);
    EXPECT_EQ(level.Pool().Items().List(), items);
    for (const WallController* wall : walls) {
        EXPECT_TRUE(wall->Object().ActiveSelf());
    }
}

// With 0.2 and 0.3 the sum is below 1, so the remaining 0.5 is the chance of choosing nothing.
// With 2 and 6 the sum is 8, so the shares are 2/8 and 6/8 and something is chosen each time. A
// sum of exactly 1 reads the same either way, and an entry of weight 0 is not picked.
TEST(LevelTest, WeightedChoiceTreatsSmallSumsAsProbabilitiesAndLargeOnesAsWeights) {
    const struct {
        float first, second;
        double expectFirst, expectSecond, expectNone;
    } cases[] = {
        {0.2f, 0.3f, 0.20, 0.30, 0.50},
        {2.0f, 6.0f, 0.25, 0.75, 0.00},
        {0.0f, 1.0f, 0.00, 1.00, 0.00},
    };
    engine::Random::Seed(7);
    // At 40000 draws the standard deviation of a share is at most 0.0025, so the tolerance of 0.01
    // is four deviations wide. The fixed seed makes the result repeatable.
    constexpr int kDraws = 40000;
    for (const auto& c : cases) {
        const std::vector<BoosterConfiguration> list = {{BoosterType::X2_POINT, c.first},
                                                        {BoosterType::X5_POINT, c.second}};
        int first = 0, second = 0, none = 0;
        for (int i = 0; i < kDraws; ++i) {
            // The result points into the list itself, so the entry is recognised by its address.
            // Null means that nothing was chosen.
            const BoosterConfiguration* chosen = PlatformController::ChooseWeighted(&list);
            (chosen == &list[0] ? first : chosen == &list[1] ? second : none) += 1;
        }
        EXPECT_NEAR(first / double(kDraws), c.expectFirst, 0.01) << c.first << "/" << c.second;
        EXPECT_NEAR(second / double(kDraws), c.expectSecond, 0.01) << c.first << "/" << c.second;
        EXPECT_NEAR(none / double(kDraws), c.expectNone, 0.01) << c.first << "/" << c.second;
    }
    const std::vector<BoosterConfiguration> empty;
    // An empty list and a missing list are both valid input and choose nothing. The second call
    // names its type because it cannot be deduced from nullptr.
    EXPECT_EQ(PlatformController::ChooseWeighted(&empty), nullptr);
    EXPECT_EQ(PlatformController::ChooseWeighted<BoosterConfiguration>(nullptr), nullptr);
}

TEST(LevelTest, PiecesRecycleFifteenUnitsBehindAndThePoolsStopGrowing) {
    LevelConfiguration band = RichBand();
    // Sixty platforms reach z 590, so the run to 520 ends before the last platform and measures
    // only steady recycling.
    band.minPlatformAmount = 60;
    band.maxPlatformAmount = 61;
    band.minHorizontalDeviation = 0;  // the character lands on every centre tile by itself
    band.maxHorizontalDeviation = 1;
    band.minGroundAmountPerPlatform = 2;  // a booster and a point tile on every platform
    band.maxGroundAmountPerPlatform = 3;
    band.disableGroundFrequency = 0.0f;
    band.listObstacleConfiguration.clear();
    band.listBoosterConfiguration = {{BoosterType::X2_POINT, 1.0f}};
    Harness h;
    IngameFixture level(h, IngameDesign{.levels = {band}});
    const PoolManager& pool = level.Pool();

    auto sizes = [&] {
        return std::vector<std::size_t>{pool.Platforms().List().size(),
                                        pool.Grounds().List().size(), pool.Points().List().size(),
                                        pool.Boosters().List().size(), pool.Traps().List().size()};
    };
    // Stays empty until the character has passed z 150, then holds the pool sizes of that moment.
    // It is filled once, so later growth cannot slip into the reference.
    std::vector<std::size_t> warm;
    float before = level.PlayerPosition().z;
    while (level.PlayerPosition().z < 520.0f) {
        h.Step();
        // This must stop the test rather than just note the failure: a character that died might
        // never reach z 520, and the loop has no other limit.
        ASSERT_NE(level.Player().PlayerState(), PlayerState::Player_Died);
        // Pieces look at the character as it was when their frame began.
        const float limit = before - PlayerController::RecycleDistance;
        for (const PlatformController* p : pool.Platforms().List()) {
            if (p->Object().ActiveSelf()) {
                EXPECT_GE(p->GetTransform().Position().z, limit);
            }
        }
        for (const GroundController* tile : pool.Grounds().List()) {
            if (!tile->Object().ActiveSelf()) {
                continue;
            }
            EXPECT_GE(tile->GetTransform().Position().z, limit);
            // A reused tile carries exactly the one label it was given this time.
            EXPECT_LE(ContentOf(pool, *tile).Total(), 1);
        }
        for (const PointController* label : pool.Points().List()) {
            if (!label->Object().ActiveSelf()) {
                // A label back in the pool must have let go of its tile, or it would travel along
                // when that tile is placed elsewhere.
                EXPECT_EQ(label->GetTransform().Parent(), nullptr);
            }
        }
        before = level.PlayerPosition().z;
        if (warm.empty() && before > 150.0f) {
            warm = sizes();
        }
    }
    // From z 150 to 520 some 37 platforms were passed without one new piece being created.
    EXPECT_EQ(sizes(), warm);
    EXPECT_LE(pool.Platforms().List().size(), 12u);
}

TEST(LevelTest, EveryTenthLandingRunsTheNextGroundColourAlongTheTrack) {
    const std::vector<glm::vec4> colours = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    Harness h;
    // Not started, so only the landings counted here change the colour.
    IngameFixture level(h, IngameDesign{.groundColors = colours, .watchedTutorial = false});
    h.Step();
    const auto& platforms = level.Pool().Platforms().List();
    // The test does not assume which colour the level starts with; it reads it and takes the other
    // one as the next.
    const glm::vec4 first = platforms[0]->Material()->color;
    const glm::vec4 next = first == colours[0] ? colours[1] : colours[0];
    for (const PlatformController* p : platforms) {
        ASSERT_EQ(p->Material()->color, first);
    }

    for (int landing = 1; landing < 10; ++landing) {
        level.Ingame().CountPlayerJump();
    }
    // Nine landings are one short of a change, so even after a few frames nothing may have begun
    // to blend.
    h.Step(5);
    EXPECT_EQ(platforms[0]->Material()->color, first);

    // The nearest platform blends first; each further one starts 0.1 s later.
    level.Ingame().CountPlayerJump();
    // A blend lasts at most 0.2 s and platform k starts at k * 0.1 s. At 0.2 s platform 0 is done,
    // platform 1 is halfway, and platform 3, due at 0.3 s, is untouched.
    h.StepSeconds(0.2);
    EXPECT_EQ(platforms[0]->Material()->color, next);
    EXPECT_NE(platforms[1]->Material()->color, next);
    EXPECT_EQ(platforms[3]->Material()->color, first);
    h.StepSeconds(0.1);
    EXPECT_EQ(platforms[1]->Material()->color, next);
    EXPECT_EQ(platforms[4]->Material()->color, first);
    // Now 1.1 s after the landing: the tenth platform started at 0.9 s and has just had its 0.2 s.
    h.StepSeconds(0.8);
    for (const PlatformController* p : platforms) {
        EXPECT_EQ(p->Material()->color, next);
    }

    // The 20th landing wraps from the last colour back to the first.
    for (int landing = 11; landing <= 20; ++landing) {
        level.Ingame().CountPlayerJump();
    }
    h.StepSeconds(1.2);
    for (const PlatformController* p : platforms) {
        EXPECT_EQ(p->Material()->color, first);
    }
}

// --- obstacles -------------------------------------------------------------------------------

// An obstacle taken from the pool and set up away from the track, the way a tile places one.
ObstacleController& PlaceObstacle(PoolManager& pool, ObstacleType type) {
    ObstacleController* obstacle = pool.Obstacles().Take(type);
    // The place must be set before OnSetup, which adjusts it: a fire is lifted from y 0 to 0.01,
    // and setting the position afterwards would undo that.
    obstacle->GetTransform().SetPosition({60.0f, 0.0f, 0.0f});
    obstacle->Object().SetActive(true);
    obstacle->OnSetup();
    return *obstacle;
}

TEST(LevelTest, FireCyclesItsMeshesFifthOfASecondEachAndStartsOverWhenReused) {
    Harness h;
    IngameFixture level(h, IngameDesign{.watchedTutorial = false});
    h.Step();
    auto& fire = static_cast<FireObstacleController&>(
        PlaceObstacle(level.Pool(), ObstacleType::FIRE_OBSTACLE));
    EXPECT_NEAR(fire.GetTransform().Position().y, 0.01f, 1e-6f);
    const auto& meshes = level.FireMeshes();
    h.Step();
    // At 60 frames a second a fifth of a second is 12 frames: the mesh must still be shown after
    // 11 and be replaced on the twelfth. The sequence goes round twice to cover the wrap from the
    // last mesh to the first.
    for (int shown : {0, 1, 2, 0, 1, 2, 0}) {
        EXPECT_EQ(fire.meshFilter->GetMesh(), meshes[static_cast<std::size_t>(shown)]);
        h.Step(11);
        EXPECT_EQ(fire.meshFilter->GetMesh(), meshes[static_cast<std::size_t>(shown)]);
        h.Step();
    }

    // Back in the pool in mid-cycle; taken again, it begins with the first mesh.
    h.Step(12);
    ASSERT_NE(fire.meshFilter->GetMesh(), meshes[0]);
    fire.Object().SetActive(false);
    // Switching the object off is enough to return it. Getting the same object back proves that
    // the restart is tested on a reused fire and not on a new one.
    EXPECT_EQ(&PlaceObstacle(level.Pool(), ObstacleType::FIRE_OBSTACLE), &fire);
    h.Step();
    EXPECT_EQ(fire.meshFilter->GetMesh(), meshes[0]);
}

TEST(LevelTest, ASawBladeCrossesTheTileBackAndForthSpinningWithItsDirection) {
    Harness h;
    // Equal bounds leave no spread in the drawn speed, so the travel times below can be given in
    // frames.
    IngameFixture level(h, IngameDesign{.watchedTutorial = false,
                                        .minSawMovementSpeed = 10.0f,
                                        .maxSawMovementSpeed = 10.0f});
    h.Step();
    auto& saw = static_cast<SawObstacleController&>(
        PlaceObstacle(level.Pool(), ObstacleType::SAW_OBSTACLE));
    engine::Transform& blade = *saw.sawObjectTrans;
    const glm::vec3 start = blade.LocalPosition();
    h.Step();  // the blade sets off in the frame after its setup
    const float first = blade.LocalPosition().x - start.x;
    ASSERT_NE(first, 0.0f);
    // The blade may set off either way, so every later expectation is written relative to this
    // sign.
    const float side = first > 0.0f ? 1.0f : -1.0f;
    // Turning by 150 degrees a second: forwards about z while going left, backwards right.
    const float turned = glm::degrees(glm::eulerAngles(blade.LocalRotation()).z);
    // One frame turns the blade by 150 / 60 = 2.5 degrees, to -2.5 when it set off to the right
    // and +2.5 to the left.
    EXPECT_NEAR(turned, -side * 150.0f / 60.0f, 1e-3f);

    // At speed 10 the first leg takes 0.4 s from the middle, every crossing 0.8 s (to within
    // the frame that the summed frame times need to reach a leg's duration).
    int frames = 1;
    auto framesTo = [&](float x) {
        int n = 0;
        // The blade has to stand on the corner itself in some frame, not merely pass it. The limit
        // of 100 keeps a blade that never gets there from hanging the test; the count then fails
        // the range checks.
        while (std::abs(blade.LocalPosition().x - x) > 1e-6f && n < 100) {
            h.Step();
            ++n;
        }
        return n;
    };
    frames += framesTo(side * 0.7f);
    EXPECT_GE(frames, 24);
    EXPECT_LE(frames, 25);
    for (float corner : {-side * 0.7f, side * 0.7f, -side * 0.7f}) {
        const int crossing = framesTo(corner);
        EXPECT_GE(crossing, 48) << corner;
        EXPECT_LE(crossing, 49) << corner;
    }
    EXPECT_EQ(blade.LocalPosition().y, 0.0f);
}

// --- the level's states -----------------------------------------------------------------------

// Every state the level broadcasts while it lives.
class StateRecorder {
public:
    // Subscribes to an event shared by all levels, with a callback that holds this object's
    // address. The destructor must therefore unsubscribe, and copying is forbidden because two
    // objects would own one token.
    StateRecorder()
        : token(IngameManager::IngameStateChanged.Subscribe(
              [this](IngameState s) { raised.push_back(s); })) {}
    ~StateRecorder() { IngameManager::IngameStateChanged.Unsubscribe(token); }
    StateRecorder(const StateRecorder&) = delete;
    StateRecorder& operator=(const StateRecorder&) = delete;

    // Declared before the token, so the list already exists when the subscription is made in the
    // constructor.
    std::vector<IngameState> raised;

private:
    engine::Event<IngameState>::Token token;
};

TEST(LevelStateTest, TheLevelStartsByItselfOnlyOnceTheTutorialWasSeen) {
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        Harness h;
        IngameFixture level(h, IngameDesign{.watchedTutorial = watched});
        h.Step();
        // A level that has not started yet reports the same state as one that is lost, so this
        // value alone does not tell that a game was played.
        EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_GameOver);
        EXPECT_EQ(level.ShowCount(ViewType::INGAME_VIEW), 0);
        h.Step();
        EXPECT_EQ(level.ShowCount(ViewType::INGAME_VIEW), 1);
        h.StepSeconds(0.15);
        EXPECT_EQ(level.Ingame().IngameState(),
                  watched ? IngameState::Ingame_Playing : IngameState::Ingame_GameOver);
        EXPECT_EQ(level.Player().PlayerState(),
                  watched ? PlayerState::Player_Living : PlayerState::Player_Prepare);
        EXPECT_EQ(level.Sound().musicSource->Clip() == GameSounds::LevelMusic(), watched);
    }
}

TEST(LevelStateTest, GameOverTwiceRaisesOnceButShowsTheEndScreenAndPlaysTheSoundTwice) {
    Harness h;
    IngameFixture level(h);
    h.StepSeconds(0.3);
    // Created after the level has begun, so the change to playing at the start is not in the list.
    StateRecorder states;
    level.Ingame().GameOver();
    level.Ingame().GameOver();
    // The second call finds the state unchanged and broadcasts nothing, while its sound and its
    // end screen still follow.
    EXPECT_EQ(states.raised, std::vector<IngameState>{IngameState::Ingame_GameOver});
    EXPECT_EQ(level.Sounding(level.Sound().LevelFailed()), 2);
    // The end screen comes 0.25 s after the call: nothing at 0.2 s, and both requests by 0.25 s.
    h.StepSeconds(0.2);
    EXPECT_EQ(level.ShowCount(ViewType::ENDGAME_VIEW), 0);
    h.StepSeconds(0.05);
    EXPECT_EQ(level.ShowCount(ViewType::ENDGAME_VIEW), 2);
}

TEST(LevelStateTest, AReviveIsOfferedOnceAndADeathAfterItEndsTheLevel) {
    Harness h;
    IngameFixture level(h);
    h.StepSeconds(0.3);
    StateRecorder states;
    level.Ingame().Revive();
    EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_Revive);
    h.StepSeconds(0.95);
    EXPECT_EQ(level.ShowCount(ViewType::REVIVE_VIEW), 0);
    h.StepSeconds(0.05);
    EXPECT_EQ(level.ShowCount(ViewType::REVIVE_VIEW), 1);
    EXPECT_TRUE(level.Sound().musicSource->IsPaused());

    level.Ingame().SetContinueGame();
    EXPECT_TRUE(level.Ingame().IsRevived());
    // Play resumes a few frames after the request, not at once: the state is still the revive
    // after two frames and playing after four.
    h.Step(2);
    EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_Revive);
    h.Step(2);
    EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_Playing);
    h.Step();
    // The first showing was at the start of the level, the second comes with the return from the
    // revive.
    EXPECT_EQ(level.ShowCount(ViewType::INGAME_VIEW), 2);
    EXPECT_FALSE(level.Sound().musicSource->IsPaused());

    // The level remembers that it was revived, so this death goes straight to game over instead of
    // raising a second revive.
    level.Ingame().HandlePlayerDied();
    EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_GameOver);
    EXPECT_EQ(states.raised,
              (std::vector<IngameState>{IngameState::Ingame_Revive, IngameState::Ingame_Playing,
                                        IngameState::Ingame_GameOver}));
    // After a death the end screen waits a full second, longer than the 0.25 s after a direct call
    // to GameOver.
    h.StepSeconds(0.95);
    EXPECT_EQ(level.ShowCount(ViewType::ENDGAME_VIEW), 0);
    h.StepSeconds(0.05);
    EXPECT_EQ(level.ShowCount(ViewType::ENDGAME_VIEW), 1);
    EXPECT_EQ(level.Sounding(level.Sound().LevelFailed()), 1);
}

TEST(LevelStateTest, CompletingALevelRaisesTheSavedLevelUnlessATestingLevelIsPlayed) {
    const struct {
        // Testing level 0 means none: the saved level 3 is played and becomes 4. With 7 set, level
        // 7 is played and the saved 3 stays as it was.
        int32_t testingLevel, expectCurrent, expectSaved;
    } cases[] = {{0, 3, 4}, {7, 7, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.testingLevel);
        Harness h;
        IngameFixture level(h, IngameDesign{.testingLevel = c.testingLevel, .savedLevel = 3});
        h.StepSeconds(0.3);
        EXPECT_EQ(level.Ingame().CurrentLevel(), c.expectCurrent);
        level.Ingame().CompletedLevel();
        EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_CompleteLevel);
        EXPECT_EQ(level.Player().PlayerState(), PlayerState::Player_CompletedLevel);
        EXPECT_EQ(PlayerDataHandler::GetCurrentLevel(), c.expectSaved);
        EXPECT_EQ(level.Sounding(level.Sound().LevelCompleted()), 1);
        h.StepSeconds(1.0);
        EXPECT_EQ(level.ShowCount(ViewType::ENDGAME_VIEW), 1);
    }
}

TEST(LevelStateTest, ALevelBeyondEveryBandPlaysTheLastBand) {
    Harness h;
    LevelConfiguration early = PlainBand();
    early.maxLevel = 5;
    LevelConfiguration late = PlainBand();
    late.minLevel = 5;
    late.maxLevel = 10;
    // Bounds of 30 and 31 leave exactly 30 platforms, which marks the track as drawn from the
    // later band.
    late.minPlatformAmount = 30;
    late.maxPlatformAmount = 31;
    TankParamsConfiguration tankEarly, tankLate;
    tankEarly.maxLevel = 5;
    tankLate.minLevel = 5;
    tankLate.maxLevel = 10;
    tankLate.tankMovementSpeed = 22;
    IngameFixture level(
        h, IngameDesign{.levels = {early, late}, .tanks = {tankEarly, tankLate}, .savedLevel = 50});
    h.Step();
    EXPECT_EQ(level.Ingame().ListPlatformParams().size(), 30u);
    // Falling back is not silent: the level is playable, but the log names the level that no band
    // covers. The tank's settings fall back to their last band in the same way, recognised by the
    // speed 22.
    EXPECT_TRUE(h.Logged("no level band covers level 50"));
    ASSERT_NE(level.Ingame().GetTankParamsConfiguration(), nullptr);
    EXPECT_EQ(level.Ingame().GetTankParamsConfiguration()->TankMovementSpeed(), 22);
}

}  // namespace
}  // namespace Orvanta
