// What the leaderboard's requests cost the frame loop: headless frames while requests to a
// board that never answers in time are in flight (a new one every second, each given up after
// the client's 10 s), against frames with nothing in flight. Reports the worst frame and its
// share of the 16.7 ms budget of a 60 fps frame: no frame may wait on the network. And the
// frames while the leaderboard client reads the longest reply it takes (just under 1 MiB, as
// 524,000 short lines, or 100,000 entries among as many lines that are none).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <httplib.h>

#include "bench/CleanStart.h"
#include "engine/app/App.h"
#include "engine/platform/Http.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/services/LeaderboardManager.h"

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// Takes every request and holds its answer until the bench is over.
class StallingBoard {
public:
    StallingBoard() {
        http_.set_keep_alive_max_count(1);
        http_.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            release_.wait(lock, [this] { return released_; });
            response.set_content("", "text/plain");
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~StallingBoard() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        release_.notify_all();
        http_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/lb/x/pipe"; }

private:
    httplib::Server http_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable release_;
    bool released_ = false;
    int port_ = 0;
};

// One frame of `app`, its milliseconds of work returned; then a pause, paced like a real 60 fps
// loop, so requests live through many frames.
double PacedTickMs(engine::App& app) {
    const auto start = std::chrono::steady_clock::now();
    app.Tick();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ms;
}

void BM_FramesWhileTheBoardStalls(benchmark::State& state) {
    OrvantaBench::CleanStart();
    const bool stalling = state.range(0) != 0;
    StallingBoard board;
    engine::App app;
    engine::HttpClient& http = app.Http();
    double worstMs = 0.0;
    int64_t frame = 0;
    for (auto _ : state) {
        // A request every 60 frames, as a player opening the board again and again would.
        if (stalling && frame++ % 60 == 0) {
            http.Get(board.Url(), nullptr);
        }
        worstMs = std::max(worstMs, PacedTickMs(app));
    }
    state.counters["in_flight"] = http.Pending();
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["budget_share"] = worstMs / kFrameBudgetMs;
}
BENCHMARK(BM_FramesWhileTheBoardStalls)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

// Answers every request at once with one body.
class StaticBoard {
public:
    explicit StaticBoard(std::string body) : body_(std::move(body)) {
        http_.set_keep_alive_max_count(1);
        http_.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(body_, "text/plain");
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~StaticBoard() {
        http_.stop();
        thread_.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/lb/"; }

private:
    std::string body_;
    httplib::Server http_;
    std::thread thread_;
    int port_ = 0;
};

void BM_FramesWhileAHugeReplyIsRead(benchmark::State& state) {
    std::string body;
    if (state.range(0) == 0) {
        for (int i = 0; i < 524'000; ++i) {
            body += "x\n";
        }
    } else {
        for (int i = 0; i < 100'000; ++i) {
            body += std::string("P") + char('a' + i % 26) + char('a' + i / 26 % 26) + "|" +
                    std::to_string(i * 7919 % 1000) + "\nx\n";
        }
    }
    StaticBoard board(body);
    engine::App app;
    Orvanta::LeaderboardManager* manager = nullptr;
    {
        engine::Scene::BuildScope scope(app.GetScene());
        engine::SceneObject& root = app.GetScene().CreateObject("Services");
        manager = &root.AddComponent<Orvanta::LeaderboardManager>();
    }
    manager->dreamloBaseAddress = board.Base();
    manager->leaderboardPublicCode = "r";
    double worstMs = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        bool done = false;
        manager->GetPlayerLeaderboardData(
            [&done](const std::vector<Orvanta::LeaderboardParams>&) { done = true; });
        while (!done) {
            worstMs = std::max(worstMs, PacedTickMs(app));
            ++frames;
        }
    }
    state.counters["reply_bytes"] = static_cast<double>(body.size());
    state.counters["frames_per_reply"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["budget_share"] = worstMs / kFrameBudgetMs;
}
BENCHMARK(BM_FramesWhileAHugeReplyIsRead)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
