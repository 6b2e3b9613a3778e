/*
 * Runs a real HTTP server on its own thread inside the test process, so the code under test
 * reaches it over loopback. The handler and the test share the scripted replies, the recorded
 * targets and the release flag under one mutex. The frame loop paces a harness by the wall clock,
 * because an answer from another thread arrives in real time.
 */
#include "tests/support/BoardServers.h"

#include <chrono>
#include <utility>

#include <httplib.h>

#include "tests/support/Harness.h"

namespace orvanta_test {

namespace {
constexpr const char* kHost = "127.0.0.1";
}

ScriptedServer::ScriptedServer() : ScriptedServer(Reply{}) {
}

ScriptedServer::ScriptedServer(Reply reply)
    : http_(std::make_unique<httplib::Server>()), reply_(std::move(reply)) {
    http_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(mutex_);
        targets_.push_back(request.target);
        Reply reply = reply_;
        // Searched from the back, so the rule added last wins: after rules "a" and "ab", the
        // target "/lb/ab" gets the reply of "ab".
        for (auto it = replyFor_.rbegin(); it != replyFor_.rend(); ++it) {
            if (request.target.find(it->first) != std::string::npos) {
                reply = it->second;
                break;
            }
        }
        // Waiting gives up the mutex, so a test can still call SetReply or Targets during a delay.
        release_.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds),
                          [this] { return releasing_; });
        response.status = reply.status;
        response.set_content(reply.body, "text/plain");
    });
    // One answer per connection: a kept-alive connection would hold the server's stop.
    http_->set_keep_alive_max_count(1);
    port_ = http_->bind_to_any_port(kHost);
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // Stopping acts on a running server, so a destructor that came before the listen loop could
    // leave join() waiting.
    while (!http_->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

ScriptedServer::~ScriptedServer() {
    {
        std::lock_guard lock(mutex_);
        releasing_ = true;
    }
    release_.notify_all();
    http_->stop();
    thread_.join();
}

void ScriptedServer::SetReply(Reply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

void ScriptedServer::SetReplyFor(std::string part, Reply reply) {
    std::lock_guard lock(mutex_);
    replyFor_.emplace_back(std::move(part), std::move(reply));
}

std::string ScriptedServer::BaseAddress() const {
    return "http://" + std::string(kHost) + ":" + std::to_string(port_) + "/lb/";
}

std::vector<std::string> ScriptedServer::Targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
}

std::string UnreachableBaseAddress() {
    const ScriptedServer gone;
    return gone.BaseAddress();
}

int StepInRealTimeUntil(Harness& h, const std::function<bool()>& done, double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    const auto start = Clock::now();
    auto next = start;
    int frames = 0;
    while (!done()) {
        if (Clock::now() - start > std::chrono::duration<double>(maxSeconds)) {
            return -1;
        }
        h.Step();
        ++frames;
        // Counted from the previous deadline, not from now, so a slow frame is made up by shorter
        // sleeps.
        next += frame;
        std::this_thread::sleep_until(next);
    }
    return frames;
}

}  // namespace orvanta_test
