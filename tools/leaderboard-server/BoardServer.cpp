/*
 * Answers leaderboard requests over loopback HTTP: a list request gets the rows as text, an add
 * request is queued. One committer thread takes the queued adds in batches, stores each batch in a
 * single commit and then calls back every add in it with the shared result. Request threads read
 * through a pool of database sessions and reuse the last list text while it is current. The pool,
 * the cached text and the queue each have their own mutex. The constructor opens the database and
 * starts the committer before Start can serve; the destructor stops serving first, then lets the
 * committer empty the queue.
 */
#include "BoardServer.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <functional>
#include <future>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "HttpLoop.h"
#include "game/core/UserNameRule.h"

namespace orvanta_board {

namespace {

constexpr const char* kHost = "127.0.0.1";
// How long the first add of a commit waits for others to join it, and how many may.
constexpr auto kGroupWindow = std::chrono::milliseconds(2);
constexpr size_t kMaxBatch = 2000;

// The whole text has to be one number: from_chars takes a leading minus but no plus or space, and
// stops at the first character that does not fit. So 12x fails because last is not end, and
// 2147483648 fails with an out-of-range error.
bool ParseScore(std::string_view text, int32_t& score) {
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, score);
    return !text.empty() && error == std::errc() && last == end;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A path segment with its %XX escapes undone; false for a broken escape.
bool Unescape(std::string_view segment, std::string& text) {
    text.clear();
    for (size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] != '%') {
            text += segment[i];
            continue;
        }
        // Two characters must follow the percent sign: in a segment of two characters such as %4,
        // 0 + 2 >= 2 refuses it, while %41 passes and gives 4 * 16 + 1 = 65, the letter A.
        if (i + 2 >= segment.size()) {
            return false;
        }
        const int high = HexDigit(segment[i + 1]);
        const int low = HexDigit(segment[i + 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        text += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Empty parts are kept, so positions stay fixed: /lb/x/pipe gives four segments, the first one
// empty. The loop runs while start <= size so that a trailing slash still yields its empty last
// segment. The views point into the caller's text, which must outlive them.
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        end = end == std::string_view::npos ? path.size() : end;
        segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

// Codes are compared in time that does not depend on where they differ.
bool SameCode(std::string_view given, const std::string& code) {
    // A length mismatch sets a bit that the loop can only add to, so a given code that is merely
    // the start of the right one still fails.
    unsigned char difference = given.size() == code.size() ? 0 : 1;
    for (size_t i = 0; i < given.size() && i < code.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ code[i]);
    }
    // A board set up with an empty code refuses that request altogether instead of accepting an
    // empty segment.
    return difference == 0 && !code.empty();
}

// A page served from this machine (any port) may read the answers: the game in a browser
// talks to the local board from another loopback port.
bool LoopbackOrigin(std::string_view origin) {
    for (const std::string_view host : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        if (origin.starts_with(host)) {
            std::string_view port = origin.substr(host.size());
            if (port.empty()) {
                return true;
            }
            if (port.front() != ':' || port.size() < 2 || port.size() > 6) {
                return false;
            }
            port.remove_prefix(1);
            return port.find_first_not_of("0123456789") == std::string_view::npos;
        }
    }
    return false;
}

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // gmtime_r fills the caller's own struct, so a call on another thread cannot overwrite it.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The index is the row's place in the given order, so rows must arrive sorted. A first row Ann
// with 120 begins Ann|120|0|| and ends |0. Names go in unescaped, which relies on ValidName having
// kept separators out.
std::string PipeOf(const std::vector<BoardRow>& rows) {
    std::string text;
    text.reserve(rows.size() * 48);
    int index = 0;
    for (const BoardRow& row : rows) {
        // name|score|seconds|text|date|index; this board keeps no seconds and no text.
        text += row.name;
        text += '|';
        text += std::to_string(row.score);
        text += "|0||";
        text += row.updated;
        text += '|';
        text += std::to_string(index++);
        text += '\n';
    }
    return text;
}

HttpAnswer Plain(int status, std::string body) {
    HttpAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

}  // namespace

// State shared by the request threads, the committer and callers of Add. Pipe takes sessionsMutex
// while it holds cacheMutex, so code holding sessionsMutex must not go on to take cacheMutex.
struct BoardServer::Impl {
    std::string database;
    std::string privateCode;
    std::string publicCode;
    Options options;
    bool shared = false;  // PostgreSQL: other servers may change the board too

    // Read sessions, one per thread that reads at a time.
    std::mutex sessionsMutex;
    std::vector<std::unique_ptr<BoardSession>> sessions;

    // The last list answer: for SQLite made again after a commit of this process (the only one
    // that changes the file), for PostgreSQL kept with the version it was made at.
    std::mutex cacheMutex;
    // Immutable and shared, so a request can go on copying the old text while another replaces it.
    std::shared_ptr<const std::string> cache;
    bool cacheStale = true;
    int64_t cacheVersion = -1;  // PostgreSQL: the version the cached list was made at

    // Adds waiting for the next commit.
    struct PendingAdd {
        BoardEntry entry;
        // Called on the committer thread with no lock held; a slow callback delays the next batch.
        std::function<void(bool stored)> done;
    };
    // Used by the committer alone once the constructor is done, so it needs no lock.
    std::unique_ptr<BoardSession> writer;
    std::mutex addsMutex;
    std::condition_variable addsReady;
    std::vector<PendingAdd> adds;
    bool stopping = false;
    std::thread committer;

    std::atomic<bool> reachable{true};
    std::unique_ptr<HttpLoop> loop;

    // One line when the database goes away and one when it is back.
    void Reachable(bool now, const std::string& error) {
        // The exchange hands the old state to exactly one of several threads reporting the same
        // change, so the line is printed once.
        if (reachable.exchange(now) != now) {
            if (now) {
                std::fputs("orvanta-leaderboard-server: the board's database is back\n", stderr);
            } else {
                std::fprintf(stderr, "orvanta-leaderboard-server: %s\n", error.c_str());
            }
        }
    }

    std::unique_ptr<BoardSession> TakeSession(std::string& error) {
        {
            std::lock_guard lock(sessionsMutex);
            if (!sessions.empty()) {
                std::unique_ptr<BoardSession> session = std::move(sessions.back());
                sessions.pop_back();
                return session;
            }
        }
        // Opened outside the lock, so a slow connection does not hold up threads returning or
        // taking other sessions.
        return OpenBoardSession(database, error);
    }

    void GiveBack(std::unique_ptr<BoardSession> session) {
        std::lock_guard lock(sessionsMutex);
        sessions.push_back(std::move(session));
    }

    bool ReadRows(std::vector<BoardRow>& rows) {
        std::string error;
        std::unique_ptr<BoardSession> session = TakeSession(error);
        const bool ok = session && session->Rows(rows, error);
        // A session whose read failed goes back too; a PostgreSQL one reconnects at its next use.
        if (session) {
            GiveBack(std::move(session));
        }
        Reachable(ok, error);
        return ok;
    }

    // Another server may have changed the board: the list made last is reused only while the
    // database's version says nothing was stored since.
    std::shared_ptr<const std::string> SharedPipe() {
        std::string error;
        std::unique_ptr<BoardSession> session = TakeSession(error);
        int64_t version = 0;
        std::vector<BoardRow> rows;
        std::shared_ptr<const std::string> text;
        // The version is read before the rows. If a store moves it from 7 to 8 in between, the
        // newer rows are kept under 7 and the next request reads again. In the other order, old
        // rows could be kept under the new version and served as current.
        if (session && session->Version(version, error)) {
            {
                std::lock_guard lock(cacheMutex);
                if (cache && cacheVersion == version) {
                    text = cache;
                }
            }
            if (!text && session->Rows(rows, error)) {
                text = std::make_shared<const std::string>(PipeOf(rows));
                std::lock_guard lock(cacheMutex);
                cache = text;
                cacheVersion = version;
            }
        }
        if (session) {
            GiveBack(std::move(session));
        }
        Reachable(text != nullptr, error);
        return text;
    }

    std::shared_ptr<const std::string> Pipe() {
        if (shared) {
            return SharedPipe();
        }
        // Held during the whole read, so requests arriving together share one result. It also
        // makes the committer wait before marking the cache stale; otherwise a commit landing
        // during the read could have its mark wiped by the false set below.
        std::lock_guard lock(cacheMutex);
        if (cacheStale) {
            std::vector<BoardRow> rows;
            if (!ReadRows(rows)) {
                return nullptr;
            }
            cache = std::make_shared<const std::string>(PipeOf(rows));
            cacheStale = false;
        }
        return cache;
    }

    void Enqueue(BoardEntry entry, std::function<void(bool)> done) {
        {
            std::lock_guard lock(addsMutex);
            adds.push_back({std::move(entry), std::move(done)});
        }
        addsReady.notify_one();
    }

    void Commit() {
        std::unique_lock lock(addsMutex);
        while (true) {
            addsReady.wait(lock, [this] { return stopping || !adds.empty(); });
            // Stopping with adds still queued goes on to store them; only an empty queue ends the
            // thread.
            if (adds.empty()) {
                return;  // stopping, and every add taken has been answered
            }
            // The lock is released while waiting, so more adds can join. Reaching kMaxBatch only
            // ends the wait early: the batch takes everything queued, including adds that piled up
            // during the previous store.
            addsReady.wait_for(lock, kGroupWindow,
                               [this] { return stopping || adds.size() >= kMaxBatch; });
            std::vector<PendingAdd> batch = std::move(adds);
            adds.clear();
            // Adds arriving while the database works queue up for the next batch instead of
            // waiting for the lock.
            lock.unlock();
            std::vector<BoardEntry> entries;
            entries.reserve(batch.size());
            for (const PendingAdd& add : batch) {
                entries.push_back(add.entry);
            }
            std::string error;
            const bool stored = writer->Store(entries, UtcNow(), error);
            Reachable(stored, error);
            // Marked stale before the adds are answered, so a client that has its OK and then asks
            // for the list finds its add there.
            if (stored && !shared) {
                std::lock_guard cacheLock(cacheMutex);
                cacheStale = true;
            }
            for (const PendingAdd& add : batch) {
                add.done(stored);
            }
            lock.lock();
        }
    }

    void Handle(const HttpRequest& request, const HttpLoop::Reply& reply) {
        // The answer differs by origin, so caches are told to keep them apart, also when no origin
        // is allowed.
        std::vector<std::pair<std::string, std::string>> cors = {{"Vary", "Origin"}};
        if (LoopbackOrigin(request.origin)) {
            cors.emplace_back("Access-Control-Allow-Origin", request.origin);
        }
        // Refers to locals of this call, so it serves only the answers given before Handle
        // returns.
        const auto answer = [&reply, &cors](HttpAnswer out) {
            out.headers.insert(out.headers.end(), cors.begin(), cors.end());
            reply(std::move(out));
        };
        if (request.method == "OPTIONS") {
            HttpAnswer out = Plain(204, "");
            out.headers = {{"Access-Control-Allow-Methods", "GET, HEAD, OPTIONS"},
                           {"Access-Control-Max-Age", "600"}};
            answer(std::move(out));
            return;
        }
        if (request.method != "GET" && request.method != "HEAD") {
            HttpAnswer out = Plain(405, "ERROR: only GET");
            out.headers = {{"Allow", "GET, HEAD, OPTIONS"}};
            answer(std::move(out));
            return;
        }
        const std::string_view target(request.target);
        const std::vector<std::string_view> path = Segments(target.substr(0, target.find('?')));
        const bool list = path.size() == 4 && path[3] == "pipe";
        const bool add = path.size() == 6 && path[3] == "add-pipe";
        // The lengths are checked first, which makes the indexing valid. /lb/x/add-pipe/Ann/120
        // splits into six segments, the first one empty because of the leading slash.
        if ((!list && !add) || !path[0].empty() || path[1] != "lb") {
            answer(Plain(404, "ERROR: no such request"));
            return;
        }
        if (!SameCode(path[2], list ? publicCode : privateCode)) {
            answer(Plain(403, "ERROR: unknown code"));
            return;
        }
        if (list) {
            const std::shared_ptr<const std::string> text = Pipe();
            answer(text ? Plain(200, *text) : Plain(503, "ERROR: the board cannot be read"));
            return;
        }
        BoardEntry entry;
        // The name is judged after its escapes are undone, so an escaped separator meets the same
        // rule as a plain one.
        if (!Unescape(path[4], entry.name) || !ValidName(entry.name) ||
            !ParseScore(path[5], entry.score)) {
            answer(Plain(400, "ERROR: bad name or score"));
            return;
        }
        // Answered from the committer once the add is stored (or is known not to be).
        Enqueue(std::move(entry), [reply, cors](bool stored) {
            HttpAnswer out =
                stored ? Plain(200, "OK") : Plain(503, "ERROR: the board cannot be stored now");
            // Handle has returned by now, so the reply and the headers used here are the lambda's
            // own copies.
            out.headers = cors;
            reply(std::move(out));
        });
    }
};

BoardServer::BoardServer(const std::string& database, std::string privateCode,
                         std::string publicCode)
    : BoardServer(database, std::move(privateCode), std::move(publicCode), Options{}) {
}

BoardServer::BoardServer(const std::string& database, std::string privateCode,
                         std::string publicCode, Options options)
    : impl_(std::make_unique<Impl>()) {
    impl_->database = database;
    impl_->privateCode = std::move(privateCode);
    impl_->publicCode = std::move(publicCode);
    impl_->options = options;
    impl_->shared = IsPostgresAddress(database);
    impl_->writer = OpenBoardSession(database, error_);
    // With no writer there is no committer to answer an add; error_ makes Ok() false, and Add and
    // Start refuse.
    if (!impl_->writer) {
        return;
    }
    impl_->committer = std::thread([impl = impl_.get()] { impl->Commit(); });
}

BoardServer::~BoardServer() {
    // Serving ends first, so no request can queue an add after the committer has left.
    Stop();
    if (impl_->committer.joinable()) {
        {
            // Set under the lock, so the committer cannot check the flag, miss the change and then
            // sleep through the notice.
            std::lock_guard lock(impl_->addsMutex);
            impl_->stopping = true;
        }
        impl_->addsReady.notify_one();
        impl_->committer.join();
    }
}

bool BoardServer::Start(int port) {
    if (!Ok() || impl_->loop) {
        return false;
    }
    HttpLoop::Options options;
    options.workers = impl_->options.workers;
    options.idleTimeoutMs = impl_->options.idleTimeoutMs;
    options.reusePort = impl_->options.reusePort;
    auto loop = std::make_unique<HttpLoop>(
        [impl = impl_.get()](const HttpRequest& request, HttpLoop::Reply reply) {
            impl->Handle(request, reply);
        },
        options);
    if (!loop->Start(kHost, port, error_)) {
        return false;
    }
    // Asked of the loop because port 0 lets the system choose.
    port_ = loop->Port();
    impl_->loop = std::move(loop);
    return true;
}

void BoardServer::Stop() {
    if (impl_->loop) {
        impl_->loop->Stop();
        // An empty loop is what lets Start make a new one; port_ keeps its last value.
        impl_->loop.reset();
    }
}

std::string BoardServer::BaseAddress() const {
    return "http://" + std::string(kHost) + ":" + std::to_string(port_) + "/lb/";
}

bool BoardServer::ValidName(const std::string& name) {
    return Orvanta::IsLeaderboardName(name);
}

bool BoardServer::Add(const std::string& name, int32_t score) {
    if (!Ok() || !ValidName(name)) {
        return false;
    }
    // std::function needs a copyable callback and a promise can only be moved, so the promise is
    // shared.
    auto stored = std::make_shared<std::promise<bool>>();
    std::future<bool> result = stored->get_future();
    impl_->Enqueue({name, score}, [stored](bool ok) { stored->set_value(ok); });
    // Blocks until the committer has stored the batch, so calling Add on the committer thread
    // would wait for itself.
    return result.get();
}

std::vector<BoardEntry> BoardServer::Entries() const {
    std::vector<BoardRow> rows;
    std::vector<BoardEntry> entries;
    // Reads the database directly, not the cached text. A failed read gives the same empty list as
    // an empty board.
    if (Ok() && impl_->ReadRows(rows)) {
        for (BoardRow& row : rows) {
            entries.push_back({std::move(row.name), row.score});
        }
    }
    return entries;
}

std::string BoardServer::PipeText() const {
    std::vector<BoardRow> rows;
    return Ok() && impl_->ReadRows(rows) ? PipeOf(rows) : std::string();
}

}  // namespace orvanta_board
