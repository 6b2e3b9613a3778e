// What tells a player where the character comes down, and the sparks of a gain: the shadow
// straight under the figure, the glow on the tile under the landing point (and its colour on a
// tile with an obstacle), and bursts that grow with the points a tile gives.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/LandingGuide.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/run/obstacles/ObstacleController.h"
#include "tests/support/IngameFixture.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;
using orvanta_test::IngameDesign;
using orvanta_test::IngameFixture;
using orvanta_test::PlainBand;

// Platforms one arc of 56 frames apart on the centre line, tiles at x 0 and -4.
LevelConfiguration SlowBand() {
    LevelConfiguration band = PlainBand();
    band.minPlayerJumpingPoints = 55;
    band.maxPlayerJumpingPoints = 56;
    return band;
}

LandingGuide& GuideOf(Harness& h) {
    LandingGuide* guide = h.Scene().FindObjectOfType<LandingGuide>();
    EXPECT_NE(guide, nullptr);
    return *guide;
}

TEST(LandingGuideTest, TheGlowFollowsTheLandingTileAndTheShadowLiesStraightUnderTheFigure) {
    Harness h;
    IngameFixture level(h, IngameDesign{.levels = {SlowBand()}});
    ASSERT_TRUE(level.StepUntilState(PlayerState::Player_Living));
    const LandingGuide& guide = GuideOf(h);
    h.Step(3);  // just off the first tile, on the way to the one 10 ahead

    // The shadow lies on the tile it left, exactly under the figure; the glow on the tile it
    // is heading for.
    const glm::vec3 figure = level.PlayerPosition();
    ASSERT_TRUE(guide.shadow->Object().ActiveSelf());
    const glm::vec3 shadow = guide.shadow->GetTransform().Position();
    EXPECT_FLOAT_EQ(shadow.x, figure.x);
    EXPECT_FLOAT_EQ(shadow.z, figure.z);
    EXPECT_NEAR(shadow.y, LandingGuide::kShadowLift, 1e-3f);
    ASSERT_NE(guide.HighlightedTile(), nullptr);
    EXPECT_EQ(guide.HighlightedTile()->GetTransform().Position(), glm::vec3(0.0f, 0.0f, 10.0f));
    EXPECT_TRUE(guide.highlight->Object().ActiveSelf());

    // Steered over the left tile the glow moves there; over the void it goes out.
    level.SteerTo(-4.0f);
    h.Step();
    ASSERT_NE(guide.HighlightedTile(), nullptr);
    EXPECT_EQ(guide.HighlightedTile()->GetTransform().Position(), glm::vec3(-4.0f, 0.0f, 10.0f));
    EXPECT_EQ(guide.highlight->GetTransform().Position().x, -4.0f);
    level.SteerTo(9.0f);
    h.Step();
    EXPECT_EQ(guide.HighlightedTile(), nullptr);
    EXPECT_FALSE(guide.highlight->Object().ActiveSelf());

    // Once it fell and died, neither mark is left.
    ASSERT_TRUE(level.StepUntilState(PlayerState::Player_Died));
    h.Step();
    EXPECT_FALSE(guide.shadow->Object().ActiveSelf());
    EXPECT_FALSE(guide.highlight->Object().ActiveSelf());
}

TEST(LandingGuideTest, ATileWithAnObstacleGlowsInTheDeadlyColour) {
    LevelConfiguration band = SlowBand();
    band.listObstacleConfiguration = {{ObstacleType::SPIKE_OBSTACLE, 1.0f}};
    Harness h;
    IngameFixture level(h, IngameDesign{.levels = {band}});
    ASSERT_TRUE(level.StepUntilState(PlayerState::Player_Living));
    const LandingGuide& guide = GuideOf(h);
    // The fourth platform (z 30) is the first that is not empty: one of its two tiles has the
    // spike. Heading for it, the glow is red over the spike and the safe colour over the other.
    ASSERT_TRUE(h.StepUntil([&] { return level.PlayerPosition().z > 21.0f; }));
    for (const float x : {0.0f, -4.0f}) {
        level.SteerTo(x);
        h.Step();
        ASSERT_NE(guide.HighlightedTile(), nullptr) << x;
        bool spiked = false;
        for (const ObstacleController* o : level.Pool().Obstacles().List()) {
            const glm::vec3 p = o->GetTransform().Position();
            spiked = spiked || (o->Object().ActiveSelf() && std::abs(p.z - 30.0f) < 0.5f &&
                                std::abs(p.x - x) < 0.5f);
        }
        const glm::vec4 c = guide.highlight->Color();
        const glm::vec4 want = spiked ? guide.deadlyColor : guide.safeColor;
        EXPECT_EQ(glm::vec3(c), glm::vec3(want)) << x;
    }
}

TEST(LandingGuideTest, AGainThrowsMoreSparksTheMorePointsItGives) {
    const struct {
        int32_t points;
        int32_t sparks;
    } cases[] = {{1, 6}, {5, 18}, {30, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        LevelConfiguration band = PlainBand();
        band.minPointAmount = c.points;
        band.maxPointAmount = c.points + 1;
        Harness h;
        IngameFixture level(h, IngameDesign{.levels = {band}});
        EXPECT_EQ(level.Effects().PointBurstParticles(c.points), c.sparks);
        // The first three platforms give nothing and throw nothing; the fourth's tile does.
        ASSERT_TRUE(h.StepUntil([&] { return level.Player().CurrentPoint() > 0; }));
        h.Step();  // a burst throws its sparks on its first frame
        int thrown = 0;
        for (const engine::ParticleSystem* burst : level.Effects().ListPointBurstEffect()) {
            if (burst->Object().ActiveSelf()) {
                thrown += burst->ParticleCount();
            }
        }
        EXPECT_EQ(thrown, c.sparks);
    }
}

}  // namespace
}  // namespace Orvanta
