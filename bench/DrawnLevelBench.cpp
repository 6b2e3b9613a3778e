// What a drawn frame of a level costs end to end: the real "Ingame" scene at 720x1280 in a
// window, played by the autoplay bot from the start through the tank phase to the level's end,
// each frame timed from its start to the moment it was shown (update, drawing, the swap that
// lets the rasteriser finish). Needs a display (Xvfb with LIBGL_ALWAYS_SOFTWARE=1 measures the
// software path); skipped without one. Reported: the mean, 99th percentile and worst frame in
// milliseconds, the mean against the 16.7 ms budget, the multisample count in use and the heap
// allocations per frame once the level is warm.
//
// Arguments: the multisample count asked for (-1: the backend's own choice).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/BotLevelRun.h"
#include "engine/app/App.h"
#include "engine/app/SdlBackend.h"
#include "game/bot/Autoplay.h"
#include "game/bot/RunReport.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;

void BM_DrawnLevelFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no DISPLAY: run under Xvfb");
        return;
    }
    const OrvantaBench::FreshData data("orvanta-drawn-bench-");
    std::vector<float> frameMs;
    OrvantaBench::WarmAllocations warm;
    int samples = 0;
    for (auto _ : state) {
        engine::WindowOptions options;
        options.hidden = true;
        options.vsync = false;
        options.multisamples = static_cast<int>(state.range(0));
        std::string error;
        auto backend = engine::SdlBackend::Create(options, error);
        if (!backend) {
            state.SkipWithError(error.c_str());
            break;
        }
        samples = backend->Multisamples();
        engine::App app(std::move(backend));
        if (const std::string failed = OrvantaBench::StartBotOnLevel(app, 1); !failed.empty()) {
            state.SkipWithError(failed.c_str());
            break;
        }
        frameMs.reserve(static_cast<std::size_t>(Orvanta::Autoplay::kMaxFramesPerLevel));
        double total = 0.0;
        OrvantaBench::PlayLevelFrames(app, warm, [&](double seconds) {
            if (frameMs.size() < frameMs.capacity()) {
                total += seconds * 1e3;
                frameMs.push_back(static_cast<float>(seconds * 1e3));
            }
        });
        state.SetIterationTime(total * 1e-3);
    }
    const Orvanta::FrameCostSummary costs = Orvanta::SummarizeFrameCosts(frameMs);
    state.counters["frames"] = static_cast<double>(frameMs.size());
    state.counters["frame_mean_ms"] = costs.mean;
    state.counters["frame_p99_ms"] = costs.p99;
    state.counters["frame_max_ms"] = costs.max;
    state.counters["budget"] = costs.mean / kBudgetMs;
    state.counters["msaa"] = samples;
    state.counters["allocs_per_frame_warm"] = warm.PerFrame();
}
BENCHMARK(BM_DrawnLevelFrame)
    ->Arg(engine::WindowOptions::kAutoMultisamples)
    ->Arg(4)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
