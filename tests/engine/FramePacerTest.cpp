#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/app/App.h"
#include "engine/app/FramePacer.h"
#include "engine/scene/Time.h"

using engine::FramePacer;

namespace {

// Frames run out of `calls` calls spaced `interval` seconds apart, each `jitter` seconds early
// or late in turn.
int FramesRun(double interval, int calls, double jitter = 0.0) {
    FramePacer pacer(60.0);
    int frames = 0;
    for (int i = 0; i < calls; ++i) {
        const double wobble = (i % 2 == 0 ? -jitter : jitter);
        frames += pacer.Due(10.0 + i * interval + wobble) ? 1 : 0;
    }
    return frames;
}

}  // namespace

TEST(FramePacer, HoldsAFastDisplayToSixtyAndRunsEverySlowerCall) {
    struct Case {
        const char* display;
        double interval;
        double jitter;
        int calls;
        int frames;
    };
    const Case cases[] = {
        {"60 Hz", 1.0 / 60.0, 0.0, 600, 600},
        {"60 Hz with 2 ms jitter", 1.0 / 60.0, 0.002, 600, 600},
        {"120 Hz", 1.0 / 120.0, 0.0, 1200, 600},
        {"144 Hz", 1.0 / 144.0, 0.0, 1440, 600},  // every second or third call, 60 a second
        {"30 Hz", 1.0 / 30.0, 0.0, 300, 300},
    };
    for (const Case& c : cases) {
        const int frames = FramesRun(c.interval, c.calls, c.jitter);
        EXPECT_EQ(frames, c.frames) << c.display;
    }
}

TEST(FramePacer, AStallDoesNotRushTheFramesAfterIt) {
    FramePacer pacer(60.0);
    EXPECT_TRUE(pacer.Due(1.0));
    // Half a second without a call (a hidden tab), then a 120 Hz display again.
    EXPECT_TRUE(pacer.Due(1.5));
    EXPECT_FALSE(pacer.Due(1.5 + 1.0 / 120.0));
    EXPECT_TRUE(pacer.Due(1.5 + 2.0 / 120.0));
}

namespace {

// Frames that advance the game by exactly 1/60 s, as a bot's windowed run does, while showing
// a frame takes as long as the test says: a display that is late, or a core another process
// holds.
class LateDisplay : public engine::HeadlessBackend {
public:
    void Present() override { std::this_thread::sleep_for(std::chrono::milliseconds(showMs)); }
    int showMs = 0;
};

}  // namespace

TEST(FrameClockTest, TheTimeBetweenShownFramesIsReadFromTheClockNotFromTheGamesFrameTime) {
    auto owned = std::make_unique<LateDisplay>();
    LateDisplay& display = *owned;
    engine::App app(std::move(owned));
    app.Tick();
    EXPECT_EQ(app.Stats().presentIntervalMs, 0.0) << "nothing was shown before the first frame";
    for (const int late : {25, 5, 40}) {
        display.showMs = late;
        app.Tick();
        app.Tick();
        EXPECT_GE(app.Stats().presentIntervalMs, late) << late;
        // The work of the frame stops where showing it begins.
        EXPECT_LT(app.Stats().workMs, app.Stats().frameMs) << late;
        EXPECT_GE(app.Stats().frameMs - app.Stats().workMs, late) << late;
        EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 1.0f / 60.0f);
    }
}
