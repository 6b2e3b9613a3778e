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
    if (rounded == std::floor(rounded)) {
        return static_cast<int64_t>(rounded);
    }
    return rounded;
}

}  // namespace

std::string RunReport::ToJson() const {
    using Json = nlohmann::ordered_json;
    Json levelList = Json::array();
    for (const LevelReport& l : levels) {
        levelList.push_back(Json{{"level", l.level},
                                 {"result", l.result},
                                 {"reachedTank", l.reachedTank},
                                 {"points", l.points},
                                 {"platforms", l.platforms},
                                 {"frames", l.frames},
                                 {"coinsCollected", l.coinsCollected},
                                 {"revived", l.revived},
                                 {"deaths", l.deaths},
                                 {"coinsBanked", l.coinsBanked}});
    }
    Json report = Json::object();
    report["seed"] = seed;
    report["startupMs"] = startupMs;
    report["levels"] = levelList;
    report["savedLevel"] = savedLevel;
    report["totalCoins"] = totalCoins;
    report["frameCpuUs"] = Json{{"mean", Micros(frameCpuUsMean)},
                                {"p99", Micros(frameCpuUsP99)},
                                {"max", Micros(frameCpuUsMax)}};
    if (frameWallMs) {
        report["frameWallMs"] = Json{{"mean", Rate(frameWallMs->mean)},
                                     {"p99", Rate(frameWallMs->p99)},
                                     {"max", Rate(frameWallMs->max)}};
    }
    report["heapAllocationsPerFrameAfterWarmup"] = Rate(heapAllocationsPerFrameAfterWarmup);
    return report.dump();
}

bool RunReport::WriteTo(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << ToJson() << '\n';
    out.close();
    if (!out) {
        engine::Log::Error("autoplay: cannot write the report to " + path);
        return false;
    }
    return true;
}

FrameCostSummary SummarizeFrameCosts(std::vector<float>& samples) {
    FrameCostSummary s;
    if (samples.empty()) {
        return s;
    }
    s.mean =
        std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
    // The sample below which 99 % of the frames lie.
    const auto rank =
        static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(samples.size()))) - 1;
    std::nth_element(samples.begin(), samples.begin() + static_cast<long>(rank), samples.end());
    s.p99 = samples[rank];
    s.max = *std::max_element(samples.begin(), samples.end());
    return s;
}

}  // namespace Orvanta
