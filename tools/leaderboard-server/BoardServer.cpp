#include "BoardServer.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <ctime>
#include <mutex>
#include <system_error>
#include <utility>

#include <httplib.h>

namespace orvanta_board {

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr std::size_t kMaxNameBytes = 100;

bool ParseScore(const std::string& text, int32_t& score) {
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, score);
    return !text.empty() && error == std::errc() && last == end;
}

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// One prepared statement, finalised on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

struct BoardServer::Impl {
    std::string privateCode;
    std::string publicCode;
    sqlite3* db = nullptr;
    mutable std::mutex mutex;  // the server answers on a pool of threads; SQLite is shared
    httplib::Server http;
};

BoardServer::BoardServer(const std::string& databasePath, std::string privateCode,
                         std::string publicCode)
    : impl_(std::make_unique<Impl>()) {
    impl_->privateCode = std::move(privateCode);
    impl_->publicCode = std::move(publicCode);
    if (sqlite3_open(databasePath.c_str(), &impl_->db) != SQLITE_OK) {
        error_ = "cannot open the board file " + databasePath + ": " + sqlite3_errmsg(impl_->db);
        return;
    }
    char* message = nullptr;
    if (sqlite3_exec(impl_->db,
                     "PRAGMA journal_mode=WAL;"
                     "CREATE TABLE IF NOT EXISTS entries(name TEXT PRIMARY KEY NOT NULL,"
                     " score INTEGER NOT NULL, updated TEXT NOT NULL);",
                     nullptr, nullptr, &message) != SQLITE_OK) {
        error_ = "cannot set up the board file " + databasePath + ": " +
                 (message ? message : "unknown error");
        sqlite3_free(message);
        return;
    }

    impl_->http.Get(
        R"(/lb/([^/]+)/add-pipe/([^/]+)/([^/]+))",
        [this](const httplib::Request& request, httplib::Response& response) {
            int32_t score = 0;
            if (request.matches[1] != impl_->privateCode) {
                response.status = 403;
                response.set_content("ERROR: unknown code", "text/plain");
            } else if (!ParseScore(request.matches[3], score) || !Add(request.matches[2], score)) {
                response.status = 400;
                response.set_content("ERROR: bad name or score", "text/plain");
            } else {
                response.set_content("OK", "text/plain");
            }
        });
    impl_->http.Get(R"(/lb/([^/]+)/pipe)",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        if (request.matches[1] != impl_->publicCode) {
                            response.status = 403;
                            response.set_content("ERROR: unknown code", "text/plain");
                            return;
                        }
                        response.set_content(PipeText(), "text/plain");
                    });
}

BoardServer::~BoardServer() {
    Stop();
    sqlite3_close(impl_->db);
}

bool BoardServer::Start(int port) {
    if (!Ok() || thread_.joinable()) {
        return false;
    }
    port_ = port == 0 ? impl_->http.bind_to_any_port(kHost)
                      : (impl_->http.bind_to_port(kHost, port) ? port : -1);
    if (port_ <= 0) {
        error_ = "cannot listen on " + std::string(kHost) + ":" + std::to_string(port);
        port_ = 0;
        return false;
    }
    thread_ = std::thread([this] { impl_->http.listen_after_bind(); });
    // Stop() only reaches a server that is already running, so Start returns once it is.
    while (!impl_->http.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void BoardServer::Stop() {
    if (thread_.joinable()) {
        impl_->http.stop();
        thread_.join();
    }
}

std::string BoardServer::BaseAddress() const {
    return "http://" + std::string(kHost) + ":" + std::to_string(port_) + "/lb/";
}

bool BoardServer::ValidName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes) {
        return false;
    }
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '|' || c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

bool BoardServer::Add(const std::string& name, int32_t score) {
    if (!ValidName(name)) {
        return false;
    }
    const std::string updated = UtcNow();
    std::lock_guard lock(impl_->mutex);
    Statement insert(impl_->db,
                     "INSERT INTO entries(name, score, updated) VALUES(?1, ?2, ?3)"
                     " ON CONFLICT(name) DO UPDATE SET score = excluded.score,"
                     " updated = excluded.updated");
    sqlite3_bind_text(insert.get(), 1, name.c_str(), static_cast<int>(name.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int(insert.get(), 2, score);
    sqlite3_bind_text(insert.get(), 3, updated.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(insert.get()) == SQLITE_DONE;
}

std::vector<BoardEntry> BoardServer::Entries() const {
    std::vector<BoardEntry> entries;
    std::lock_guard lock(impl_->mutex);
    Statement select(impl_->db, "SELECT name, score FROM entries ORDER BY score DESC, name ASC");
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        entries.push_back({name ? name : "", sqlite3_column_int(select.get(), 1)});
    }
    return entries;
}

std::string BoardServer::PipeText() const {
    std::string text;
    std::lock_guard lock(impl_->mutex);
    Statement select(impl_->db,
                     "SELECT name, score, updated FROM entries ORDER BY score DESC, name ASC");
    int index = 0;
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        const auto column = [&select](int i) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), i));
            return std::string(value ? value : "");
        };
        // name|score|seconds|text|date|index; this board keeps no seconds and no text.
        text +=
            column(0) + "|" + column(1) + "|0||" + column(2) + "|" + std::to_string(index++) + "\n";
    }
    return text;
}

}  // namespace orvanta_board
