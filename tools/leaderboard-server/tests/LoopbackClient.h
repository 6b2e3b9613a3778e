#pragma once
// What the board server's tests speak to it with: one kept-alive HTTP/1.1 connection to a
// loopback port, a request at a time, and a load of many such connections at once, counted
// and timed. Everything stays on 127.0.0.1 and every loop is bounded.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvanta_board_test {

struct Reply {
    int status = 0;  // 0: the connection broke before an answer came
    std::string headers;
    std::string body;
};

class LoopbackConnection {
public:
    explicit LoopbackConnection(int port);
    ~LoopbackConnection();
    LoopbackConnection(const LoopbackConnection&) = delete;
    LoopbackConnection& operator=(const LoopbackConnection&) = delete;

    bool Connected() const { return fd_ >= 0; }
    /// Sends a GET of `target` (with `headers`, each ending in CRLF) and reads its answer,
    /// waiting at most `timeoutMs`. Reconnects first when the last answer closed the line.
    Reply Get(const std::string& target, const std::string& headers = "", int timeoutMs = 10000);
    /// Sends raw bytes and reads one answer.
    Reply Raw(const std::string& bytes, int timeoutMs = 10000);
    /// True while the server has not closed the connection (nothing is read).
    bool StillOpen() const;

private:
    void Open();
    int port_;
    int fd_ = -1;
    std::string pending_;
};

/// A load of `connections` connections at once, each sending `perConnection` requests made
/// by `target(connection, i)` one after the other. `onReply` (may be empty) sees each answer,
/// from the connection's own thread.
struct LoadResult {
    int64_t requests = 0;
    int64_t ok = 0;  // status 200
    double seconds = 0.0;
    double p50Ms = 0.0;
    double p99Ms = 0.0;
    double PerSecond() const { return seconds > 0 ? static_cast<double>(ok) / seconds : 0.0; }
};
LoadResult RunLoad(const std::function<int(int connection)>& port, int connections,
                   int perConnection, const std::function<std::string(int, int)>& target,
                   const std::function<void(int, int, const Reply&)>& onReply = {});

/// A name the board's rule keeps, different for every `n`: letters only.
std::string LetterName(int64_t n);

}  // namespace orvanta_board_test
