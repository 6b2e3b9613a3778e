// The bot's frame statistics, gathered frame by frame in fixed memory: the same mean, 99th
// percentile and maximum as the sorted samples give, to the microsecond.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/bot/RunReport.h"

namespace Orvanta {
namespace {

TEST(FrameCostStatsTest, MatchesTheSummaryOfAllSamplesToTheMicrosecond) {
    std::mt19937 random(5);
    std::lognormal_distribution<float> cost(5.0f, 0.8f);  // most frames cheap, a few costly
    for (const int frames : {1, 7, 100, 20'000}) {
        SCOPED_TRACE(frames);
        std::vector<float> samples;
        FrameCostStats stats;
        for (int i = 0; i < frames; ++i) {
            // Whole microseconds, as the report writes them.
            const float us = static_cast<float>(static_cast<int>(cost(random)));
            samples.push_back(us);
            stats.Add(us);
        }
        const FrameCostSummary all = SummarizeFrameCosts(samples);
        const FrameCostSummary gathered = stats.Summary();
        EXPECT_NEAR(gathered.mean, all.mean, 1e-6 * all.mean);
        EXPECT_EQ(gathered.p99, all.p99);
        EXPECT_EQ(gathered.max, all.max);
    }
    // Past the top of the table the percentile is held there; the maximum stays exact.
    FrameCostStats slow;
    for (int i = 0; i < 10; ++i) {
        slow.Add(250'000.0f);
    }
    EXPECT_EQ(slow.Summary().p99, FrameCostStats::kTopUs);
    EXPECT_EQ(slow.Summary().max, 250'000.0);
    EXPECT_EQ(FrameCostStats().Summary().max, 0.0);
}

}  // namespace
}  // namespace Orvanta
