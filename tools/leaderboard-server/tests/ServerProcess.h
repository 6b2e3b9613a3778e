#pragma once
// The board server as its own process (the tool the tests were built with), for what only a
// process shows: its exit status and lines, and a kill in the middle of a load.

#include <filesystem>
#include <string>
#include <vector>

namespace orvanta_board_test {

class ServerProcess {
public:
    /// Starts the server with `args` and the two codes in its environment; its output goes to
    /// files in `dir`.
    ServerProcess(const std::filesystem::path& dir, const std::vector<std::string>& args,
                  const std::string& privateCode, const std::string& publicCode);
    /// Kills it if it still runs.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// The port it serves on, once it says so (0 when it ended or did not within 20 s).
    int WaitForPort();
    /// Waits at most 20 s for it to end; its exit status, or -1.
    int Wait();
    void Kill(int signal);
    /// What it wrote to stderr.
    std::string Errors() const;

private:
    std::filesystem::path portFile_;
    std::filesystem::path errorFile_;
    int pid_ = -1;
};

}  // namespace orvanta_board_test
