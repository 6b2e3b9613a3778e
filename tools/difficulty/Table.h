#pragma once
// The difficulty table: per profile and level, how many runs completed the level, the points
// the figure brought into the tank, the coins the level banked, how many levels it takes from
// there to the next figure, and what the deaths were.

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/difficulty/Runs.h"

namespace difficulty {

/// The ways a level is lost: the character's deaths, then the tank's crash into a wall.
inline constexpr std::array<std::string_view, 6> kCauses{"fall", "spike", "saw",
                                                         "fire", "ice",   "wall"};

struct Row {
    std::string profile;
    int32_t level = 0;
    int32_t runs = 0;      // runs that reported
    int32_t problems = 0;  // runs that did not (crashed, killed, no report)
    int32_t completed = 0;
    int32_t reachedTank = 0;
    double meanPointsAtTank = 0.0;   // over the runs that reached the tank
    double meanCoins = 0.0;          // coins banked, over the runs that reported
    int32_t levelsToNextFigure = 0;  // counting this level; 0 = none within the levels played
    int32_t deaths = 0;
    std::array<int32_t, kCauses.size()> byCause{};
    int32_t otherDeaths = 0;

    double CompletionRate() const { return runs > 0 ? double(completed) / runs : 0.0; }
    double Share(std::size_t cause) const {
        return deaths > 0 ? double(byCause[cause]) / deaths : 0.0;
    }
};

/// One row per (profile, level), profiles and levels in the order given.
std::vector<Row> Summarize(const std::vector<RunResult>& results,
                           const std::vector<std::string>& profiles,
                           const std::vector<int32_t>& levels);

/// The table as text for a terminal.
void PrintTable(const std::vector<Row>& rows, std::ostream& out);
/// The table as CSV with a header line; rates and shares from 0 to 1.
void WriteCsv(const std::vector<Row>& rows, std::ostream& out);

}  // namespace difficulty
