/*
 * Runs an HTTP server by passing connection ids between one epoll thread and a set of workers. Run
 * accepts sockets, reads bytes and cuts requests out of them, then queues each under its
 * connection's id; Work takes it, calls the handler, and the reply posts the answer back and wakes
 * Run, which writes it out. Sockets and their buffers stay with Run's thread and need no lock,
 * while the two queues in Shared are crossed under their own mutexes. A connection's busy flag
 * holds back its next request until the current answer is sent.
 */
#include "HttpLoop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace orvanta_board {

namespace {

using Clock = std::chrono::steady_clock;

// These two ids share the epoll user data with connection ids, which start at 2, so one number
// tells Run what an event belongs to.
constexpr uint64_t kListenId = 0;
constexpr uint64_t kWakeId = 1;
constexpr size_t kMaxHeaderBytes = 16 * 1024;
// Bytes a client may send ahead of the answers it is waiting for before it is cut off.
constexpr size_t kMaxBufferedBytes = 64 * 1024;

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        default:
            return "Error";
    }
}

// Folds A to Z only, whatever the locale: 'K' is 75, and 75 - 65 + 97 gives 107, 'k'.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Splits a comma-separated header value and compares each piece with its spaces trimmed. "foo,
// Close" gives "foo" and "Close", so the token "close" is found, while "closed" would not match.
bool HoldsToken(std::string_view value, std::string_view token) {
    size_t start = 0;
    // At start == size the last piece is empty, as after a trailing comma; end + 1 then passes the
    // size and ends the loop.
    while (start <= value.size()) {
        size_t end = value.find(',', start);
        end = end == std::string_view::npos ? value.size() : end;
        std::string_view piece = value.substr(start, end - start);
        while (!piece.empty() && piece.front() == ' ') {
            piece.remove_prefix(1);
        }
        while (!piece.empty() && piece.back() == ' ') {
            piece.remove_suffix(1);
        }
        if (EqualsIgnoringCase(piece, token)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// State of one client. `in` holds bytes not yet parsed, `out` the answer being written and `sent`
// how much of it the socket has taken. `busy` lasts from taking a request until its answer is
// fully written, not just while a worker has it.
struct Connection {
    int fd = -1;
    std::string in;
    std::string out;
    size_t sent = 0;
    bool busy = false;  // a request is with the workers
    // Set for a HEAD request, whose answer gives the body's length but leaves the body out.
    bool head = false;
    bool closeAfter = false;
    bool writing = false;  // waiting for room to write the rest of an answer
    // The descriptor is gone, but the entry stays in the map until the next Sweep, so references
    // held further up the call chain remain valid.
    bool closed = false;
    Clock::time_point last;
};

}  // namespace

// What the loop, the workers and outstanding replies have in common. It is held by shared_ptr
// because a handler may keep a reply past Stop; the wake descriptor then stays open until the last
// holder lets go. `mutex` guards `jobs`, `doneMutex` guards `done`, and no code here takes both at
// once.
struct HttpLoop::Shared {
    std::mutex mutex;
    std::condition_variable work;
    std::deque<std::pair<uint64_t, HttpRequest>> jobs;
    // Atomic because Run tests it without taking the mutex.
    std::atomic<bool> stopping{false};

    std::mutex doneMutex;
    std::vector<std::pair<uint64_t, HttpAnswer>> done;
    int wakeFd = -1;

    ~Shared() {
        if (wakeFd >= 0) {
            close(wakeFd);
        }
    }
    // Adds one to the eventfd's counter, which makes epoll_wait return. A write refused because
    // the counter is full can be ignored: the descriptor is then readable already.
    void Wake() const {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof one);
    }
    // Queues the answer before waking. Run reads the counter first and swaps the list after, so an
    // answer added just after the swap still has its own wake pending.
    void Post(uint64_t id, HttpAnswer answer) {
        {
            std::lock_guard lock(doneMutex);
            done.emplace_back(id, std::move(answer));
        }
        Wake();
    }
};

namespace {

// The connections of one loop, on the loop's thread only.
class Connections {
public:
    Connections(int epoll, HttpLoop::Options options,
                std::function<void(uint64_t, HttpRequest)> dispatch)
        : epoll_(epoll), options_(options), dispatch_(std::move(dispatch)) {}
    ~Connections() {
        for (auto& [id, connection] : open_) {
            if (!connection.closed) {
                close(connection.fd);
            }
        }
    }

    // Takes connections until accept4 fails. The listening socket is watched level-triggered, so
    // clients left waiting are reported again by a later epoll_wait.
    void Accept(int listenFd) {
        while (true) {
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                return;  // nothing more waiting (or out of descriptors until one closes)
            }
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            // Ids count up and are not reused within a run, unlike descriptors. An answer for a
            // closed connection therefore finds nothing, rather than reaching a new client that
            // was given the same descriptor number.
            const uint64_t id = nextId_++;
            epoll_event event{};
            event.events = EPOLLIN | EPOLLRDHUP;
            event.data.u64 = id;
            if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
                close(fd);
                continue;
            }
            Connection& connection = open_[id];
            connection.fd = fd;
            connection.last = Clock::now();
        }
    }

    // Handles one epoll report. The id may belong to a connection closed earlier in the same
    // batch, which Find turns into null.
    void Event(uint64_t id, uint32_t events) {
        Connection* connection = Find(id);
        if (!connection) {
            return;
        }
        // Input goes first even when an error or hang-up is reported with it; Read then meets the
        // end or the error in recv and closes the connection itself.
        if (events & EPOLLIN) {
            Read(id, *connection);
        } else if (events & (EPOLLERR | EPOLLHUP)) {
            Close(*connection);
        }
        if (!connection->closed && (events & EPOLLOUT)) {
            Flush(id, *connection);
        }
    }

    // Called on the loop's thread with an answer from the workers; it is dropped if the connection
    // has closed since.
    void Deliver(uint64_t id, const HttpAnswer& answer) {
        Connection* connection = Find(id);
        if (connection && connection->busy) {
            Answer(id, *connection, answer);
        }
    }

    // Closes connections idle past the timeout and forgets closed ones.
    void Sweep() {
        const auto now = Clock::now();
        const auto idle = std::chrono::milliseconds(options_.idleTimeoutMs);
        for (auto it = open_.begin(); it != open_.end();) {
            Connection& connection = it->second;
            if (!connection.closed && !connection.busy && now - connection.last > idle) {
                Close(connection);
            }
            it = connection.closed ? open_.erase(it) : std::next(it);
        }
    }

private:
    Connection* Find(uint64_t id) {
        const auto it = open_.find(id);
        return it == open_.end() || it->second.closed ? nullptr : &it->second;
    }

    // Must run once per connection, since the descriptor number may soon belong to another socket.
    // Callers test `closed` or come through Find first, and return without touching the socket
    // afterwards.
    void Close(Connection& connection) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, connection.fd, nullptr);
        close(connection.fd);
        connection.closed = true;
    }

    // Drains the socket until it would block. Bytes that arrive while a request is busy are kept
    // in `in`, and Flush has them parsed once the answer is out.
    void Read(uint64_t id, Connection& connection) {
        char buffer[16 * 1024];
        while (true) {
            const ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
            if (got > 0) {
                connection.in.append(buffer, static_cast<size_t>(got));
                connection.last = Clock::now();
                if (connection.in.size() > kMaxBufferedBytes) {
                    Close(connection);
                    return;
                }
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            }
            if (got < 0 && errno == EINTR) {
                continue;
            }
            Close(connection);  // the peer closed, or the connection broke
            return;
        }
        if (!connection.busy) {
            Next(id, connection);
        }
    }

    // Takes the next whole request off the connection's input, if there is one.
    void Next(uint64_t id, Connection& connection) {
        const size_t end = connection.in.find("\r\n\r\n");
        if (end == std::string::npos) {
            // The blank line has not come yet. Up to 16384 bytes the loop waits for more; beyond
            // that the request is refused.
            if (connection.in.size() > kMaxHeaderBytes) {
                Refuse(id, connection, 431);
            }
            return;
        }
        // A copy, because the views below point into it while `in` loses these bytes. What follows
        // the blank line stays in `in` as the start of the next request.
        const std::string head = connection.in.substr(0, end);
        connection.in.erase(0, end + 4);
        HttpRequest request;
        // With no header fields there is no line break in `head`, and min turns npos into its full
        // size.
        const size_t lineEnd = std::min(head.find("\r\n"), head.size());
        const std::string_view line(head.data(), lineEnd);
        // For "GET /x HTTP/1.1" the spaces are at 3 and 6: the method is the first 3 characters,
        // the target the 2 from position 4, and the version starts at 7.
        const size_t space1 = line.find(' ');
        const size_t space2 =
            space1 == std::string_view::npos ? space1 : line.find(' ', space1 + 1);
        if (space2 == std::string_view::npos) {
            Refuse(id, connection, 400);
            return;
        }
        request.method = std::string(line.substr(0, space1));
        request.target = std::string(line.substr(space1 + 1, space2 - space1 - 1));
        const std::string_view version = line.substr(space2 + 1);
        if (!version.starts_with("HTTP/1.")) {
            Refuse(id, connection, 400);
            return;
        }
        // HTTP/1.1 keeps the connection unless told "close"; other 1.x versions close it unless
        // told "keep-alive".
        bool keepAlive = version == "HTTP/1.1";
        bool hasBody = false;
        size_t at = lineEnd;
        while (at < head.size()) {
            // `at` stands on the line break that ended the previous line, so 2 skips it. After a
            // 15-character request line the first field starts at 17.
            at += 2;
            const size_t next = std::min(head.find("\r\n", at), head.size());
            const std::string_view field(head.data() + at, next - at);
            at = next;
            const size_t colon = field.find(':');
            if (colon == std::string_view::npos) {
                continue;
            }
            const std::string_view name = field.substr(0, colon);
            std::string_view value = field.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
                value.remove_prefix(1);
            }
            if (EqualsIgnoringCase(name, "connection")) {
                keepAlive = version == "HTTP/1.1" ? !HoldsToken(value, "close")
                                                  : HoldsToken(value, "keep-alive");
            } else if (EqualsIgnoringCase(name, "origin")) {
                request.origin = std::string(value);
            } else if ((EqualsIgnoringCase(name, "content-length") && value != "0") ||
                       EqualsIgnoringCase(name, "transfer-encoding")) {
                hasBody = true;
            }
        }
        if (hasBody) {
            Refuse(id, connection, 400);  // the board's requests carry none
            return;
        }
        // Set before dispatching, so that further input is only buffered and answers keep the
        // order of the requests.
        connection.busy = true;
        connection.head = request.method == "HEAD";
        connection.closeAfter = !keepAlive;
        dispatch_(id, std::move(request));
    }

    // Answers a request that never reached the workers, and closes the connection after.
    void Refuse(uint64_t id, Connection& connection, int status) {
        connection.busy = true;
        connection.closeAfter = true;
        connection.in.clear();
        HttpAnswer answer;
        answer.status = status;
        answer.body = std::string("ERROR: ") + Reason(status);
        Answer(id, connection, answer);
    }

    // Builds head and body in one string so that they can go out in a single send. The caller must
    // have set `closeAfter` for this request, since it picks the Connection header.
    void Answer(uint64_t id, Connection& connection, const HttpAnswer& answer) {
        std::string& out = connection.out;
        out = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) + "\r\n";
        // A 204 answer has no body, so it states neither type nor length.
        if (answer.status != 204) {
            out += "Content-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                   std::to_string(answer.body.size()) + "\r\n";
        }
        for (const auto& [name, value] : answer.headers) {
            out += name + ": " + value + "\r\n";
        }
        // The timeout told to the client is in whole seconds: 5000 ms becomes 5.
        out += connection.closeAfter ? "Connection: close\r\n"
                                     : "Connection: keep-alive\r\nKeep-Alive: timeout=" +
                                           std::to_string(options_.idleTimeoutMs / 1000) + "\r\n";
        out += "\r\n";
        if (!connection.head && answer.status != 204) {
            out += answer.body;
        }
        connection.sent = 0;
        Flush(id, connection);
    }

    // Sends what is left of `out`, possibly over several calls. If the socket takes 60 of 100
    // bytes and then blocks, `sent` stays at 60 and the next EPOLLOUT resumes from there.
    void Flush(uint64_t id, Connection& connection) {
        while (connection.sent < connection.out.size()) {
            const ssize_t put = send(connection.fd, connection.out.data() + connection.sent,
                                     connection.out.size() - connection.sent, MSG_NOSIGNAL);
            if (put >= 0) {
                connection.sent += static_cast<size_t>(put);
                continue;
            }
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                Watch(id, connection, true);
                return;
            }
            Close(connection);
            return;
        }
        // Without this return, a call with nothing to send would clear `busy` while a worker may
        // still hold the request.
        if (connection.out.empty()) {
            return;  // nothing was waiting to go
        }
        connection.out.clear();
        connection.busy = false;
        connection.last = Clock::now();
        Watch(id, connection, false);
        if (connection.closeAfter) {
            Close(connection);
            return;
        }
        // A client may have sent its next request ahead; it is already in `in`, and no further
        // event would announce it.
        Next(id, connection);
    }

    // EPOLLOUT is asked for only while an answer is stuck. Level-triggered, it would otherwise
    // report every writable socket on each wait and keep the loop spinning.
    void Watch(uint64_t id, Connection& connection, bool writing) {
        if (connection.writing == writing) {
            return;
        }
        connection.writing = writing;
        epoll_event event{};
        // EPOLL_CTL_MOD replaces the whole registration, so the input events and the id have to be
        // given again.
        event.events = EPOLLIN | EPOLLRDHUP | (writing ? EPOLLOUT : 0u);
        event.data.u64 = id;
        epoll_ctl(epoll_, EPOLL_CTL_MOD, connection.fd, &event);
    }

    int epoll_;
    HttpLoop::Options options_;
    std::function<void(uint64_t, HttpRequest)> dispatch_;
    std::unordered_map<uint64_t, Connection> open_;
    uint64_t nextId_ = kWakeId + 1;
};

}  // namespace

HttpLoop::HttpLoop(Handler handler, Options options)
    : handler_(std::move(handler)), options_(options), shared_(std::make_shared<Shared>()) {
}

HttpLoop::~HttpLoop() {
    Stop();
}

// `host` must be a dotted IPv4 address, as inet_pton resolves no names. Everything that can refuse
// the port happens before a thread starts, so a failure leaves only the socket to close.
bool HttpLoop::Start(const std::string& host, int port, std::string& error) {
    if (loop_.joinable()) {
        error = "already serving";
        return false;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    // The chain stops at the first failing step. getsockname comes last and fills in the real port
    // when 0 was asked for.
    const bool bound =
        fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
        (!options_.reusePort || setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) == 0) &&
        inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1 &&
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(fd, SOMAXCONN) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (!bound) {
        error =
            "cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        if (fd >= 0) {
            close(fd);
        }
        return false;
    }
    port_ = ntohs(address.sin_port);
    // Each start gets a fresh Shared. Connection ids begin at 2 again, so a late reply from an
    // earlier run must land in the old queue and not match a new connection.
    shared_ = std::make_shared<Shared>();
    shared_->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    listenFd_ = fd;
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kListenId;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event);
    event.data.u64 = kWakeId;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, shared_->wakeFd, &event);
    // The threads start last, since they read the descriptors and `shared_` set above.
    loop_ = std::thread([this] { Run(); });
    for (int i = 0; i < std::max(1, options_.workers); ++i) {
        workers_.emplace_back([this] { Work(); });
    }
    return true;
}

// Does nothing when not serving, so the destructor may follow an explicit Stop. It waits for
// handlers already running, so it must not be called from one.
void HttpLoop::Stop() {
    if (!loop_.joinable()) {
        return;
    }
    {
        // The flag is set under the mutex so that a worker cannot test it, miss the change and
        // then sleep through the notification.
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->jobs.clear();
    }
    shared_->work.notify_all();
    shared_->Wake();
    loop_.join();
    for (std::thread& worker : workers_) {
        worker.join();
    }
    workers_.clear();
    // Closed only after the join, because Run uses both descriptors until it returns.
    close(listenFd_);
    close(epollFd_);
    listenFd_ = epollFd_ = -1;
}

// The loop thread. `connections` is local, so leaving the function closes the client sockets still
// open. `shared` is declared before it because the dispatch lambda refers to it.
void HttpLoop::Run() {
    const std::shared_ptr<Shared> shared = shared_;
    Connections connections(epollFd_, options_, [&shared](uint64_t id, HttpRequest request) {
        {
            std::lock_guard lock(shared->mutex);
            shared->jobs.emplace_back(id, std::move(request));
        }
        shared->work.notify_one();
    });
    epoll_event events[256];
    auto nextSweep = Clock::now();
    std::vector<std::pair<uint64_t, HttpAnswer>> done;
    while (!shared->stopping) {
        // Waits at most 100 ms, so idle connections are swept even when nothing happens.
        const int count = epoll_wait(epollFd_, events, 256, 100);
        for (int i = 0; i < count; ++i) {
            const uint64_t id = events[i].data.u64;
            if (id == kListenId) {
                connections.Accept(listenFd_);
            } else if (id == kWakeId) {
                uint64_t ignored = 0;
                [[maybe_unused]] const ssize_t got = read(shared->wakeFd, &ignored, sizeof ignored);
                {
                    std::lock_guard lock(shared->doneMutex);
                    // Swapping keeps the lock short: workers can post again while these answers
                    // are written. One wake may stand for several answers, so the whole list is
                    // taken.
                    done.swap(shared->done);
                }
                for (const auto& [to, answer] : done) {
                    connections.Deliver(to, answer);
                }
                done.clear();
            } else {
                connections.Event(id, events[i].events);
            }
        }
        if (Clock::now() >= nextSweep) {
            connections.Sweep();
            nextSweep = Clock::now() + std::chrono::milliseconds(100);
        }
    }
}

// Body of each worker. Several run at once, so the handler must bear concurrent calls.
void HttpLoop::Work() {
    const std::shared_ptr<Shared> shared = shared_;
    while (true) {
        std::pair<uint64_t, HttpRequest> job;
        {
            std::unique_lock lock(shared->mutex);
            shared->work.wait(lock,
                              [&shared] { return shared->stopping || !shared->jobs.empty(); });
            // Tested before the queue, so that a stop wins over jobs still waiting.
            if (shared->stopping) {
                return;
            }
            job = std::move(shared->jobs.front());
            shared->jobs.pop_front();
        }
        // Called without the lock, so a slow handler holds up just its own worker. The reply
        // carries its own hold on Shared and the id, not the connection, and so can be called
        // after this function has moved on.
        handler_(job.second, [shared, id = job.first](HttpAnswer answer) {
            shared->Post(id, std::move(answer));
        });
    }
}

}  // namespace orvanta_board
