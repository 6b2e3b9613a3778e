// Drawing state that game code reads without a window: camera mappings, materials shared or
// owned, renderer bounds and visibility, particle emission, and captures refused headless.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/app/StatsOverlay.h"
#include "engine/assets/ProceduralMeshes.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/Random.h"
#include "engine/scene/Transform.h"
#include "tests/support/Harness.h"

using namespace engine;
using orvanta_test::Harness;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(720, 1280); }
    void TearDown() override { Screen::SetSize(720, 1280); }

    // A camera behind and above the origin looking down the track, like the game's.
    Camera& MakeCamera(const glm::vec3& pos = {0, 6, -8}, const glm::vec3& euler = {30, 0, 0}) {
        SceneObject& o = h.Scene().CreateObject("Camera");
        o.GetTransform().SetPosition(pos);
        o.GetTransform().SetEulerAngles(euler);
        return o.AddComponent<Camera>();
    }

    Harness h;
};

TEST_F(RenderTest, CameraScreenMappingsRoundTripAndKeepLeftHandedAxes) {
    Camera& cam = MakeCamera({1, 6, -8}, {30, 20, 0});
    const glm::vec3 fwd = cam.GetTransform().Forward();
    const glm::vec3 pos = cam.GetTransform().Position();

    // A point straight ahead lands in the middle of the screen, at its distance.
    ExpectNear(cam.WorldToScreenPoint(pos + fwd * 10.0f), {360, 640, 10}, 1e-3f);
    ExpectNear(cam.ScreenToWorldPoint({360, 640, 10}), pos + fwd * 10.0f, 1e-4f);

    // Right of the camera is right on screen, up is up: a mirrored projection fails here.
    const glm::vec3 ahead = pos + fwd * 10.0f;
    EXPECT_GT(cam.WorldToScreenPoint(ahead + cam.GetTransform().Right()).x, 360.0f);
    EXPECT_GT(cam.WorldToScreenPoint(ahead + cam.GetTransform().Up()).y, 640.0f);

    for (const glm::vec3 screen : {glm::vec3(0, 0, 1), glm::vec3(720, 1280, 50),
                                   glm::vec3(100, 1000, 7.5f), glm::vec3(700, 20, 0.5f)}) {
        ExpectNear(cam.WorldToScreenPoint(cam.ScreenToWorldPoint(screen)), screen, 2e-3f);
    }
    // The screen's corners sit on the edge of the vertical field of view.
    const glm::vec3 topMiddle = cam.ScreenToWorldPoint({360, 1280, 10});
    const float angle = glm::degrees(std::acos(glm::dot(glm::normalize(topMiddle - pos), fwd)));
    EXPECT_NEAR(angle, cam.fieldOfView * 0.5f, 1e-2f);

    // The mappings follow the screen size, as on a resized window.
    Screen::SetSize(1080, 1920);
    ExpectNear(cam.WorldToScreenPoint(ahead), {540, 960, 10}, 1e-3f);

    const Ray ray = cam.ViewportPointToRay({0.5f, 0.5f});
    ExpectNear(ray.origin, pos, 1e-5f);
    ExpectNear(ray.direction, fwd, 1e-5f);
}

TEST_F(RenderTest, MainCameraIsTheFirstEnabledOne) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& a = MakeCamera();
    Camera& b = MakeCamera();
    EXPECT_EQ(Camera::Main(), &a);
    a.Object().SetActive(false);
    EXPECT_EQ(Camera::Main(), &b);
    b.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    b.SetEnabled(true);
    a.Object().SetActive(true);
    EXPECT_EQ(Camera::Main(), &b);
    // Kept for game code; drawing ignores it.
    b.depthTextureMode = DepthTextureMode::Depth;
    EXPECT_EQ(b.depthTextureMode, DepthTextureMode::Depth);
}

TEST_F(RenderTest, GetMaterialMakesAnOwnCopyOnceAndLeavesTheSharedOneAlone) {
    MaterialRef shared = MakeMaterial("Ground", {0.5f, 0.5f, 0.5f, 1});
    shared->SetColor("_TopColor", {1, 0, 0, 1});
    auto& a =
        h.Scene().CreateObject("a").AddComponent<MeshRenderer>(ProceduralMeshes::Cube(), shared);
    auto& b =
        h.Scene().CreateObject("b").AddComponent<MeshRenderer>(ProceduralMeshes::Cube(), shared);

    const MaterialRef own = a.GetMaterial();
    EXPECT_NE(own, shared);
    EXPECT_TRUE(a.HasMaterialInstance());
    EXPECT_EQ(own->GetColor("_TopColor"), glm::vec4(1, 0, 0, 1));  // a full copy
    own->color = {1, 0, 0, 1};
    EXPECT_EQ(a.GetMaterial(), own);  // the same copy on later calls
    EXPECT_EQ(a.SharedMaterial(), own);
    EXPECT_EQ(shared->color, glm::vec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(b.SharedMaterial(), shared);
    EXPECT_FALSE(b.HasMaterialInstance());

    // Writing the shared material reaches every renderer still using it.
    shared->color = {0, 1, 0, 1};
    EXPECT_EQ(b.SharedMaterial()->color, glm::vec4(0, 1, 0, 1));
    // Assigning a shared material drops the copy; the next GetMaterial copies the new one.
    a.SetSharedMaterial(shared);
    EXPECT_FALSE(a.HasMaterialInstance());
    EXPECT_EQ(a.GetMaterial()->color, glm::vec4(0, 1, 0, 1));
    EXPECT_NE(a.GetMaterial(), shared);

    // Without any material, GetMaterial still hands out a usable one.
    auto& c = h.Scene().CreateObject("c").AddComponent<MeshRenderer>();
    ASSERT_NE(c.GetMaterial(), nullptr);
    EXPECT_EQ(c.GetMaterial()->shading, Shading::Lit);
}

TEST_F(RenderTest, WorldBoundsFollowRotationScaleAndParents) {
    SceneObject& parent = h.Scene().CreateObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    SceneObject& child = parent.CreateChild("child");
    auto& r = child.AddComponent<MeshRenderer>(ProceduralMeshes::Cube(1.0f), MakeMaterial("m"));
    child.GetTransform().SetLocalPosition({0, 1, 2});
    child.GetTransform().SetLocalScale({4, 1, 2});

    Bounds b = r.WorldBounds();
    ExpectNear(b.min, {8, 0.5f, 1}, 1e-5f);
    ExpectNear(b.max, {12, 1.5f, 3}, 1e-5f);

    // A quarter turn about y swaps the x and z extents.
    child.GetTransform().SetLocalEulerAngles({0, 90, 0});
    b = r.WorldBounds();
    ExpectNear(b.Center(), {10, 1, 2}, 1e-5f);
    ExpectNear(b.Extents(), {1, 0.5f, 2}, 1e-5f);

    // At 45 degrees the box encloses the turned footprint: (4 + 2) / 2 * cos 45 each way.
    child.GetTransform().SetLocalEulerAngles({0, 45, 0});
    const float e = 3.0f * std::sqrt(0.5f);
    ExpectNear(r.WorldBounds().Extents(), {e, 0.5f, e}, 1e-4f);
    // The parent's scale counts too.
    parent.GetTransform().SetLocalScale({2, 2, 2});
    ExpectNear(r.WorldBounds().Extents(), {2 * e, 1, 2 * e}, 1e-4f);
}

TEST_F(RenderTest, IsVisibleHeadlessTestsTheMainCameraFrustum) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    auto place = [&](const char* name, glm::vec3 p) -> MeshRenderer& {
        SceneObject& o = h.Scene().CreateObject(name);
        o.GetTransform().SetPosition(p);
        return o.AddComponent<MeshRenderer>(ProceduralMeshes::Cube(), MakeMaterial(name));
    };
    MeshRenderer& ahead = place("ahead", {0, 0, 10});
    MeshRenderer& behind = place("behind", {0, 0, -10});
    MeshRenderer& wide = place("wide", {30, 0, 10});
    MeshRenderer& edge = place("edge", {0, 10 * std::tan(glm::radians(30.0f)) + 0.4f, 10});
    MeshRenderer& far = place("far", {0, 0, 2000});
    EXPECT_TRUE(ahead.IsVisible());
    EXPECT_FALSE(behind.IsVisible());
    EXPECT_FALSE(wide.IsVisible());
    EXPECT_TRUE(edge.IsVisible());  // its box pokes into the view
    EXPECT_FALSE(far.IsVisible());

    ahead.SetEnabled(false);
    EXPECT_FALSE(ahead.IsVisible());
    ahead.SetEnabled(true);
    ahead.Object().SetLayer(5);
    cam.cullingMask = ~(1u << 5);
    EXPECT_FALSE(ahead.IsVisible());
    cam.cullingMask = 0xFFFFFFFFu;
    cam.Object().SetActive(false);
    EXPECT_FALSE(ahead.IsVisible());  // no camera, nothing seen
}

TEST_F(RenderTest, SpriteColourIsKeptHeadless) {
    auto& s = h.Scene().CreateObject("square").AddComponent<SpriteRenderer>();
    EXPECT_EQ(s.Color(), glm::vec4(1.0f));
    s.SetColor({1, 1, 1, 0.25f});
    h.Step();
    EXPECT_EQ(s.Color(), glm::vec4(1, 1, 1, 0.25f));
    EXPECT_TRUE(s.GetMaterial().transparent);
}

class ParticleTest : public RenderTest {
protected:
    ParticleSystem& MakeSystem(const ParticleSettings& s) {
        SceneObject& o = h.Scene().CreateObject("Effect");
        o.GetTransform().SetPosition({0, 10, 0});
        auto& ps = o.AddComponent<ParticleSystem>();
        ps.settings = s;
        return ps;
    }
};

TEST_F(ParticleTest, BurstsLifetimeAndCycleEnd) {
    ParticleSettings s;
    s.duration = 1.0f;
    s.bursts = {{0.0f, 10}, {0.5f, 5}};
    s.startLifetime = {0.8f, 0.8f};
    ParticleSystem& ps = MakeSystem(s);
    h.Step();
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_EQ(ps.ParticleCount(), 0);  // nothing before Play

    ps.Play();
    h.Step();
    EXPECT_EQ(ps.ParticleCount(), 10);
    EXPECT_TRUE(ps.IsPlaying());
    h.StepSeconds(0.5);  // t = 0.517: the second burst is out
    EXPECT_EQ(ps.ParticleCount(), 15);
    h.StepSeconds(0.35);  // t = 0.867: the first ten have lived their 0.8 s
    EXPECT_EQ(ps.ParticleCount(), 5);
    h.StepSeconds(0.5);  // past the cycle and the last lifetimes; no loop, so it ends
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());

    // Played again, it starts a fresh cycle.
    ps.Play();
    h.Step();
    EXPECT_EQ(ps.ParticleCount(), 10);
}

TEST_F(ParticleTest, LoopingRateCapStopClearAndDeactivation) {
    ParticleSettings s;
    s.duration = 0.5f;
    s.looping = true;
    s.bursts = {{0.0f, 4}};
    s.rateOverTime = 60.0f;  // one per frame at 60 fps
    s.startLifetime = {10.0f, 10.0f};
    s.maxParticles = 45;
    ParticleSystem& ps = MakeSystem(s);
    ps.Play();
    h.Step(27);  // one burst and 27 from the rate (give or take one for rounding)
    EXPECT_NEAR(ps.ParticleCount(), 31, 1);
    h.Step(6);  // into the second cycle: its burst fires too
    EXPECT_NEAR(ps.ParticleCount(), 41, 1);
    h.StepSeconds(0.2);  // the store holds at most 45
    EXPECT_EQ(ps.ParticleCount(), 45);

    ps.Stop();  // no more emission; the ones out live on
    EXPECT_TRUE(ps.IsPlaying());
    ps.Clear();
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
    h.StepSeconds(1.0);
    EXPECT_EQ(ps.ParticleCount(), 0);

    // Switching the effect off takes its particles with it; switched on, it waits for Play.
    ps.Play();
    h.StepSeconds(0.2);
    EXPECT_GT(ps.ParticleCount(), 0);
    ps.Object().SetActive(false);
    EXPECT_EQ(ps.ParticleCount(), 0);
    ps.Object().SetActive(true);
    h.Step();
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(ParticleTest, GravitySpeedShapeAndOverLifetimeCurves) {
    ParticleSettings s;
    s.bursts = {{0.0f, 20}};
    s.startLifetime = {2.0f, 2.0f};
    s.startSpeed = {0.0f, 0.0f};
    s.radius = 0.0f;
    s.gravityModifier = 1.0f;
    s.startColor = {1, 1, 1, 1};
    s.colorOverLifetime = {{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 0}}};
    s.sizeOverLifetime = {{0.0f, 1.0f}, {0.5f, 3.0f}};
    s.startSize = {0.5f, 0.5f};
    ParticleSystem& ps = MakeSystem(s);
    ps.Play();
    h.Step();  // emitted at the emitter, not yet moved
    ASSERT_EQ(ps.ParticleCount(), 20);
    EXPECT_FLOAT_EQ(ps.Particles()[0].position.y, 10.0f);
    h.Step(60);  // one second of falling
    const ParticleSystem::Particle& p = ps.Particles()[0];
    EXPECT_NEAR(p.position.y, 10.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(p.position.x, 0.0f, 1e-5f);
    // Halfway through its life: colour halfway from red to clear blue, size at the top key.
    const glm::vec4 c = ps.ColorOf(p);
    EXPECT_NEAR(c.r, 0.5f, 0.02f);
    EXPECT_NEAR(c.b, 0.5f, 0.02f);
    EXPECT_NEAR(c.a, 0.5f, 0.02f);
    EXPECT_NEAR(ps.SizeOf(p), 1.5f, 1e-4f);

    // Speeds and shape: a hemisphere throws everything upwards within the speed range.
    ParticleSettings up;
    up.shape = EmitterShape::Hemisphere;
    up.bursts = {{0.0f, 100}};
    up.startSpeed = {2.0f, 4.0f};
    up.radius = 1.0f;
    ParticleSystem& dome = MakeSystem(up);
    dome.Play();
    h.Step();
    ASSERT_EQ(dome.ParticleCount(), 100);
    for (int i = 0; i < dome.ParticleCount(); ++i) {
        const ParticleSystem::Particle& q = dome.Particles()[i];
        const float speed = glm::length(q.velocity);
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 4.0f + 1e-4f);
        EXPECT_GE(q.velocity.y, 0.0f);
        EXPECT_LE(glm::length(q.position - glm::vec3(0, 10, 0)), 1.0f + 1e-4f);
    }
}

TEST_F(ParticleTest, EffectsReplayUnderASeedAndNeverShiftTheGamesDraws) {
    ParticleSettings s;
    s.bursts = {{0.0f, 8}};
    s.startSpeed = {1.0f, 5.0f};
    const auto run = [&](int extraEffects) {
        Random::Seed(11);
        for (int i = 0; i < extraEffects; ++i) {
            MakeSystem(s).Play();  // built ahead, or played elsewhere
        }
        ParticleSystem& ps = MakeSystem(s);
        ps.Play();
        h.Step();
        return std::pair{ps.Particles()[3].velocity, Random::Range(0, 1'000'000)};
    };
    const auto [velocity, draw] = run(0);
    EXPECT_EQ(run(0), std::pair(velocity, draw)) << "the same seed plays the same effect";
    EXPECT_EQ(run(5).second, draw) << "effects draw from a stream of their own";
}

// A label longer than its room is drawn smaller so that it stays inside; a short one keeps its
// size. Every label a tile carries stays readable on a tile of the game's size.
TEST_F(RenderTest, WorldLabelsShrinkToFitTheirWidth) {
    struct Case {
        const char* text;
        float maxWidth;
        bool keepsItsSize;
    };
    constexpr float kSize = 1.45f;  // a tile label's em
    constexpr float kTile = 2.94f;  // the room on a tile
    const std::vector<Case> cases = {
        {"+5", kTile, true},       {"X6", kTile, true},      {"÷2", kTile, true},
        {"+12", kTile, false},     {"+123", kTile, false},   {"-999", kTile, false},
        {"Reverse", kTile, false}, {"+12345", kTile, false}, {"Reverse", 1.0f, false},
        {"+5", 0.0f, true},  // no limit
    };
    SceneObject& o = h.Scene().CreateObject("Label");
    TextLabel3D& label = o.AddComponent<TextLabel3D>();
    label.SetSize(kSize);
    for (const Case& c : cases) {
        label.SetMaxWidth(c.maxWidth);
        label.SetText(c.text);
        const std::string what = std::string(c.text) + " in " + std::to_string(c.maxWidth);
        const Bounds ink = label.GetMesh()->LocalBounds();
        if (c.maxWidth > 0.0f) {
            EXPECT_LE(ink.Size().x, c.maxWidth * 1.001f) << what;
        }
        EXPECT_NEAR(ink.Center().x, 0.0f, 0.05f * kSize) << what << ": still centred";
        if (c.keepsItsSize) {
            EXPECT_EQ(label.UsedSize(), kSize) << what;
        } else {
            EXPECT_LT(label.UsedSize(), kSize) << what;
            EXPECT_NEAR(ink.Size().x, c.maxWidth, c.maxWidth * 0.01f) << what << ": fills its room";
        }
    }
    // The game's longest labels keep at least 40 % of their size on a tile.
    label.SetMaxWidth(kTile);
    for (const char* text : {"Reverse", "+999", "-999", "÷5", "X6"}) {
        label.SetText(text);
        EXPECT_GE(label.UsedSize(), kSize * 0.4f) << text;
    }
}

TEST_F(RenderTest, CapturesAreRefusedHeadless) {
    int w = -1, hgt = -1;
    EXPECT_TRUE(ScreenCapture::CaptureRgb(w, hgt).empty());
    EXPECT_EQ(w, 0);
    EXPECT_FALSE(ScreenCapture::CapturePng((h.DataDir() / "shot.png").string()));
    bool called = false;
    bool result = true;
    ScreenCapture::RequestPng((h.DataDir() / "shot.png").string(), [&](bool ok) {
        called = true;
        result = ok;
    });
    EXPECT_TRUE(called);
    EXPECT_FALSE(result);
    EXPECT_TRUE(h.Logged("headless"));
    EXPECT_FALSE(std::filesystem::exists(h.DataDir() / "shot.png"));
}

TEST_F(RenderTest, StatsOverlayAveragesFrameTimesIntoCornerText) {
    StatsOverlay& stats = h.App().AddSystem(std::make_unique<StatsOverlay>(h.App()));
    h.Step(5);
    const std::string text = stats.Text();
    for (const char* line : {"frame", "update", "physics", "draw"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    UiBatch batch;
    UiRegistry::Build(batch);
    ASSERT_EQ(batch.commands.size(), 1u);
    ASSERT_FALSE(batch.vertices.empty());
    for (const UiVertex& v : batch.vertices) {
        // In the top-left corner of the screen.
        EXPECT_GE(v.position.x, 0.0f);
        EXPECT_LE(v.position.x, 720.0f * 0.6f);
        EXPECT_GE(v.position.y, 1280.0f * 0.75f);
        EXPECT_LE(v.position.y, 1280.0f);
    }
}

}  // namespace
