/*
 * Runs the built game through the shell and collects its output, errors and report from temporary
 * files next to the data folder, each deleted once it has been read.
 */
#include "tests/support/GameProcess.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace orvanta_test {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

GameRun RunGame(const fs::path& dataDir, const std::string& arguments,
                const std::string& environment) {
    const fs::path game = fs::path(ORVANTA_BINARY_DIR) / "app" / "orvanta";
    // Beside the data folder, not in it: the game refuses to write a report over its own files,
    // and the folder need not exist.
    const fs::path report = dataDir.string() + "-report.json";
    const fs::path output = dataDir.string() + "-stdout.txt";
    const fs::path errors = dataDir.string() + "-stderr.txt";
    std::error_code ignored;
    // A report left by an earlier run over the same folder would otherwise pass for this run's
    // when the game writes none.
    fs::remove(report, ignored);
    const bool bot = arguments.find("--autoplay") != std::string::npos;
    // Paths are quoted for the shell, while the environment and arguments go in bare so that it
    // splits them into words.
    const std::string command = "ORVANTA_DATA_DIR='" + dataDir.string() + "' " + environment +
                                " '" + game.string() + "' --headless " + arguments +
                                (bot ? " --report '" + report.string() + "'" : "") + " > '" +
                                output.string() + "' 2> '" + errors.string() + "'";
    GameRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (fs::exists(report)) {
        // With exceptions off, malformed JSON gives a discarded value instead of throwing.
        run.report = nlohmann::ordered_json::parse(ReadFile(report), nullptr, false);
        fs::remove(report, ignored);
    }
    run.output = ReadFile(output);
    run.errors = ReadFile(errors);
    fs::remove(output, ignored);
    fs::remove(errors, ignored);
    return run;
}

}  // namespace orvanta_test
