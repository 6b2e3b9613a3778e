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

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/CleanStart.h"
#include "engine/app/App.h"
#include "engine/app/SdlBackend.h"
#include "engine/platform/AllocationCounter.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/bot/Autoplay.h"
#include "game/bot/RunReport.h"
#include "game/core/ServicesManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/IngameScene.h"
#include "game/scenes/PersistentObjects.h"

namespace {

namespace fs = std::filesystem;

constexpr double kBudgetMs = 1000.0 / 60.0;

void BM_DrawnLevelFrame(benchmark::State& state) {
    bench::CleanStart();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no DISPLAY: run under Xvfb");
        return;
    }
    const fs::path data =
        fs::temp_directory_path() / ("orvanta-drawn-bench-" + std::to_string(getpid()));
    fs::create_directories(data);
    setenv("ORVANTA_DATA_DIR", data.c_str(), 1);
    engine::Preferences::Reopen((data / "preferences.db").string());
    Orvanta::ServicesManager::ResetForTesting();
    Orvanta::PlayerDataHandler::ResetCachesForTesting();
    engine::SceneManager::Reset();
    engine::Random::Seed(7);

    std::vector<float> frameMs;
    uint64_t warmAllocations = 0;
    int64_t warmFrames = 0;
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
        Orvanta::RegisterGameScenes();
        if (const std::string failed = Orvanta::CreatePlayerRecordIfMissing(); !failed.empty()) {
            state.SkipWithError(failed.c_str());
            break;
        }
        {
            engine::Scene::BuildScope build(app.GetScene());
            engine::SceneObject& o = app.GetScene().CreateObject("Autoplay");
            app.GetScene().DontDestroyOnLoad(o);
            o.AddComponent<Orvanta::Autoplay>().firstLevel = 1;
        }
        Orvanta::SetTestingLevelOverride(1);
        engine::SceneManager::LoadScene("Ingame");
        frameMs.reserve(static_cast<std::size_t>(Orvanta::Autoplay::kMaxFramesPerLevel));
        double total = 0.0;
        for (int64_t frame = 0; !app.QuitRequested(); ++frame) {
            const uint64_t before = engine::AllocationCounter::Count();
            const auto start = std::chrono::steady_clock::now();
            app.Tick();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            // The first frame builds the scene: a load, not a frame of play.
            if (frame > 0 && frameMs.size() < frameMs.capacity()) {
                total += ms;
                frameMs.push_back(static_cast<float>(ms));
            }
            if (frame > Orvanta::Autoplay::kWarmupFrames) {
                warmAllocations += engine::AllocationCounter::Count() - before;
                ++warmFrames;
            }
        }
        state.SetIterationTime(total * 1e-3);
        Orvanta::SetTestingLevelOverride(0);
    }
    const Orvanta::FrameCostSummary costs = Orvanta::SummarizeFrameCosts(frameMs);
    state.counters["frames"] = static_cast<double>(frameMs.size());
    state.counters["frame_mean_ms"] = costs.mean;
    state.counters["frame_p99_ms"] = costs.p99;
    state.counters["frame_max_ms"] = costs.max;
    state.counters["budget"] = costs.mean / kBudgetMs;
    state.counters["msaa"] = samples;
    state.counters["allocs_per_frame_warm"] =
        warmFrames > 0 ? static_cast<double>(warmAllocations) / static_cast<double>(warmFrames)
                       : 0.0;
    Orvanta::ServicesManager::ResetForTesting();
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_DrawnLevelFrame)
    ->Arg(engine::WindowOptions::kAutoMultisamples)
    ->Arg(4)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
