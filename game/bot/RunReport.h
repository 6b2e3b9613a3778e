#pragma once
// What an autoplayed run reports: one record per level played, the saved state at the end,
// and the cost of a frame. Written as JSON with the keys in a fixed order; tools read these
// names, so they stay as they are.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orvanta {

/// How a level ended: the tank reached the finish, the level was lost, or it ran too long.
enum class LevelResult : uint8_t { Completed, Failed, Timeout };

/// The result's name in the report: "completed", "failed" or "timeout".
const char* LevelResultName(LevelResult result);

struct LevelReport {
    int32_t level = 0;
    LevelResult result = LevelResult::Failed;
    bool reachedTank = false;
    int32_t points = 0;
    // What the figure brought into the tank, before the upgrades.
    int32_t pointsAtTank = 0;
    int32_t platforms = 0;  // platforms landed on
    int64_t frames = 0;
    int32_t coinsCollected = 0;
    bool revived = false;
    std::vector<std::string> deaths;  // "fall", "spike", "saw", "fire", "ice", in order
    int32_t coinsBanked = 0;          // what the level's end screen added to the total
};

/// A daily reward the run claimed.
struct DailyClaimReport {
    int32_t day = 0;  // of the cycle, from 1
    int32_t coins = 0;
};

/// What the leaderboard view showed when the bot visited it: "form", "list" or "unavailable",
/// the chosen name's rank in the list (0 when it is not there) and the list's entries.
struct LeaderboardOutcome {
    std::string panel;
    int32_t rank = 0;
    int32_t entries = 0;
};

/// Milliseconds between shown frames of a windowed run, from a monotonic clock.
struct FrameWallMs {
    double mean = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};

struct RunReport {
    uint64_t seed = 0;
    // The player profile that played.
    std::string bot = "expert";
    int64_t startupMs = 0;  // process start to the first frame of the home screen
    std::vector<LevelReport> levels;
    int32_t savedLevel = 0;
    int32_t totalCoins = 0;
    std::vector<DailyClaimReport> dailyClaims;      // in order
    std::vector<std::string> unlocked;              // figure names, in order of unlock
    std::optional<LeaderboardOutcome> leaderboard;  // only when the bot visited the board
    // The frames of the levels: their whole cost (showing the frame and any pacing wait
    // included), their work alone (from the frame's start to the call that shows it) and, in
    // a window, the time between shown frames.
    double frameCpuUsMean = 0.0;
    double frameCpuUsP99 = 0.0;
    double frameCpuUsMax = 0.0;
    double frameWorkUsMean = 0.0;
    double frameWorkUsP99 = 0.0;
    double frameWorkUsMax = 0.0;
    std::optional<FrameWallMs> frameWallMs;  // windowed runs only
    double worstFrameMs = 0.0;  // the most work of any frame of the run, screens included
    double heapAllocationsPerFrameAfterWarmup = 0.0;
    uint64_t heapAllocationsAfterWarmup = 0;  // the same as a count over the run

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

/// The same summary gathered frame by frame in fixed memory, however long the run: the mean
/// and the maximum exactly, the 99th percentile to the microsecond (costs past kTopUs count as
/// kTopUs there).
class FrameCostStats {
public:
    static constexpr int kTopUs = 100'000;

    FrameCostStats() : counts_(kTopUs + 1, 0) {}
    void Add(float us);
    FrameCostSummary Summary() const;

private:
    std::vector<uint32_t> counts_;  // frames per whole microsecond
    uint64_t frames_ = 0;
    double sum_ = 0.0;
    double max_ = 0.0;
};

}  // namespace Orvanta
