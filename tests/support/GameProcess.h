#pragma once
// The game binary run as a process, the way CI and a designer run it: headless, over a data
// folder of the test's, with settings in the environment; what it printed, its exit status and
// the bot's report come back.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace orvanta_test {

struct GameRun {
    int status = -1;                // exit status; -1 when the process did not exit by itself
    nlohmann::ordered_json report;  // the bot's report (null without --autoplay or on failure)
    std::string output;             // standard output
    std::string errors;             // standard error
};

/// Runs `orvanta --headless ARGUMENTS` over `dataDir`, with `environment` (shell assignments)
/// in front; with --autoplay among the arguments the report is written and read back.
GameRun RunGame(const std::filesystem::path& dataDir, const std::string& arguments,
                const std::string& environment = "");

/// The text of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

}  // namespace orvanta_test
