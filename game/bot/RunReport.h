#pragma once
// What an autoplayed run reports: one record per level played, the saved state at the end,
// and the cost of a frame. Written as JSON with the keys in a fixed order; tools read these
// names, so they stay as they are.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orvanta {

struct LevelReport {
    int32_t level = 0;
    std::string result;  // "reached_tank", "completed" or "failed"
    bool reachedTank = false;
    int32_t points = 0;
    int32_t platforms = 0;  // platforms landed on
    int64_t frames = 0;
    int32_t coinsCollected = 0;
    bool revived = false;
    std::vector<std::string> deaths;  // "fall", "spike", "saw", "fire", "ice", in order
    int32_t coinsBanked = 0;          // what the level's end screen added to the total
};

/// Milliseconds between presented frames of a windowed run.
struct FrameWallMs {
    double mean = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};

struct RunReport {
    uint64_t seed = 0;
    int64_t startupMs = 0;  // process start to the first frame of the home screen
    std::vector<LevelReport> levels;
    int32_t savedLevel = 0;
    int32_t totalCoins = 0;
    double frameCpuUsMean = 0.0;
    double frameCpuUsP99 = 0.0;
    double frameCpuUsMax = 0.0;
    std::optional<FrameWallMs> frameWallMs;  // windowed runs only
    double heapAllocationsPerFrameAfterWarmup = 0.0;

    /// The report as one line of JSON.
    std::string ToJson() const;
    /// Writes ToJson() and a newline to `path`; false (error logged) when it cannot.
    bool WriteTo(const std::string& path) const;
};

/// Mean, 99th percentile and maximum of frame times in microseconds; `samples` is reordered.
struct FrameCostSummary {
    double mean = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};
FrameCostSummary SummarizeFrameCosts(std::vector<float>& samples);

}  // namespace Orvanta
