// Cost of the engine loop itself: one headless frame with N active objects, each with one
// component whose Update does a little work and one routine waiting frame by frame.

#include <benchmark/benchmark.h>

#include "bench/CleanStart.h"
#include "engine/app/App.h"
#include "engine/scene/Time.h"

namespace {

class Spinner : public engine::Component {
public:
    void Start() override { StartRoutine(CRSpin()); }
    void Update() override { angle_ += 90.0f * engine::Time::DeltaTime(); }

private:
    engine::Routine CRSpin() {
        for (;;) {
            ++ticks_;
            co_await engine::NextFrame{};
        }
    }
    float angle_ = 0.0f;
    long ticks_ = 0;
};

void BM_FrameWithObjects(benchmark::State& state) {
    OrvantaBench::CleanStart();
    engine::App app;
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        app.GetScene().CreateObject("spinner").AddComponent<Spinner>();
    }
    app.Tick();  // Start and first routine step
    for (auto _ : state) {
        app.Tick();
    }
    // Seconds per object per frame (printed with an SI prefix, e.g. 40n = 40 ns).
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithObjects)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
