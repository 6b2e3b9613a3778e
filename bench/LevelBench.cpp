// What a simulated frame of a level costs: the real "Ingame" scene played headless by the
// autoplay bot from the start through the tank phase to the level's end, each frame timed on
// its own. Reported: the mean, the 99th percentile and the worst frame in microseconds, the
// mean against the budget of 2 % of a 16.7 ms frame, the same for the frames of the tank run
// alone (its bullets, bursts and bricks make it the dearest part), and the heap allocations
// per frame once the level is warm.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/CleanStart.h"
#include "engine/app/App.h"
#include "engine/platform/AllocationCounter.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/bot/Autoplay.h"
#include "game/bot/RunReport.h"
#include "game/core/ServicesManager.h"
#include "game/level/tank/TankController.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/IngameScene.h"
#include "game/scenes/PersistentObjects.h"

namespace {

namespace fs = std::filesystem;

constexpr double kBudgetUs = 16'667.0 * 0.02;  // 2 % of a 60 Hz frame

// Plays level `level` once and reports its frames.
void BM_AutoplayedLevel(benchmark::State& state) {
    bench::CleanStart();
    const fs::path data = fs::temp_directory_path() / ("orvanta-bench-" + std::to_string(getpid()));
    fs::create_directories(data);
    setenv("ORVANTA_DATA_DIR", data.c_str(), 1);
    engine::Preferences::Reopen((data / "preferences.db").string());
    Orvanta::ServicesManager::ResetForTesting();
    Orvanta::PlayerDataHandler::ResetCachesForTesting();
    engine::SceneManager::Reset();
    engine::Random::Seed(7);

    std::vector<float> frameUs;
    std::vector<float> tankUs;  // the frames in which the tank drives
    uint64_t warmAllocations = 0;
    int64_t warmFrames = 0;
    for (auto _ : state) {
        engine::App app;
        Orvanta::RegisterGameScenes();
        if (const std::string error = Orvanta::CreatePlayerRecordIfMissing(); !error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        Orvanta::Autoplay* bot = nullptr;
        {
            engine::Scene::BuildScope build(app.GetScene());
            engine::SceneObject& o = app.GetScene().CreateObject("Autoplay");
            app.GetScene().DontDestroyOnLoad(o);
            bot = &o.AddComponent<Orvanta::Autoplay>();
            bot->firstLevel = static_cast<int32_t>(state.range(0));
        }
        Orvanta::SetTestingLevelOverride(bot->firstLevel);
        engine::SceneManager::LoadScene("Ingame");
        // Reserved, so that keeping the samples allocates nothing in the frames counted.
        frameUs.reserve(static_cast<std::size_t>(Orvanta::Autoplay::kMaxFramesPerLevel));
        tankUs.reserve(frameUs.capacity());
        double total = 0.0;
        for (int64_t frame = 0; !app.QuitRequested(); ++frame) {
            const uint64_t before = engine::AllocationCounter::Count();
            const auto start = std::chrono::steady_clock::now();
            app.Tick();
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count();
            // The first frame builds the scene: a load, not a frame of play.
            if (frame > 0) {
                total += us;
                frameUs.push_back(static_cast<float>(us));
                const Orvanta::TankController* tank = Orvanta::TankController::Instance();
                if (tank && tank->IsMoving()) {
                    tankUs.push_back(static_cast<float>(us));
                }
            }
            if (frame > Orvanta::Autoplay::kWarmupFrames) {
                warmAllocations += engine::AllocationCounter::Count() - before;
                ++warmFrames;
            }
        }
        state.SetIterationTime(total * 1e-6);
        Orvanta::SetTestingLevelOverride(0);
    }
    const Orvanta::FrameCostSummary costs = Orvanta::SummarizeFrameCosts(frameUs);
    state.counters["frames"] = static_cast<double>(frameUs.size());
    state.counters["frame_mean_us"] = costs.mean;
    state.counters["frame_p99_us"] = costs.p99;
    state.counters["frame_max_us"] = costs.max;
    state.counters["budget_used_pct"] = 100.0 * costs.mean / kBudgetUs;
    const Orvanta::FrameCostSummary tank = Orvanta::SummarizeFrameCosts(tankUs);
    state.counters["tank_frames"] = static_cast<double>(tankUs.size());
    state.counters["tank_mean_us"] = tank.mean;
    state.counters["tank_p99_us"] = tank.p99;
    state.counters["tank_budget_used_pct"] = 100.0 * tank.mean / kBudgetUs;
    state.counters["allocs_per_frame_warm"] =
        warmFrames > 0 ? static_cast<double>(warmAllocations) / static_cast<double>(warmFrames)
                       : 0.0;
    Orvanta::ServicesManager::ResetForTesting();
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_AutoplayedLevel)
    ->Arg(1)
    ->Arg(30)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
