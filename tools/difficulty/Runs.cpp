/*
 * Runs the game as child processes and turns what each leaves behind into a result. PlayAll keeps
 * up to `jobs` children going: Start launches one in its own temporary folder, a polling loop
 * notices when it ends or overruns its time, and Finish reads the log and report from that folder
 * and then deletes it. The folder therefore has to outlive the process, and a child is always
 * waited for, or found impossible to wait for, before Finish is called. Failures do not stop the
 * batch; they end up as text in the `problem` of their own result.
 */
#include "tools/difficulty/Runs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

extern char** environ;

namespace difficulty {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, which ReadReport then turns down as
    // no report.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Tail(const std::string& text, std::size_t chars) {
    return text.size() <= chars ? text : text.substr(text.size() - chars);
}

fs::path FreshFolder() {
    std::random_device rd;
    for (;;) {
        const fs::path p = fs::temp_directory_path() /
                           ("orvanta-difficulty-" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        // create_directory returns false for a name already taken, so a folder is handed out only
        // when this very call made it, and two runs cannot share one.
        if (fs::create_directory(p, ec)) {
            return p;
        }
    }
}

// One run in flight.
struct Running {
    // Position in both the plans and the results; runs end in any order, so each has to remember
    // where its result belongs.
    std::size_t index = 0;
    pid_t pid = -1;
    fs::path folder;
    std::chrono::steady_clock::time_point started;
};

// Starts the game for `plan` in `folder`; -1 (problem set) when it cannot.
pid_t Start(const RunPlan& plan, const fs::path& folder, const RunOptions& options,
            std::string& problem) {
    const std::vector<std::string> args{options.game.string(),
                                        "--headless",
                                        "--autoplay",
                                        "--bot",
                                        plan.profile,
                                        "--seed",
                                        std::to_string(plan.seed),
                                        "--level",
                                        std::to_string(plan.level),
                                        "--report",
                                        (folder / "report.json").string()};
    // posix_spawn wants arrays of char pointers closed by a null. These point into `args`, which
    // is const and lives until after the spawn, so they stay valid.
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    // The environment as it is, with the data folder pointed at the fresh one.
    const std::string dataDir = "ORVANTA_DATA_DIR=" + folder.string();
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        // An inherited entry is dropped (17 is the length of the name with its '='), since with
        // two entries of one name it would be open which one the game reads.
        if (std::strncmp(*e, "ORVANTA_DATA_DIR=", 17) != 0) {
            env.push_back(*e);
        }
    }
    env.push_back(const_cast<char*>(dataDir.c_str()));
    env.push_back(nullptr);

    const std::string log = (folder / "log.txt").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order they were added: stdout must already be the log when stderr is
    // made a copy of it, so both streams land in one file.
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // The error number is the return value, not errno. The path is used as given, with no search
    // through PATH.
    const int err = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&files);
    if (err != 0) {
        problem = "cannot start " + options.game.string() + ": " + std::strerror(err);
        return -1;
    }
    return pid;
}

// `waitError` is the errno of a failed wait (0 when the wait worked).
void Finish(const Running& run, int status, bool timedOut, int waitError, RunResult& result) {
    const std::string log = ReadFile(run.folder / "log.txt");
    // The order of the checks matters. A killed run would otherwise read as "killed by signal 9",
    // and after a failed wait `status` is still 0, which would pass for a normal exit.
    if (timedOut) {
        result.problem = "no end after the time allowed; killed";
    } else if (waitError != 0) {
        result.problem = std::string("cannot wait for the game: ") + std::strerror(waitError);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.problem = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                           : "killed by signal " + std::to_string(WTERMSIG(status));
    } else {
        result.ok = ReadReport(ReadFile(run.folder / "report.json"), result);
    }
    if (!result.ok) {
        result.problem += "\n" + Tail(log, 600);
    }
    std::error_code ec;
    fs::remove_all(run.folder, ec);
}

}  // namespace

bool ReadReport(const std::string& json, RunResult& result) {
    const nlohmann::json report = nlohmann::json::parse(json, nullptr, false);
    // A discarded parse is no object either, so empty or broken text stops here, before any field
    // of the result has been changed.
    if (!report.is_object() || !report.contains("levels") || !report["levels"].is_array() ||
        report["levels"].size() != 1 || !report["levels"][0].is_object()) {
        result.problem = "no report of one level";
        return false;
    }
    const nlohmann::json& level = report["levels"][0];
    result.completed = level.value("result", "") == "completed";
    result.reachedTank = level.value("reachedTank", false);
    result.pointsAtTank = level.value("pointsAtTank", 0);
    result.coinsBanked = level.value("coinsBanked", 0);
    result.deaths.clear();
    if (level.contains("deaths") && level["deaths"].is_array()) {
        for (const nlohmann::json& death : level["deaths"]) {
            if (death.is_string()) {
                result.deaths.push_back(death.get<std::string>());
            }
        }
    }
    // A lost level that got into the tank ended against a wall.
    if (!result.completed && result.reachedTank) {
        result.deaths.emplace_back("wall");
    }
    return true;
}

std::vector<RunResult> PlayAll(const std::vector<RunPlan>& plans, const RunOptions& options) {
    // Sized once at the start, so the references into it hold and results keep the order of the
    // plans however the runs finish.
    std::vector<RunResult> results(plans.size());
    std::vector<Running> running;
    std::size_t next = 0;
    const auto timeout = std::chrono::duration<double>(options.timeoutSeconds);
    while (next < plans.size() || !running.empty()) {
        // `jobs` must be at least 1: with 0 nothing would be started and the outer loop could not
        // end.
        while (next < plans.size() && static_cast<int>(running.size()) < options.jobs) {
            RunResult& result = results[next];
            result.plan = plans[next];
            Running run{next, -1, FreshFolder(), std::chrono::steady_clock::now()};
            run.pid = Start(plans[next], run.folder, options, result.problem);
            ++next;
            // The run never began, so its result keeps `ok` false with the problem Start set, and
            // the slot goes to the next plan.
            if (run.pid < 0) {
                std::error_code ec;
                fs::remove_all(run.folder, ec);
                continue;
            }
            running.push_back(run);
        }
        bool any = false;
        for (std::size_t i = 0; i < running.size();) {
            int status = 0;
            // WNOHANG returns at once: 0 while the game is still running, its pid once it has
            // ended, -1 when the wait failed.
            const pid_t done = waitpid(running[i].pid, &status, WNOHANG);
            const int waitError = done < 0 ? errno : 0;
            const bool late = std::chrono::steady_clock::now() - running[i].started > timeout;
            if (done == 0 && !late) {
                ++i;
                continue;
            }
            // Only a run still going is killed; one that ended by itself just past the limit keeps
            // its own result. The second wait blocks until the process is gone, so no zombie stays
            // and nothing writes to the folder while it is read and removed.
            if (done == 0) {
                kill(running[i].pid, SIGKILL);
                waitpid(running[i].pid, &status, 0);
            }
            Finish(running[i], status, done == 0, waitError, results[running[i].index]);
            // The next run moves into slot i, so i is not advanced here.
            running.erase(running.begin() + static_cast<long>(i));
            any = true;
        }
        // Sleeps only when no run ended in this pass, so a freed slot is filled without delay and
        // waiting does not take up a core.
        if (!any && !running.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return results;
}

}  // namespace difficulty
