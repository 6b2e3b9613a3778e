#pragma once
// Servers on a free loopback port for the tests that reach the leaderboard: the game's own
// local board server, and a scripted server that answers every request the way a test says
// (a status, a body, a delay) and remembers the raw request targets. Also a frame loop paced
// at 60 frames per real second, for waiting on an answer the way the game does.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace orvanta_test {

class Harness;

/// Answers every GET with one scripted reply.
class ScriptedServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        double delaySeconds = 0.0;  // held this long before answering (released at teardown)
    };

    /// An empty 200 answer until SetReply.
    ScriptedServer();
    explicit ScriptedServer(Reply reply);
    /// Lets held answers go and stops.
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    void SetReply(Reply reply);
    /// Answers the targets that hold `part` with `reply` instead (the latest such rule first).
    void SetReplyFor(std::string part, Reply reply);
    /// "http://127.0.0.1:<port>/lb/".
    std::string BaseAddress() const;
    /// The request targets seen so far, as sent (not decoded).
    std::vector<std::string> Targets() const;

private:
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable release_;
    bool releasing_ = false;
    Reply reply_;
    std::vector<std::pair<std::string, Reply>> replyFor_;
    std::vector<std::string> targets_;
};

/// A base address on loopback where nothing listens (a server was there a moment ago).
std::string UnreachableBaseAddress();

/// Ticks `h` at 60 frames per second of real time until `done` is true or `maxSeconds` of
/// real time have passed. Returns the frames ticked, or -1 when `done` never became true.
int StepInRealTimeUntil(Harness& h, const std::function<bool()>& done, double maxSeconds);

}  // namespace orvanta_test
