#pragma once
// Plays the game once per (profile, level, seed): each run is its own headless process with a
// fresh data folder, so every run starts like a first start, and runs go side by side.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace difficulty {

struct RunPlan {
    std::string profile;
    int32_t level = 1;
    uint64_t seed = 1;
};

/// What one run reported about its level.
struct RunResult {
    RunPlan plan;
    bool ok = false;      // the game exited normally and wrote a report
    std::string problem;  // why not, with the end of its log
    bool completed = false;
    bool reachedTank = false;
    int32_t pointsAtTank = 0;
    int32_t coinsBanked = 0;          // what the end screen added to the saved coins
    std::vector<std::string> deaths;  // the character's deaths, then "wall" for a tank crash
};

struct RunOptions {
    std::filesystem::path game;  // the game's binary
    int jobs = 1;                // processes at a time
    double timeoutSeconds = 120.0;
};

/// Plays every planned run; the results are in the order of `plans`.
std::vector<RunResult> PlayAll(const std::vector<RunPlan>& plans, const RunOptions& options);

/// Reads one run's report (the game's JSON) into `result`; false with `result.problem` set
/// when it is not a report of one level.
bool ReadReport(const std::string& json, RunResult& result);

}  // namespace difficulty
