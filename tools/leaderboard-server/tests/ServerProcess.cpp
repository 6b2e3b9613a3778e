#include "ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace orvanta_board_test {

ServerProcess::ServerProcess(const std::filesystem::path& dir, const std::vector<std::string>& args,
                             const std::string& privateCode, const std::string& publicCode) {
    static int count = 0;
    const std::string tag = std::to_string(getpid()) + "-" + std::to_string(++count);
    portFile_ = dir / ("port-" + tag);
    errorFile_ = dir / ("errors-" + tag);
    std::vector<std::string> argv = {ORVANTA_BOARD_SERVER, "--port-file", portFile_.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    std::vector<std::string> env = {"ORVANTA_LEADERBOARD_PRIVATE_CODE=" + privateCode,
                                    "ORVANTA_LEADERBOARD_PUBLIC_CODE=" + publicCode};
    for (char** each = environ; *each; ++each) {
        const std::string entry = *each;
        if (!entry.starts_with("ORVANTA_LEADERBOARD_")) {
            env.push_back(entry);
        }
    }
    std::vector<char*> envPointers;
    for (std::string& entry : env) {
        envPointers.push_back(entry.data());
    }
    envPointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (posix_spawn(&pid_, pointers[0], &actions, nullptr, pointers.data(), envPointers.data()) !=
        0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

int ServerProcess::WaitForPort() {
    for (int i = 0; i < 2000 && pid_ > 0; ++i) {
        int port = 0;
        if (std::ifstream(portFile_) >> port && port > 0) {
            return port;
        }
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

int ServerProcess::Wait() {
    for (int i = 0; i < 2000 && pid_ > 0; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

void ServerProcess::Kill(int signal) {
    if (pid_ > 0) {
        kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

std::string ServerProcess::Errors() const {
    std::ifstream in(errorFile_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace orvanta_board_test
