// The character on the platform run as a player meets it: bounces of a fixed number of frames,
// drag steering, what each kind of tile does to the points, the four obstacles and the fall,
// the revive from the last tile, pause in mid-air and the jump into the tank.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/ModelLibrary.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "game/level/run/BoosterController.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PointController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/run/TankSeat.h"
#include "game/level/run/TrapController.h"
#include "game/level/run/obstacles/ObstacleController.h"
#include "game/scenes/TankPhaseTemplates.h"
#include "game/sound/SoundManager.h"
#include "tests/support/IngameFixture.h"

namespace Orvanta {
namespace {

using orvanta_test::Harness;
using orvanta_test::IngameDesign;
using orvanta_test::IngameFixture;
using orvanta_test::PlainBand;

constexpr float kFrame = 1.0f / 60.0f;
// Where a finger touches the screen without meeting a button.
constexpr glm::vec2 kScreenMiddle{360.0f, 640.0f};

// The world x of the first active piece in `list` standing at depth z, or NAN.
template <typename Piece>
float XOfPieceAt(const std::vector<Piece*>& list, float z) {
    for (const Piece* piece : list) {
        const glm::vec3 p = piece->GetTransform().Position();
        if (piece->Object().ActiveInHierarchy() && std::abs(p.z - z) < 1e-3f) {
            return p.x;
        }
    }
    return NAN;
}

GroundController* TileAt(const PoolManager& pool, float x, float z) {
    for (GroundController* tile : pool.Grounds().List()) {
        const glm::vec3 p = tile->GetTransform().Position();
        if (tile->Object().ActiveSelf() && std::abs(p.x - x) < 1e-3f && std::abs(p.z - z) < 1e-3f) {
            return tile;
        }
    }
    return nullptr;
}

float DegreesBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST(PlayerTest, AnArcLastsOneFrameMoreThanItsSamplesAndTurnsTheFigureOnce) {
    LevelConfiguration band = PlainBand();
    band.minPlayerJumpingPoints = 55;
    band.maxPlayerJumpingPoints = 56;
    Harness h;
    IngameFixture level(h, IngameDesign{.levels = {band}});
    ASSERT_TRUE(level.StepUntilState(PlayerState::Player_Living));
    const engine::Transform& figure = level.Player().meshRenderer->GetTransform();

    // Sample 0 was shown on the start frame; sample 55 (the end, 10 ahead) 55 frames later.
    float apex = 0.0f;
    glm::quat previous = figure.Rotation();
    for (int frame = 1; frame <= 55; ++frame) {
        h.Step();
        apex = std::max(apex, level.PlayerPosition().y);
        EXPECT_NEAR(DegreesBetween(previous, figure.Rotation()), 360.0f / 56.0f, 0.01f) << frame;
        previous = figure.Rotation();
        EXPECT_EQ(level.PlayerPosition().z == 10.0f, frame == 55) << frame;
    }
    EXPECT_NEAR(apex, 7.5f, 0.01f);  // half the control point's height
    // The landing test and the next arc's first sample share frame 56.
    h.Step();
    EXPECT_EQ(level.PlayerPosition().z, 10.0f);
    EXPECT_NEAR(DegreesBetween(glm::quat(1, 0, 0, 0), figure.Rotation()), 360.0f / 56.0f, 0.01f);
    h.Step();
    EXPECT_GT(level.PlayerPosition().z, 10.0f);
}

TEST(PlayerTest, DraggingMovesByTheDifferenceOfTheDistancesFromTheCentreLine) {
    const struct {
        float from, to, dragged;  // the move before the gain (swipeSpeed x frame time)
    } cases[] = {
        {2.0f, 5.0f, 3.0f},
        {-1.0f, 1.0f, 0.0f},
        {1.0f, -3.0f, -2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Harness h;
        IngameFixture level(h);
        ASSERT_TRUE(level.StepUntilState(PlayerState::Player_Living));
        const float x0 = level.PlayerPosition().x;
        h.PointerDown(level.ScreenPointForWorldX(c.from));
        h.Step();
        EXPECT_EQ(level.PlayerPosition().x, x0);  // the touch only sets its reference
        h.PointerMove(level.ScreenPointForWorldX(c.to));
        h.Step();
        EXPECT_NEAR(level.PlayerPosition().x - x0, c.dragged * level.Player().swipeSpeed * kFrame,
                    1e-3f);
    }
}

// A thumb's drag across a third of the play area, at the size of a tablet-like window and of a
// tall phone, through the pointer as a player makes it: the character moves one tile spacing
// (4 units), and holding the finger still afterwards, while the camera eases after it, moves it
// no further.
TEST(PlayerTest, ADragAcrossAThirdOfThePlayAreaMovesTheCharacterOneTile) {
    const struct { int width, height; } screens[] = {{720, 1280}, {390, 844}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        engine::Screen::SetSize(screen.width, screen.height);
        LevelConfiguration band = PlainBand();
        band.minPlayerJumpingPoints = 55;  // one arc holds the whole drag and the wait
        band.maxPlayerJumpingPoints = 56;
        Harness h;
        IngameFixture level(h, IngameDesign{.levels = {band}});
        ASSERT_TRUE(level.StepUntilState(PlayerState::Player_Living));
        const float x0 = level.PlayerPosition().x;
        const engine::Screen::Area area = engine::Screen::PlayArea();
        const glm::vec2 start = area.min + area.size * glm::vec2(0.5f, 0.3f);
        // Leftwards, onto the platform's left tile, in eight even moves.
        const glm::vec2 end = start - glm::vec2(area.size.x / 3.0f, 0.0f);
        h.PointerDown(start);
        h.Step();
        for (int i = 1; i <= 8; ++i) {
            h.PointerMove(start + (end - start) * (static_cast<float>(i) / 8.0f));
            h.Step();
        }
        const float moved = x0 - level.PlayerPosition().x;
        EXPECT_NEAR(moved, 4.0f, 0.05f);
        const float cameraX = level.MainCamera().GetTransform().Position().x;
        for (int i = 0; i < 30; ++i) {
            h.PointerMove(end);
            h.Step();
        }
        EXPECT_LT(level.MainCamera().GetTransform().Position().x, cameraX - 1.0f);  // it eased
        EXPECT_NEAR(x0 - level.PlayerPosition().x, moved, 1e-3f);
        h.PointerUp(end);
        engine::Screen::SetSize(720, 1280);
    }
}

TEST(PlayerTest, LandingAppliesTheTilesContentToThePoints) {
    enum class Target { EmptyTile, PointLabel, BoosterLabel, TrapLabel };
    struct Case {
        const char* name;
        Target target;
        BoosterType booster;
        TrapType trap;
        int32_t before, after;
        const char* shown;  // what the screens are told (nothing for plain points)
    };
    const Case cases[] = {
        {"empty", Target::EmptyTile, {}, {}, 42, 42, ""},
        {"+7", Target::PointLabel, {}, {}, 3, 10, ""},
        {"X3", Target::BoosterLabel, BoosterType::X3_POINT, {}, -4, -12, "×3"},
        {"÷2", Target::TrapLabel, {}, TrapType::DEVIDE_POINT_BY_2, 5, 2, "÷2"},
        {"Reverse", Target::TrapLabel, {}, TrapType::REVERSE_POINT, 120, 21, "Reverse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelConfiguration band = PlainBand();
        band.minPointAmount = 7;
        band.maxPointAmount = 8;
        if (c.target == Target::BoosterLabel) {
            band.listBoosterConfiguration = {{c.booster, 1.0f}};
        } else if (c.target == Target::TrapLabel) {
            band.listTrapConfiguration = {{c.trap, 1.0f}};
        }
        Harness h;
        IngameFixture level(h, IngameDesign{.levels = {band}});
        h.Step();
        const PoolManager& pool = level.Pool();
        // Platform 1 is blank; platform 3 is the first with contents. The blank platforms
        // have tiles at 0 and -4 as well, so steering there once lands on all of them.
        const float z = c.target == Target::EmptyTile ? 10.0f : 30.0f;
        const float x = c.target == Target::EmptyTile      ? 0.0f
                        : c.target == Target::PointLabel   ? XOfPieceAt(pool.Points().List(), z)
                        : c.target == Target::BoosterLabel ? XOfPieceAt(pool.Boosters().List(), z)
                                                           : XOfPieceAt(pool.Traps().List(), z);
        ASSERT_FALSE(std::isnan(x));
        GroundController* tile = TileAt(pool, x, z);
        ASSERT_NE(tile, nullptr);
        level.SteerTo(x);
        level.Player().SetCurrentPoint(c.before);
        std::vector<PointsChange> told;
        const auto token = GroundController::PointsChanged.Subscribe(
            [&told](const PointsChange& change) { told.push_back(change); });

        // The tile dips from the frame it is landed on.
        ASSERT_TRUE(h.StepUntil([&] { return tile->GetTransform().Position().y < 0.0f; }));
        EXPECT_EQ(level.Player().CurrentPoint(), c.after);
        GroundController::PointsChanged.Unsubscribe(token);
        if (*c.shown) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_STREQ(told[0].label, c.shown);
            EXPECT_EQ(told[0].before, c.before);
            EXPECT_EQ(told[0].after, c.after);
            EXPECT_NEAR(told[0].at.x, level.PlayerPosition().x, 1e-3f);
        } else {
            EXPECT_TRUE(told.empty());
        }
        EXPECT_GE(level.Sounding(level.Sound().PlayerJumped()), 1);
        EXPECT_EQ(level.Player().PlayerState(), PlayerState::Player_Living);
        // Down 0.5 in 0.15 s (nine frames, the first being the landing's), and back up
        // exactly where it was in as many.
        h.Step(8);
        EXPECT_EQ(tile->GetTransform().Position().y, -0.5f);
        h.Step(8);
        EXPECT_LT(tile->GetTransform().Position().y, 0.0f);
        h.Step();
        EXPECT_EQ(tile->GetTransform().Position().y, 0.0f);
    }
}

TEST(PlayerTest, LabelsShowTheirTexts) {
    Harness h;
    IngameFixture level(h);
    h.Step();
    PoolManager& pool = level.Pool();
    const struct {
        int32_t amount;
        const char* text;
    } points[] = {{0, "+0"}, {5, "+5"}, {-3, "-3"}};
    for (const auto& c : points) {
        PointController* label = pool.Points().Take();
        label->Object().SetActive(true);
        label->OnSetup(c.amount);
        EXPECT_EQ(label->pointText->GetText(), c.text);
        EXPECT_EQ(label->PointAmount(), c.amount);
    }
    const struct {
        BoosterType type;
        const char* text;
    } boosters[] = {{BoosterType::X4_POINT, "X4"}, {static_cast<BoosterType>(9), "X2"}};
    for (const auto& c : boosters) {
        BoosterController* label = pool.Boosters().Take();
        label->Object().SetActive(true);
        label->OnSetup(c.type);
        EXPECT_EQ(label->boosterText->GetText(), c.text);
    }
    const struct {
        TrapType type;
        const char* text;
    } traps[] = {{TrapType::DEVIDE_POINT_BY_3, "÷3"},
                 {TrapType::REVERSE_POINT, "Reverse"},
                 {static_cast<TrapType>(9), "÷2"}};
    for (const auto& c : traps) {
        TrapController* label = pool.Traps().Take();
        label->Object().SetActive(true);
        label->OnSetup(c.type);
        EXPECT_EQ(label->trapTypeText->GetText(), c.text);
    }
}

TEST(PlayerTest, EachObstacleKillsTheCharacterItsOwnWay) {
    struct Case {
        ObstacleType type;
        bool burnsOrFreezes;
        glm::vec4 color;
        const engine::AudioClipRef& (SoundManager::*sound)() const;
    };
    const PlayerController defaults;
    const Case cases[] = {
        {ObstacleType::SPIKE_OBSTACLE, false, {}, &SoundManager::PlayerExploded},
        {ObstacleType::SAW_OBSTACLE, false, {}, &SoundManager::PlayerExploded},
        {ObstacleType::FIRE_OBSTACLE, true, defaults.burnedColor, &SoundManager::PlayerBurned},
        {ObstacleType::ICE_OBSTACLE, true, defaults.freezedColor, &SoundManager::PlayerFreezed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.type));
        LevelConfiguration band = PlainBand();
        band.listObstacleConfiguration = {{c.type, 1.0f}};
        Harness h;
        IngameFixture level(h, IngameDesign{.levels = {band}});
        h.Step();
        PlayerController& player = level.Player();
        const float x = XOfPieceAt(level.Pool().Obstacles().List(), 30.0f);
        ASSERT_FALSE(std::isnan(x));
        level.SteerTo(x);
        player.SetCurrentPoint(9);

        // The landing test of the third arc finds the obstacle.
        ASSERT_TRUE(h.StepUntil([&] {
            return player.PlayerState() == PlayerState::Player_Died ||
                   player.meshRenderer->GetMaterial()->color == c.color;
        }));
        const engine::AudioClipRef& clip = (level.Sound().*c.sound)();
        EXPECT_GE(level.Sounding(clip), 1);
        if (c.burnsOrFreezes) {
            EXPECT_EQ(player.PlayerState(), PlayerState::Player_Living);
            const engine::ParticleSystem* effect =
                c.type == ObstacleType::FIRE_OBSTACLE ? player.burnedEffect : player.freezedEffect;
            EXPECT_TRUE(effect->Object().ActiveSelf());
            EXPECT_TRUE(effect->IsPlaying());
            h.StepSeconds(0.48);
            EXPECT_EQ(player.PlayerState(), PlayerState::Player_Living);
            h.StepSeconds(0.02);
            EXPECT_EQ(player.PlayerState(), PlayerState::Player_Died);
        } else {
            // The figure bursts at once; the explosion is heard for the hit and the death.
            EXPECT_FALSE(player.meshRenderer->Enabled());
            EXPECT_EQ(level.Sounding(clip), 2);
        }
        EXPECT_EQ(player.CurrentPoint(), 9);
        EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_GameOver);
        // Dead, the character no longer steers.
        const float deadX = level.PlayerPosition().x;
        h.PointerDown(level.ScreenPointForWorldX(0.0f));
        h.Step();
        h.PointerMove(level.ScreenPointForWorldX(4.0f));
        h.Step();
        EXPECT_EQ(level.PlayerPosition().x, deadX);
        h.StepSeconds(1.0);
        EXPECT_EQ(level.ShowCount(ViewType::ENDGAME_VIEW), 1);
    }
}

TEST(PlayerTest, MissingEveryTileMakesTheCharacterFallAndDieHalfASecondLater) {
    Harness h;
    IngameFixture level(h);
    h.Step();
    level.SteerTo(50.0f);
    PlayerController& player = level.Player();
    ASSERT_TRUE(h.StepUntil([&] { return level.PlayerPosition().z == 10.0f; }));
    const double arcEnd = engine::Time::TimeSinceStart();
    const engine::AudioClipRef& fall = level.Sound().PlayerFalled();

    // The landing test runs the frame after the arc's last sample; the fall begins with the
    // physics step after that.
    ASSERT_TRUE(h.StepUntil([&] { return level.Sounding(fall) == 1; }, 5));
    const double fallStart = engine::Time::TimeSinceStart();
    EXPECT_LE(fallStart - arcEnd, 2.0 * kFrame + 1e-6);
    EXPECT_FALSE(player.playerRigidbody->IsKinematic());
    h.Step();
    const glm::vec3 v = player.playerRigidbody->Velocity();
    EXPECT_LT(v.y, -20.0f);
    EXPECT_GT(v.z, 10.0f);

    ASSERT_TRUE(level.StepUntilState(PlayerState::Player_Died));
    EXPECT_NEAR(engine::Time::TimeSinceStart() - fallStart, 0.5, kFrame + 1e-6);
    EXPECT_EQ(level.Ingame().IngameState(), IngameState::Ingame_GameOver);
}

TEST(PlayerTest, ARevivedCharacterRestartsFromTheLastTileItLandedOn) {
    enum class Death { FallBeforeAnyLanding, FallAfterFirstLanding, FireOnThirdPlatform };
    const struct {
        const char* name;
        Death death;
    } cases[] = {{"fall at once", Death::FallBeforeAnyLanding},
                 {"fall after a landing", Death::FallAfterFirstLanding},
                 {"fire", Death::FireOnThirdPlatform}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelConfiguration band = PlainBand();
        if (c.death == Death::FireOnThirdPlatform) {
            band.listObstacleConfiguration = {{ObstacleType::FIRE_OBSTACLE, 1.0f}};
        }
        Harness h;
        IngameFixture level(h, IngameDesign{.levels = {band}});
        h.Step();
        PlayerController& player = level.Player();
        const glm::vec4 ownColor = player.meshRenderer->GetMaterial()->color;
        glm::vec3 expected{0.0f};
        if (c.death == Death::FallBeforeAnyLanding) {
            level.SteerTo(50.0f);
        } else if (c.death == Death::FallAfterFirstLanding) {
            ASSERT_TRUE(h.StepUntil([&] { return level.PlayerPosition().z > 10.5f; }));
            level.SteerTo(50.0f);
            expected = {0.0f, 0.0f, 10.0f};
        } else {
            const float x = XOfPieceAt(level.Pool().Obstacles().List(), 30.0f);
            level.SteerTo(x);
            expected = {x, 0.0f, 20.0f};
        }
        ASSERT_TRUE(level.StepUntilState(PlayerState::Player_Died));
        h.Step(3);

        level.Ingame().SetContinueGame();
        ASSERT_TRUE(level.StepUntilState(PlayerState::Player_Living, 5));
        // The tile had begun its dip when it was landed on, so the saved point lies a frame's
        // worth of the dip below the tile's top.
        if (c.death != Death::FallBeforeAnyLanding) {
            expected.y = -0.5f / 9.0f;
        }
        EXPECT_NEAR(level.PlayerPosition().x, expected.x, 1e-6f);
        EXPECT_NEAR(level.PlayerPosition().y, expected.y, 1e-6f);
        EXPECT_EQ(level.PlayerPosition().z, expected.z);
        EXPECT_EQ(player.GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
        EXPECT_TRUE(player.playerRigidbody->IsKinematic());
        EXPECT_TRUE(player.meshRenderer->Enabled());
        EXPECT_EQ(player.meshRenderer->GetMaterial()->color, ownColor);
        EXPECT_FALSE(player.burnedEffect->Object().ActiveSelf());

        // It waits on the tile, however long, until the player touches the screen; then the
        // bounces go on from there.
        h.StepSeconds(3.0);
        EXPECT_EQ(level.PlayerPosition().z, expected.z);
        EXPECT_TRUE(player.WaitingForFirstTouch());
        h.Tap(kScreenMiddle);
        EXPECT_FALSE(player.WaitingForFirstTouch());
        h.Step();
        EXPECT_GT(level.PlayerPosition().z, expected.z);
    }
}

TEST(PlayerTest, AfterARevivalTheFirstBounceWaitsForTheTouchAndForTheCameraToSettle) {
    Harness h;
    IngameFixture level(h, IngameDesign{});
    h.Step();
    PlayerController& player = level.Player();
    ASSERT_TRUE(h.StepUntil([&] { return level.PlayerPosition().z > 10.5f; }));
    level.SteerTo(50.0f);
    ASSERT_TRUE(level.StepUntilState(PlayerState::Player_Died));
    h.Step(3);
    level.Ingame().SetContinueGame();
    ASSERT_TRUE(level.StepUntilState(PlayerState::Player_Living, 5));

    // The tile it waits on is still there, though the fall threw the figure far forwards.
    bool onTile = false;
    for (const GroundController* tile : level.Pool().Grounds().List()) {
        const glm::vec3 p = tile->GetTransform().Position();
        onTile = onTile || (tile->Object().ActiveInHierarchy() && std::abs(p.z - 10.0f) < 0.5f &&
                            std::abs(p.x) < 1.0f);
    }
    EXPECT_TRUE(onTile);

    // A touch at once, while the camera still swings back from the fall: the figure stays
    // on its tile until the camera has come to rest.
    const engine::Transform& camera = level.MainCamera().GetTransform();
    EXPECT_TRUE(player.WaitingForFirstTouch());
    h.PointerDown(kScreenMiddle);
    h.Step();
    EXPECT_FALSE(player.WaitingForFirstTouch());
    glm::vec3 before = camera.Position();
    float lastMove = 1.0f;
    int frames = 0;
    while (level.PlayerPosition().z == 10.0f && frames < 600) {
        lastMove = std::abs(camera.Position().z - before.z);
        before = camera.Position();
        h.Step();
        ++frames;
    }
    EXPECT_GE(frames, 25) << "the camera had not settled yet";
    EXPECT_LT(lastMove, 0.5f / 60.0f + 1e-4f);
    EXPECT_GT(level.PlayerPosition().z, 10.0f);
    h.PointerUp(kScreenMiddle);
}

TEST(PlayerTest, PauseHoldsTheCharacterInTheAirAndResumeContinuesTheSameArc) {
    Harness h;
    IngameFixture level(h);
    ASSERT_TRUE(h.StepUntil([&] { return level.PlayerPosition().z > 4.0f; }));
    level.Ingame().PauseGame();
    h.Step();
    const glm::vec3 held = level.PlayerPosition();
    const glm::quat spin = level.Player().meshRenderer->GetTransform().Rotation();
    h.Step(30);
    EXPECT_EQ(level.PlayerPosition(), held);
    EXPECT_EQ(level.Player().meshRenderer->GetTransform().Rotation(), spin);
    EXPECT_GT(held.y, 1.0f);

    // After the resume the one arc carries on: a sample per frame, landing exactly on the
    // next platforms, and never a second bounce running beside it.
    level.Ingame().UnpauseGame();
    float z = held.z;
    int landings = 0;
    for (int frame = 0; frame < 40; ++frame) {
        h.Step();
        const float now = level.PlayerPosition().z;
        EXPECT_GE(now, z) << frame;
        EXPECT_LE(now - z, 1.0f + 1e-4f) << frame;
        landings += now == 10.0f || now == 20.0f || now == 30.0f ? 1 : 0;
        z = now;
    }
    EXPECT_GE(landings, 3);
    EXPECT_EQ(level.Player().PlayerState(), PlayerState::Player_Living);
}

TEST(PlayerTest, ALastTileSendsTheCharacterIntoTheTanksSeat) {
    LevelConfiguration band = PlainBand();
    band.minPlatformAmount = 4;  // the last platform, at z = 30, carries points
    band.maxPlatformAmount = 5;
    Harness h;
    IngameFixture level(h, IngameDesign{.levels = {band}});
    h.Step();
    // The tank waits 12 past the last platform; the seat is its model's seat anchor.
    const glm::vec3 seatInTank =
        engine::ModelLibrary::Info(TankPhaseDesign{}.tankModel).anchors.at("seat");
    const glm::vec3 seat = level.Tank().PlayerPosition();
    EXPECT_EQ(seat, glm::vec3(0.0f, 0.0f, 42.0f) + seatInTank);
    PlayerController& player = level.Player();
    ASSERT_TRUE(h.StepUntil([&] { return level.PlayerPosition().z == 30.0f; }));
    h.Step();  // the landing on the last tile; the first sample of the jump is its start

    // 41 positions, one per frame, then the character settles into the seat.
    for (int frame = 1; frame <= 40; ++frame) {
        h.Step();
        ASSERT_EQ(player.GetTransform().Parent(), nullptr) << frame;
    }
    EXPECT_EQ(level.PlayerPosition(), seat);
    h.Step();
    EXPECT_EQ(player.GetTransform().Parent(), &level.Tank().GetTransform());
    EXPECT_EQ(level.PlayerPosition(), seat - glm::vec3(0.0f, 1.5f, 0.0f));
    const engine::Transform& figure = player.meshRenderer->GetTransform();
    EXPECT_NEAR(figure.Position().y, seat.y, 1e-5f);
    EXPECT_EQ(figure.LocalRotation(), glm::quat(1, 0, 0, 0));

    // It rides along and steers no more.
    level.Tank().GetTransform().SetPosition({1.0f, 0.0f, 50.0f});
    const glm::vec3 riding = glm::vec3(1.0f, -1.5f, 50.0f) + seatInTank;
    EXPECT_EQ(level.PlayerPosition(), riding);
    h.PointerDown(level.ScreenPointForWorldX(0.0f));
    h.Step();
    h.PointerMove(level.ScreenPointForWorldX(4.0f));
    h.Step();
    EXPECT_EQ(level.PlayerPosition(), riding);
    EXPECT_EQ(player.PlayerState(), PlayerState::Player_Living);
}

}  // namespace
}  // namespace Orvanta
