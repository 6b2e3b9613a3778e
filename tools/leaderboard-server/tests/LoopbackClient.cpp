#include "LoopbackClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace orvanta_board_test {

namespace {

using Clock = std::chrono::steady_clock;

size_t ContentLength(const std::string& headers) {
    std::string lower = headers;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const size_t at = lower.find("\r\ncontent-length:");
    return at == std::string::npos ? 0 : std::stoul(headers.substr(at + 17));
}

}  // namespace

LoopbackConnection::LoopbackConnection(int port) : port_(port) {
    Open();
}

LoopbackConnection::~LoopbackConnection() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

void LoopbackConnection::Open() {
    if (fd_ >= 0) {
        close(fd_);
    }
    pending_.clear();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
        return;
    }
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool LoopbackConnection::StillOpen() const {
    if (fd_ < 0) {
        return false;
    }
    char byte = 0;
    const ssize_t got = recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got > 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

Reply LoopbackConnection::Get(const std::string& target, const std::string& headers,
                              int timeoutMs) {
    return Raw("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n", timeoutMs);
}

Reply LoopbackConnection::Raw(const std::string& bytes, int timeoutMs) {
    if (fd_ < 0 || !StillOpen()) {
        Open();
    }
    Reply reply;
    if (fd_ < 0 ||
        send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
        return reply;
    }
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t headEnd = std::string::npos;
    size_t want = 0;
    char buffer[64 * 1024];
    while (true) {
        if (headEnd == std::string::npos) {
            headEnd = pending_.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                want = headEnd + 4 + ContentLength(pending_.substr(0, headEnd + 2));
            }
        }
        if (headEnd != std::string::npos && pending_.size() >= want) {
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd ready{fd_, POLLIN, 0};
        if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0) {
            return reply;
        }
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) {
            close(fd_);
            fd_ = -1;
            return reply;
        }
        pending_.append(buffer, static_cast<size_t>(got));
    }
    reply.headers = pending_.substr(0, headEnd + 2);
    reply.body = pending_.substr(headEnd + 4, want - headEnd - 4);
    pending_.erase(0, want);
    reply.status = std::stoi(reply.headers.substr(9, 3));
    if (reply.headers.find("Connection: close") != std::string::npos) {
        close(fd_);
        fd_ = -1;
    }
    return reply;
}

LoadResult RunLoad(const std::function<int(int connection)>& port, int connections,
                   int perConnection, const std::function<std::string(int, int)>& target,
                   const std::function<void(int, int, const Reply&)>& onReply) {
    std::vector<std::vector<double>> latencies(static_cast<size_t>(connections));
    std::vector<int64_t> oks(static_cast<size_t>(connections), 0);
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&, c] {
            LoopbackConnection connection(port(c));
            auto& mine = latencies[static_cast<size_t>(c)];
            mine.reserve(static_cast<size_t>(perConnection));
            for (int i = 0; i < perConnection; ++i) {
                const auto sent = Clock::now();
                const Reply reply = connection.Get(target(c, i));
                mine.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                oks[static_cast<size_t>(c)] += reply.status == 200;
                if (onReply) {
                    onReply(c, i, reply);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    LoadResult result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (size_t c = 0; c < latencies.size(); ++c) {
        all.insert(all.end(), latencies[c].begin(), latencies[c].end());
        result.ok += oks[c];
    }
    result.requests = static_cast<int64_t>(all.size());
    std::sort(all.begin(), all.end());
    if (!all.empty()) {
        result.p50Ms = all[all.size() / 2];
        result.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    return result;
}

std::string LetterName(int64_t n) {
    std::string name = "Load";
    do {
        name += static_cast<char>('a' + n % 26);
        n /= 26;
    } while (n > 0);
    return name;
}

}  // namespace orvanta_board_test
