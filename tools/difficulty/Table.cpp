/*
 * Condenses the single runs into one row per profile and level and writes the rows as a terminal
 * table or as CSV. Summarize fills everything but `levelsToNextFigure`, which stays 0 until the
 * unlock plan sets it, so that step belongs between summing up and printing. Both writers take the
 * death columns from kCauses, in the same order that indexes `byCause`; a new cause there shows up
 * in both without further changes.
 */
#include "tools/difficulty/Table.h"

#include <algorithm>
#include <cstdio>

namespace difficulty {

std::vector<Row> Summarize(const std::vector<RunResult>& results,
                           const std::vector<std::string>& profiles,
                           const std::vector<int32_t>& levels) {
    std::vector<Row> rows;
    for (const std::string& profile : profiles) {
        for (const int32_t level : levels) {
            Row row;
            row.profile = profile;
            row.level = level;
            int64_t tankPoints = 0;
            int64_t coins = 0;
            // Goes through all results for each row, so a pair without any result still gets its
            // row, filled with zeros.
            for (const RunResult& r : results) {
                if (r.plan.profile != profile || r.plan.level != level) {
                    continue;
                }
                // A run without a report counts only as a problem and stays out of `runs`, so
                // crashes do not lower the completion rate or the means.
                if (!r.ok) {
                    ++row.problems;
                    continue;
                }
                ++row.runs;
                coins += r.coinsBanked;
                row.completed += r.completed ? 1 : 0;
                if (r.reachedTank) {
                    ++row.reachedTank;
                    tankPoints += r.pointsAtTank;
                }
                // Counts deaths, not runs: a run that lists two adds two, so `deaths` can be
                // higher than `runs`.
                for (const std::string& death : r.deaths) {
                    ++row.deaths;
                    const auto at = std::find(kCauses.begin(), kCauses.end(), death);
                    if (at == kCauses.end()) {
                        // Still part of `deaths`, so with unknown causes the printed shares add up
                        // to less than 100%.
                        ++row.otherDeaths;
                    } else {
                        ++row.byCause[static_cast<std::size_t>(at - kCauses.begin())];
                    }
                }
            }
            // Averaged over the runs that got to the tank, not over all: 3 of 20 runs with 10, 20
            // and 30 points give 20.0.
            row.meanPointsAtTank = row.reachedTank > 0 ? double(tankPoints) / row.reachedTank : 0.0;
            row.meanCoins = row.runs > 0 ? double(coins) / row.runs : 0.0;
            rows.push_back(row);
        }
    }
    return rows;
}

namespace {

std::string Format(const char* format, double value) {
    // `format` must hold exactly one conversion for a double; text beyond 31 characters would be
    // cut off.
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Percent(double share) {
    return Format("%.0f%%", share * 100.0);
}

}  // namespace

void PrintTable(const std::vector<Row>& rows, std::ostream& out) {
    char line[256];
    // The widths here have to match those of the row format below, or the columns drift apart.
    std::snprintf(line, sizeof line, "%-8s %5s %5s %9s %6s %9s %7s %8s %6s", "profile", "level",
                  "runs", "completed", "tank", "points", "coins", "figureIn", "deaths");
    out << line;
    for (const std::string_view cause : kCauses) {
        // A string_view need not end in a null, so its length is passed as the precision.
        std::snprintf(line, sizeof line, " %6.*s", static_cast<int>(cause.size()), cause.data());
        out << line;
    }
    out << '\n';
    for (const Row& r : rows) {
        // 0 means no further figure within the levels played, shown as a dash so it does not read
        // as a count.
        const std::string figureIn =
            r.levelsToNextFigure > 0 ? std::to_string(r.levelsToNextFigure) : "-";
        std::snprintf(line, sizeof line, "%-8s %5d %5d %9s %6s %9.1f %7.1f %8s %6d",
                      r.profile.c_str(), r.level, r.runs, Percent(r.CompletionRate()).c_str(),
                      Percent(r.runs > 0 ? double(r.reachedTank) / r.runs : 0.0).c_str(),
                      r.meanPointsAtTank, r.meanCoins, figureIn.c_str(), r.deaths);
        out << line;
        for (std::size_t c = 0; c < kCauses.size(); ++c) {
            std::snprintf(line, sizeof line, " %6s", Percent(r.Share(c)).c_str());
            out << line;
        }
        if (r.problems > 0) {
            out << "  (" << r.problems << " runs without a report)";
        }
        out << '\n';
    }
}

void WriteCsv(const std::vector<Row>& rows, std::ostream& out) {
    // The names must stay in the order in which the fields are written below: the fixed ones, a
    // share for each cause, then the problems.
    out << "profile,level,runs,completed,completion_rate,reached_tank,mean_points_at_tank,"
           "mean_coins,levels_to_next_figure,deaths";
    for (const std::string_view cause : kCauses) {
        out << ",share_" << cause;
    }
    out << ",problems\n";
    for (const Row& r : rows) {
        out << r.profile << ',' << r.level << ',' << r.runs << ',' << r.completed << ','
            << Format("%.3f", r.CompletionRate()) << ',' << r.reachedTank << ','
            << Format("%.1f", r.meanPointsAtTank) << ',' << Format("%.1f", r.meanCoins) << ','
            << r.levelsToNextFigure << ',' << r.deaths;
        for (std::size_t c = 0; c < kCauses.size(); ++c) {
            out << ',' << Format("%.3f", r.Share(c));
        }
        out << ',' << r.problems << '\n';
    }
}

}  // namespace difficulty
