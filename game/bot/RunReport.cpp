/*
 * Turns the figures gathered over a bot's run into one line of JSON, writes it to a file, and
 * condenses frame costs into a mean, a 99th percentile and a maximum. ToJson lays out the fixed
 * keys first and then slips the optional parts in at their places; WriteTo saves that text. Frame
 * costs can be summarised from a kept list of samples, or through FrameCostStats, whose Add fills
 * a histogram that Summary later walks without changing it.
 */
#include "game/bot/RunReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"

namespace Orvanta {

namespace {

// Whole microseconds are plenty for frame costs and keep the report easy to read.
int64_t Micros(double us) {
    return static_cast<int64_t>(std::llround(us));
}

// A rate to three decimals; a whole one is written as a whole number (0, not 0.0).
nlohmann::ordered_json Rate(double value) {
    const double rounded = std::round(value * 1000.0) / 1000.0;
    // The choice is made after rounding: 2.0004 rounds to 2.0 and is written as 2, while 0.12345
    // becomes 0.123.
    if (rounded == std::floor(rounded)) {
        return static_cast<int64_t>(rounded);
    }
    return rounded;
}

// `object` with `key` and `value` inserted right before `before`.
nlohmann::ordered_json InsertBefore(const nlohmann::ordered_json& object, const char* before,
                                    const char* key, nlohmann::ordered_json value) {
    // An ordered_json object keeps its keys in insertion order, so assigning a new key would put
    // it last; the object is rebuilt instead. `before` must be one of its keys, otherwise the
    // result is a plain copy without `key`.
    nlohmann::ordered_json result = nlohmann::ordered_json::object();
    for (const auto& [name, field] : object.items()) {
        if (name == before) {
            result[key] = std::move(value);
        }
        result[name] = field;
    }
    return result;
}

}  // namespace

const char* LevelResultName(LevelResult result) {
    switch (result) {
        case LevelResult::Completed:
            return "completed";
        case LevelResult::Failed:
            return "failed";
        case LevelResult::Timeout:
            return "timeout";
    }
    // Reached only by a value outside the enumerators.
    return "failed";
}

std::string RunReport::ToJson() const {
    using Json = nlohmann::ordered_json;
    // Made an array explicitly: a run without levels then reports [] where a default Json would
    // give null. The same goes for the claims below.
    Json levelList = Json::array();
    for (const LevelReport& l : levels) {
        // A braced list of pairs that each start with a string becomes a JSON object, not an array
        // of arrays.
        levelList.push_back(Json{{"level", l.level},
                                 {"result", LevelResultName(l.result)},
                                 {"reachedTank", l.reachedTank},
                                 {"points", l.points},
                                 {"pointsAtTank", l.pointsAtTank},
                                 {"platforms", l.platforms},
                                 {"frames", l.frames},
                                 {"coinsCollected", l.coinsCollected},
                                 {"revived", l.revived},
                                 {"deaths", l.deaths},
                                 {"coinsBanked", l.coinsBanked}});
    }
    Json claims = Json::array();
    for (const DailyClaimReport& claim : dailyClaims) {
        claims.push_back(Json{{"day", claim.day}, {"coins", claim.coins}});
    }
    Json report{
        {"seed", seed},
        {"bot", bot},
        {"startupMs", startupMs},
        {"levels", levelList},
        {"savedLevel", savedLevel},
        {"totalCoins", totalCoins},
        {"dailyClaims", claims},
        {"unlocked", unlocked},
        {"frameCpuUs", Json{{"mean", Micros(frameCpuUsMean)},
                            {"p99", Micros(frameCpuUsP99)},
                            {"max", Micros(frameCpuUsMax)}}},
        {"frameWorkUs", Json{{"mean", Micros(frameWorkUsMean)},
                             {"p99", Micros(frameWorkUsP99)},
                             {"max", Micros(frameWorkUsMax)}}},
        {"worstFrameMs", Rate(worstFrameMs)},
        {"heapAllocationsPerFrameAfterWarmup", Rate(heapAllocationsPerFrameAfterWarmup)},
        {"heapAllocationsAfterWarmup", heapAllocationsAfterWarmup},
    };
    if (frameWallMs) {
        // Beside the frame's costs: a windowed run's time between shown frames.
        report = InsertBefore(report, "worstFrameMs", "frameWallMs",
                              Json{{"mean", Rate(frameWallMs->mean)},
                                   {"p99", Rate(frameWallMs->p99)},
                                   {"max", Rate(frameWallMs->max)}});
    }
    if (leaderboard) {
        // After the saved state, before the measurements.
        report = InsertBefore(report, "frameCpuUs", "leaderboard",
                              Json{{"panel", leaderboard->panel},
                                   {"rank", leaderboard->rank},
                                   {"entries", leaderboard->entries}});
    }
    return report.dump();
}

bool RunReport::WriteTo(const std::string& path) const {
    // Binary mode keeps the newline a single byte on every platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << ToJson() << '\n';
    // Closing flushes the buffer, so a late write error shows up only here. A failed open also
    // leaves the stream in a failed state, so the one check below covers opening, writing and
    // closing.
    out.close();
    if (!out) {
        engine::Log::Error("autoplay: cannot write the report to " + path);
        return false;
    }
    return true;
}

FrameCostSummary SummarizeFrameCosts(std::vector<float>& samples) {
    FrameCostSummary s;
    // Without this exit the mean would divide by zero and the rank below would wrap around from 0
    // - 1.
    if (samples.empty()) {
        return s;
    }
    // The 0.0 start makes the sum a double, although the samples are floats.
    s.mean =
        std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
    // The sample below which 99 % of the frames lie.
    const auto rank =
        static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(samples.size()))) - 1;
    // Only the sample at `rank` has to be in its sorted place, so a full sort is not needed. With
    // 150 samples, 0.99 * 150 = 148.5 is rounded up to 149, which is index 148.
    std::nth_element(samples.begin(), samples.begin() + static_cast<long>(rank), samples.end());
    s.p99 = samples[rank];
    s.max = *std::max_element(samples.begin(), samples.end());
    return s;
}

void FrameCostStats::Add(float us) {
    const double cost = std::max(0.0, static_cast<double>(us));
    // The last bin collects whatever is longer: 250000 us is counted in bin 100000, while the sum
    // and the maximum below keep the full cost.
    const auto bin = static_cast<std::size_t>(std::min<long long>(std::llround(cost), kTopUs));
    // A full bin stays at its highest count instead of wrapping to 0.
    counts_[bin] = counts_[bin] == UINT32_MAX ? UINT32_MAX : counts_[bin] + 1;
    ++frames_;
    sum_ += cost;
    max_ = std::max(max_, cost);
}

FrameCostSummary FrameCostStats::Summary() const {
    FrameCostSummary s;
    if (frames_ == 0) {
        return s;
    }
    s.mean = sum_ / static_cast<double>(frames_);
    s.max = max_;
    // The frame below which 99 % of the frames lie, counted from 1 like the sorted samples.
    const auto rank = static_cast<uint64_t>(std::ceil(0.99 * static_cast<double>(frames_)));
    // Adds up the bins from the cheapest until `rank` frames are covered. With 148 frames of 100
    // us and 2 of 399.6 us the rank is 149: bin 100 brings 148, bin 400 brings 150 and ends the
    // walk.
    uint64_t seen = 0;
    for (std::size_t us = 0; us < counts_.size(); ++us) {
        seen += counts_[us];
        if (seen >= rank) {
            // A bin stands for rounded costs and can lie above the real maximum: in the example
            // bin 400 is cut to 399.6, so p99 never exceeds max.
            s.p99 = std::min(static_cast<double>(us), max_);
            break;
        }
    }
    return s;
}

}  // namespace Orvanta
