#pragma once
// A small HTTP/1.1 server for the board: one thread waits on every connection at once (epoll)
// and reads requests, a bounded pool of workers answers them. An idle kept-alive connection
// costs no worker, so idle connections cannot starve the pool; one closes after the idle
// timeout. Each answer leaves in one write on a socket with TCP_NODELAY. Requests carry no
// body (the board speaks GET only); one request per connection is answered at a time, in order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orvanta_board {

struct HttpRequest {
    std::string method;  // "GET", "HEAD", "OPTIONS", ...
    std::string target;  // as sent, e.g. "/lb/abc/pipe"
    std::string origin;  // the Origin header, empty when there is none
};

struct HttpAnswer {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // beside the usual ones
};

class HttpLoop {
public:
    /// Ends one request: callable from any thread, once; a connection gone meanwhile drops it.
    using Reply = std::function<void(HttpAnswer)>;
    /// Answers a request on a worker thread, now or later through `reply`.
    using Handler = std::function<void(const HttpRequest& request, Reply reply)>;

    struct Options {
        int workers = 4;
        int idleTimeoutMs = 5000;  // a kept-alive connection with nothing asked closes after it
        bool reusePort = false;    // lets several servers listen on one port (SO_REUSEPORT)
    };

    HttpLoop(Handler handler, Options options);
    /// Stops serving.
    ~HttpLoop();
    HttpLoop(const HttpLoop&) = delete;
    HttpLoop& operator=(const HttpLoop&) = delete;

    /// Listens on `host`:`port` (0: a free port) and starts the threads. False, with `error`
    /// saying why, when the port cannot be had.
    bool Start(const std::string& host, int port, std::string& error);
    /// Stops the threads and closes every connection; answers still to come are dropped.
    void Stop();
    int Port() const { return port_; }

private:
    struct Shared;
    void Run();
    void Work();

    Handler handler_;
    Options options_;
    std::shared_ptr<Shared> shared_;
    std::thread loop_;
    std::vector<std::thread> workers_;
    int port_ = 0;
    int listenFd_ = -1;
    int epollFd_ = -1;
};

}  // namespace orvanta_board
