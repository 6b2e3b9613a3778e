// What a simulated frame of a level costs: the real "Ingame" scene played headless by the
// autoplay bot from the start through the tank phase to the level's end, each frame timed on
// its own. Reported: the mean, the 99th percentile and the worst frame in microseconds, the
// mean against the budget of 2 % of a 16.7 ms frame, the same for the frames of the tank run
// alone (its bullets, bursts and bricks make it the dearest part), and the heap allocations
// per frame once the level is warm.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BotLevelRun.h"
#include "engine/app/App.h"
#include "game/bot/Autoplay.h"
#include "game/bot/RunReport.h"
#include "game/level/tank/TankController.h"

namespace {

constexpr double kBudgetUs = 16'667.0 * 0.02;  // 2 % of a 60 Hz frame

// Plays level `level` once and reports its frames.
void BM_AutoplayedLevel(benchmark::State& state) {
    const OrvantaBench::FreshData data("orvanta-bench-");
    std::vector<float> frameUs;
    std::vector<float> tankUs;  // the frames in which the tank drives
    OrvantaBench::WarmAllocations warm;
    for (auto _ : state) {
        engine::App app;
        if (const std::string error =
                OrvantaBench::StartBotOnLevel(app, static_cast<int32_t>(state.range(0)));
            !error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        // Reserved, so that keeping the samples allocates nothing in the frames counted.
        frameUs.reserve(static_cast<std::size_t>(Orvanta::Autoplay::kMaxFramesPerLevel));
        tankUs.reserve(frameUs.capacity());
        double total = 0.0;
        OrvantaBench::PlayLevelFrames(app, warm, [&](double seconds) {
            const double us = seconds * 1e6;
            total += us;
            frameUs.push_back(static_cast<float>(us));
            const Orvanta::TankController* tank = Orvanta::TankController::Instance();
            if (tank && tank->IsMoving()) {
                tankUs.push_back(static_cast<float>(us));
            }
        });
        state.SetIterationTime(total * 1e-6);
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
    state.counters["allocs_per_frame_warm"] = warm.PerFrame();
}
BENCHMARK(BM_AutoplayedLevel)
    ->Arg(1)
    ->Arg(30)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
