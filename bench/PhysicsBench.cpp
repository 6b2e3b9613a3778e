// Cost of the physics queries and steps in a level-sized world: a track of standing box
// colliders, a box query like the character's landing test, a ray like a bullet's look-ahead,
// queries after many colliders moved, and steps with a burst wall's bricks in flight.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/CleanStart.h"
#include "engine/app/App.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::App;
using engine::BoxCollider;
using engine::PhysicsWorld;

// Rows of five tiles every two units along +z, like the platform run's track.
std::vector<BoxCollider*> BuildTrack(engine::Scene& scene, int tiles) {
    std::vector<BoxCollider*> out;
    for (int i = 0; i < tiles; ++i) {
        engine::SceneObject& o = scene.CreateObject("tile");
        o.SetLayer(8);
        o.GetTransform().SetPosition(
            {static_cast<float>(i % 5) * 2.0f - 4.0f, -0.5f, static_cast<float>(i / 5) * 2.0f});
        BoxCollider& box = o.AddComponent<BoxCollider>();
        box.SetSize({1.8f, 1.0f, 1.8f});
        out.push_back(&box);
    }
    // A level has run for a while before the measured frames; Bullet tidies its trees as it
    // steps.
    for (int i = 0; i < 60; ++i) {
        App::Current()->Tick();
    }
    return out;
}

void BM_OverlapBox(benchmark::State& state) {
    OrvantaBench::CleanStart();
    App app;
    BuildTrack(app.GetScene(), static_cast<int>(state.range(0)));
    PhysicsWorld& world = PhysicsWorld::Instance();
    std::vector<engine::Collider*> found;
    float z = 0.0f;
    for (auto _ : state) {
        z = z > 300.0f ? 0.0f : z + 0.37f;
        world.OverlapBox({0.2f, 0.1f, z}, {0.25f, 0.5f, 0.25f}, glm::quat(1, 0, 0, 0),
                         engine::LayerBit(8), found);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_OverlapBox)->Arg(100)->Arg(2000);

void BM_Raycast(benchmark::State& state) {
    OrvantaBench::CleanStart();
    App app;
    BuildTrack(app.GetScene(), static_cast<int>(state.range(0)));
    PhysicsWorld& world = PhysicsWorld::Instance();
    engine::RaycastHit hit;
    float x = -4.0f;
    for (auto _ : state) {
        x = x > 4.0f ? -4.0f : x + 0.13f;
        benchmark::DoNotOptimize(
            world.Raycast({x, 5.0f, 10.0f}, {0.0f, -0.5f, 1.0f}, 15.0f, engine::kAllLayers, hit));
    }
}
BENCHMARK(BM_Raycast)->Arg(100)->Arg(2000);

// Every frame some pieces move (spinning items, saws, the pool placing tiles); the next query
// brings them up to date first.
void BM_QueryAfterMoves(benchmark::State& state) {
    OrvantaBench::CleanStart();
    App app;
    std::vector<BoxCollider*> tiles = BuildTrack(app.GetScene(), 2000);
    PhysicsWorld& world = PhysicsWorld::Instance();
    const auto moved = static_cast<std::size_t>(state.range(0));
    std::vector<engine::Collider*> found;
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 3.0f;
        for (std::size_t i = 0; i < moved; ++i) {
            tiles[i]->GetTransform().SetEulerAngles({0.0f, angle, 0.0f});
        }
        world.OverlapBox({0.0f, 0.0f, 10.0f}, {0.25f, 0.5f, 0.25f}, glm::quat(1, 0, 0, 0),
                         engine::LayerBit(8), found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["per_moved"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(moved),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QueryAfterMoves)->Arg(20)->Arg(200);

// The tank phase before any wall bursts: standing tiles and walls of kinematic bricks, nothing
// dynamic. The loop still steps physics every 0.02 s.
void BM_StepIdleLevel(benchmark::State& state) {
    OrvantaBench::CleanStart();
    App app;
    engine::Scene& scene = app.GetScene();
    BuildTrack(scene, 500);
    for (int i = 0; i < 200; ++i) {
        engine::SceneObject& o = scene.CreateObject("brick");
        o.GetTransform().SetPosition({static_cast<float>(i % 10) * 0.5f - 2.5f,
                                      0.3f + static_cast<float>(i % 30 / 10) * 0.5f,
                                      40.0f + static_cast<float>(i / 30) * 8.0f});
        o.AddComponent<BoxCollider>().SetSize({0.48f, 0.48f, 0.48f});
        o.AddComponent<engine::Rigidbody>().SetKinematic(true);
    }
    PhysicsWorld& world = PhysicsWorld::Instance();
    for (auto _ : state) {
        world.FixedStep(0.02f);
    }
}
BENCHMARK(BM_StepIdleLevel);

// A wall of bricks that has just burst, tumbling onto the ground; one physics step per
// iteration, as the loop does once per 0.02 s.
void BM_StepBurstWall(benchmark::State& state) {
    OrvantaBench::CleanStart();
    App app;
    engine::Scene& scene = app.GetScene();
    BuildTrack(scene, 500);
    const int bricks = static_cast<int>(state.range(0));
    std::vector<engine::Rigidbody*> bodies;
    for (int i = 0; i < bricks; ++i) {
        engine::SceneObject& o = scene.CreateObject("brick");
        o.GetTransform().SetPosition({static_cast<float>(i % 10) * 0.5f - 2.5f,
                                      0.3f + static_cast<float>(i / 10) * 0.5f, 40.0f});
        o.AddComponent<BoxCollider>().SetSize({0.48f, 0.48f, 0.48f});
        bodies.push_back(&o.AddComponent<engine::Rigidbody>());
    }
    for (engine::Rigidbody* body : bodies) {
        body->AddExplosionForce(3500.0f, {0.0f, 0.0f, 39.0f}, 10.0f, 2.0f);
    }
    PhysicsWorld& world = PhysicsWorld::Instance();
    for (auto _ : state) {
        world.FixedStep(0.02f);
    }
}
BENCHMARK(BM_StepBurstWall)->Arg(60)->Arg(200);

}  // namespace
