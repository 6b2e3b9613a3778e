#pragma once
// A PostgreSQL server of the test's own, in a temporary folder on a free loopback port, made
// with Debian's initdb and pg_ctl. PostgreSQL refuses to run as root, so under root it runs as
// the user nobody. Where PostgreSQL is not installed, SkipReason() says so.

#include <filesystem>
#include <string>

namespace orvanta_board_test {

class TemporaryPostgres {
public:
    TemporaryPostgres();
    /// Stops the server and removes its folder.
    ~TemporaryPostgres();
    TemporaryPostgres(const TemporaryPostgres&) = delete;
    TemporaryPostgres& operator=(const TemporaryPostgres&) = delete;

    /// Empty when the server runs; else why there is none.
    const std::string& SkipReason() const { return skipReason_; }
    /// "postgresql://board@127.0.0.1:<port>/postgres".
    std::string Address() const;
    /// Stops the server (fast shutdown) or starts it again on the same port.
    bool Stop();
    bool Start();

private:
    bool Run(const std::string& command) const;
    std::filesystem::path dir_;
    std::string bin_;
    std::string asUser_;  // the prefix that runs a command as the unprivileged user
    int port_ = 0;
    bool running_ = false;
    std::string skipReason_;
};

/// A port on 127.0.0.1 that was free a moment ago.
int FreeLoopbackPort();

}  // namespace orvanta_board_test
