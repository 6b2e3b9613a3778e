// difficulty: plays the bot's player profiles over a number of seeds on a list of levels, each
// run its own headless game on a fresh data folder, several at a time, and reports per level
// and profile how many runs completed, the points brought into the tank, the coins banked, the
// levels to the next figure and what the deaths were: as a table on the terminal, as CSV and
// as a PNG chart.

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Paths.h"
#include "tools/difficulty/Chart.h"
#include "tools/difficulty/Economy.h"
#include "tools/difficulty/Runs.h"
#include "tools/difficulty/Table.h"

namespace fs = std::filesystem;

namespace {

// Seed k of level L is L * kSeedsPerLevel + k.
constexpr uint64_t kSeedsPerLevel = 1000;

constexpr const char* kUsage =
    "usage: difficulty [options]\n"
    "  --profiles A,B,...  bot profiles to play (default expert,casual,novice)\n"
    "  --levels L1,L2,...  levels to play (default 1,2,3,5,10,20,30,45,60)\n"
    "  --seeds N           seeds per profile and level (default 20); level L plays\n"
    "                      the seeds L*1000+1 .. L*1000+N\n"
    "  --first-seed S      start at L*1000+S instead (default 1)\n"
    "  --jobs N            games at a time (default: the cores this process may use)\n"
    "  --out PREFIX        write PREFIX.csv and PREFIX.png (default difficulty)\n"
    "  --title TEXT        the chart's title\n"
    "  --game PATH         the game to play (default: the one built beside this tool)\n"
    "  --timeout SECONDS   a run still going after this long is killed (default 120)\n";

template <typename T>
bool Number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) {
            parts.push_back(text.substr(start, comma - start));
        }
        start = comma + 1;
    }
    return parts;
}

// The game built beside this tool: <build>/tools/difficulty/difficulty -> <build>/app/orvanta.
fs::path DefaultGame() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path("orvanta")
              : self.parent_path().parent_path().parent_path() / "app" / "orvanta";
}

// "casual: figures after levels 4, 8, 11 (every 3.7 levels), 3 of 6 left"
void PrintUnlocks(const std::string& profile, const std::vector<int32_t>& unlocks,
                  const difficulty::Economy& economy) {
    std::string line = profile + ": ";
    if (unlocks.empty()) {
        line += "no figure";
    } else {
        line += "figures after levels";
        for (std::size_t i = 0; i < unlocks.size(); ++i) {
            line += (i == 0 ? " " : ", ") + std::to_string(unlocks[i]);
        }
        char every[48];
        std::snprintf(every, sizeof every, " (every %.1f levels)",
                      static_cast<double>(unlocks.back()) / static_cast<double>(unlocks.size()));
        line += every;
    }
    line += ", " + std::to_string(economy.prices.size() - unlocks.size()) + " of " +
            std::to_string(economy.prices.size()) + " left\n";
    std::fputs(line.c_str(), stdout);
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "difficulty: %s\n", message.c_str());
    return 2;
}

// The cores this process may run on (its affinity, as `taskset` or a container sets it), not
// the machine's: more games at once than that only queue for the same cores.
int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> profiles{"expert", "casual", "novice"};
    std::vector<int32_t> levels{1, 2, 3, 5, 10, 20, 30, 45, 60};
    uint64_t seeds = 20;
    uint64_t firstSeed = 1;
    std::string out = "difficulty";
    std::string title;
    difficulty::RunOptions options;
    options.game = DefaultGame();
    options.jobs = UsableCores();

    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= args.size()) {
            return Fail(a.rfind("--", 0) == 0 ? a + " needs a value"
                                              : "unknown argument '" + a + "' (see --help)");
        }
        const std::string& v = args[++i];
        if (a == "--profiles") {
            profiles = Split(v);
            if (profiles.empty()) {
                return Fail("--profiles wants names separated by commas");
            }
        } else if (a == "--levels") {
            levels.clear();
            for (const std::string& part : Split(v)) {
                int32_t level = 0;
                if (!Number(part, level) || level < 1) {
                    return Fail("--levels wants whole numbers above 0, not '" + part + "'");
                }
                levels.push_back(level);
            }
            if (levels.empty()) {
                return Fail("--levels wants at least one level");
            }
        } else if (a == "--seeds" || a == "--first-seed") {
            uint64_t& target = a == "--seeds" ? seeds : firstSeed;
            if (!Number(v, target) || (a == "--seeds" && target < 1)) {
                return Fail(a + " wants a whole number" + (a == "--seeds" ? " above 0" : "") +
                            ", not '" + v + "'");
            }
        } else if (a == "--jobs") {
            if (!Number(v, options.jobs) || options.jobs < 1) {
                return Fail("--jobs wants a whole number above 0, not '" + v + "'");
            }
        } else if (a == "--out") {
            out = v;
        } else if (a == "--title") {
            title = v;
        } else if (a == "--game") {
            options.game = v;
        } else if (a == "--timeout") {
            if (!Number(v, options.timeoutSeconds) || options.timeoutSeconds <= 0) {
                return Fail("--timeout wants a number of seconds above 0, not '" + v + "'");
            }
        } else {
            return Fail("unknown option '" + a + "' (see --help)");
        }
    }
    if (access(options.game.c_str(), X_OK) != 0) {
        return Fail("no game to play at " + options.game.string() + " (build it, or --game)");
    }
    if (title.empty()) {
        title = "Levels completed per bot profile, " + std::to_string(seeds) + " seeds each";
    }

    std::vector<difficulty::RunPlan> plans;
    for (const std::string& profile : profiles) {
        for (const int32_t level : levels) {
            // Levels of one band would otherwise replay the same tracks: each level has its
            // own run of seeds, the same for every profile.
            for (uint64_t s = 0; s < seeds; ++s) {
                plans.push_back({profile, level, kSeedsPerLevel * level + firstSeed + s});
            }
        }
    }
    std::fprintf(stderr, "difficulty: %zu runs, %d at a time\n", plans.size(), options.jobs);
    const std::vector<difficulty::RunResult> results = difficulty::PlayAll(plans, options);
    int problems = 0;
    for (const difficulty::RunResult& r : results) {
        if (!r.ok) {
            ++problems;
            std::fprintf(stderr, "difficulty: %s level %d seed %llu: %s\n", r.plan.profile.c_str(),
                         r.plan.level, static_cast<unsigned long long>(r.plan.seed),
                         r.problem.c_str());
        }
    }

    std::vector<difficulty::Row> rows = difficulty::Summarize(results, profiles, levels);
    difficulty::Economy economy;
    std::string economyError;
    const bool priced = difficulty::ReadEconomy(engine::Paths::AssetsDir(), economy, economyError);
    std::vector<std::vector<int32_t>> unlocks;
    for (const std::string& profile : profiles) {
        unlocks.push_back(priced ? difficulty::PlanUnlocks(rows, profile, economy)
                                 : std::vector<int32_t>{});
    }
    difficulty::PrintTable(rows, std::cout);
    if (!priced) {
        std::fprintf(stderr, "difficulty: no levels to the next figure: %s\n",
                     economyError.c_str());
    }
    for (std::size_t p = 0; priced && p < profiles.size(); ++p) {
        PrintUnlocks(profiles[p], unlocks[p], economy);
    }
    const std::string csvPath = out + ".csv";
    const std::string pngPath = out + ".png";
    std::ofstream csv(csvPath, std::ios::binary | std::ios::trunc);
    difficulty::WriteCsv(rows, csv);
    csv.close();
    if (!csv) {
        return Fail("cannot write " + csvPath);
    }
    if (!difficulty::WriteChart(rows, title, pngPath)) {
        return Fail("cannot write " + pngPath);
    }
    std::fprintf(stderr, "difficulty: wrote %s and %s\n", csvPath.c_str(), pngPath.c_str());
    // A run that did not report makes the table incomplete: say so in the exit status.
    return problems > 0 ? 1 : 0;
}
