// Cost of one headless frame of the tank phase: the real tank firing triple volleys 30 times a
// second, about 50 bullets in flight with their look-ahead rays, walls of kinematic bricks with
// spinning coins and magnets, and the bullets' hit effects. Reported per frame, with the heap
// allocations a frame makes once the pools are warm.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "bench/CleanStart.h"
#include "engine/app/App.h"
#include "engine/platform/AllocationCounter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/PoolManager.h"
#include "game/level/tank/BulletController.h"
#include "game/level/tank/DataManager.h"
#include "game/level/tank/TankController.h"
#include "game/level/tank/WallController.h"
#include "game/scenes/TankPhaseTemplates.h"

namespace {

using namespace Orvanta;

constexpr float kFirstWall = 60.0f;  // bullets fly about 0.57 s before they reach it
constexpr int kWalls = 5;
constexpr int kWarmupFrames = 240;

struct TankScene {
    engine::App app;
    TankParams params;
    PoolManager* pool = nullptr;

    TankScene() {
        DataManager::ResetDatas();
        for (int i = 0; i < 49; ++i) {
            DataManager::UpgradeFireDistanceLevel();  // range 160: every bullet reaches a wall
        }
        engine::Scene& scene = app.GetScene();
        TankController* tank = nullptr;
        {
            engine::Scene::BuildScope build(scene);
            pool = &scene.CreateObject("Pools").AddComponent<PoolManager>();
            AssignTankPhaseTemplates(*pool);
            auto& effects = scene.CreateObject("Effects").AddComponent<EffectManager>();
            effects.bulletExplodeEffectTemplate =
                engine::MakeTemplate("BulletEffect", [](engine::SceneObject& root) {
                    auto& sparks = root.AddComponent<engine::ParticleSystem>();
                    sparks.settings.bursts = {{0.0f, 12}};
                    sparks.settings.maxParticles = 12;
                    sparks.settings.startLifetime = {0.3f, 0.5f};
                });
            tank = &BuildTank(scene);
        }
        app.Tick();
        for (int i = 0; i < kWalls; ++i) {
            WallController* wall = pool->Walls().Take();
            wall->GetTransform().SetPosition({0.0f, 0.0f, kFirstWall + 30.0f * i});
            wall->Object().SetActive(true);
            WallParams wallParams;
            wallParams.SetWallHealthAmount(1 << 30);  // stands for the whole measurement
            wallParams.SetCoinItemAmount(3);
            wallParams.SetMagnetItemFrequency(0.5f);
            wall->OnSetup(wallParams);
        }
        // Parked where it fires without driving into the first wall.
        params.SetShotAmount(3);
        params.SetFireRate(DataManager::MaximumFireRate);
        params.SetSteeringSpeed(15);
        tank->OnSetup(params);
        for (int i = 0; i < kWarmupFrames; ++i) {
            app.Tick();
        }
    }

    int BulletsInFlight() const {
        int n = 0;
        for (const BulletController* bullet : pool->Bullets().List()) {
            n += bullet->Object().ActiveSelf() ? 1 : 0;
        }
        return n;
    }
};

void BM_TankPhaseFrame(benchmark::State& state) {
    OrvantaBench::CleanStart();
    TankScene scene;
    int64_t bullets = 0;
    const uint64_t allocationsBefore = engine::AllocationCounter::Count();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.app.Tick();
        bullets += scene.BulletsInFlight();
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    const uint64_t allocations = engine::AllocationCounter::Count() - allocationsBefore;
    const auto frames = static_cast<double>(state.iterations());
    state.counters["bullets_in_flight"] = static_cast<double>(bullets) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    // The share of the 16.7 ms frame budget one frame takes, in percent.
    state.counters["budget_pct"] = spent.count() / frames * 60.0 * 100.0;
}
BENCHMARK(BM_TankPhaseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
