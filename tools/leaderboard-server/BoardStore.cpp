/*
 * Keeps the board's rows in a SQLite file or a PostgreSQL database behind one session interface.
 * OpenBoardSession chooses by the address, and hands out a session only after its connection,
 * tables and prepared statements are all in place. Both kinds reduce a batch to one row per name,
 * store it as a whole or not at all, and read rows back by falling score and then name. The
 * PostgreSQL kind also moves a version number with every store, which tells other servers that
 * their list is old, and it reconnects by itself when the connection is lost.
 */
#include "BoardStore.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <string_view>
#include <system_error>

namespace orvanta_board {

namespace {

// The adds of one batch, one per name (the last one wins), in name order so that two servers
// storing batches at once take the rows' locks in the same order and never deadlock.
std::vector<BoardEntry> LastPerName(const std::vector<BoardEntry>& adds) {
    // The map both sorts and overwrites: Ann 5, Bob 7, Ann 3 becomes Ann 3, Bob 7, so a later
    // lower score wins too. PostgreSQL also needs the repeats gone, since one upsert statement may
    // not update the same row twice.
    std::map<std::string, int32_t> last;
    for (const BoardEntry& add : adds) {
        last[add.name] = add.score;
    }
    std::vector<BoardEntry> unique;
    unique.reserve(last.size());
    for (const auto& [name, score] : last) {
        unique.push_back({name, score});
    }
    return unique;
}

// One connection with its two statements, prepared once in Open and reused. The statements carry
// bindings and a read position, so a session serves one thread at a time.
class SqliteSession : public BoardSession {
public:
    ~SqliteSession() override {
        // Statements go before the connection, because sqlite3_close refuses to close while any
        // remain. All three calls accept null, so a session whose Open failed halfway is cleaned
        // up the same way.
        sqlite3_finalize(upsert_);
        sqlite3_finalize(select_);
        sqlite3_close(db_);
    }

    bool Open(const std::string& path, std::string& error) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
            // SQLite normally hands back a handle even when opening fails, which is where the
            // message comes from; the destructor closes it.
            error = "cannot open the board file " + path + ": " + sqlite3_errmsg(db_);
            return false;
        }
        // Set before the first statement, so the setup below also waits up to five seconds for
        // another connection's lock instead of failing at once.
        sqlite3_busy_timeout(db_, 5000);
        // FULL: a commit is on the disk before the add is answered, even if the machine
        // loses power; grouping many adds into one commit keeps that cheap.
        if (!Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                  "CREATE TABLE IF NOT EXISTS entries(name TEXT PRIMARY KEY NOT NULL,"
                  " score INTEGER NOT NULL, updated TEXT NOT NULL);",
                  error) ||
            !Prepare("INSERT INTO entries(name, score, updated) VALUES(?1, ?2, ?3)"
                     " ON CONFLICT(name) DO UPDATE SET score = excluded.score,"
                     " updated = excluded.updated",
                     upsert_, error) ||
            !Prepare("SELECT name, score, updated FROM entries ORDER BY score DESC, name ASC",
                     select_, error)) {
            error = "cannot set up the board file " + path + ": " + error;
            return false;
        }
        return true;
    }

    bool Store(const std::vector<BoardEntry>& adds, const std::string& updated,
               std::string& error) override {
        // IMMEDIATE takes the write lock here, so any waiting for another writer happens before a
        // row is touched.
        if (!Exec("BEGIN IMMEDIATE", error)) {
            return false;
        }
        for (const BoardEntry& add : LastPerName(adds)) {
            // A statement that has been stepped must be reset before it takes new bindings.
            sqlite3_reset(upsert_);
            sqlite3_bind_text(upsert_, 1, add.name.data(), static_cast<int>(add.name.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int(upsert_, 2, add.score);
            sqlite3_bind_text(upsert_, 3, updated.data(), static_cast<int>(updated.size()),
                              SQLITE_TRANSIENT);
            if (sqlite3_step(upsert_) != SQLITE_DONE) {
                error = sqlite3_errmsg(db_);
                sqlite3_reset(upsert_);
                // The rollback gets its own error text, so the reason the insert failed is what
                // the caller sees. One bad row undoes the whole batch.
                std::string ignored;
                Exec("ROLLBACK", ignored);
                return false;
            }
        }
        sqlite3_reset(upsert_);
        // A failed COMMIT can leave the transaction open, and the next BEGIN on this connection
        // would then be refused; the rollback clears it.
        if (!Exec("COMMIT", error)) {
            std::string ignored;
            Exec("ROLLBACK", ignored);
            return false;
        }
        return true;
    }

    // The server asks for a version only when the board is PostgreSQL; for a SQLite file its own
    // commits mark the cached list stale.
    bool Version(int64_t&, std::string& error) override {
        error = "a SQLite board keeps no version";
        return false;
    }

    bool Rows(std::vector<BoardRow>& rows, std::string& error) override {
        rows.clear();
        sqlite3_reset(select_);
        int step = SQLITE_ROW;
        // Ends on the first result that is not a row; step then tells a complete read from one
        // that broke off, which may leave some rows in the vector.
        while ((step = sqlite3_step(select_)) == SQLITE_ROW) {
            const auto text = [this](int column) {
                const auto* value =
                    reinterpret_cast<const char*>(sqlite3_column_text(select_, column));
                // Copied at once, because SQLite's text pointer is good only until the next step.
                return std::string(value ? value : "");
            };
            rows.push_back({text(0), sqlite3_column_int(select_, 1), text(2)});
        }
        // Ends the read; a statement left open would keep its snapshot of the file while the
        // session sits in the pool.
        sqlite3_reset(select_);
        if (step != SQLITE_DONE) {
            error = sqlite3_errmsg(db_);
            return false;
        }
        return true;
    }

private:
    bool Exec(const char* sql, std::string& error) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            error = message ? message : sqlite3_errmsg(db_);
            // The message is SQLite's allocation and has to be returned to it; freeing null does
            // nothing.
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    // The statement belongs to the session from here on, and the destructor finalizes it.
    bool Prepare(const char* sql, sqlite3_stmt*& statement, std::string& error) {
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
        return true;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

// One text[] literal element: quoted, with its quotes and backslashes escaped.
void AppendArrayElement(std::string& array, const std::string& text) {
    // The array starts as a lone opening brace, so a size above 1 means an element is already
    // there and a comma is due. Quoting every element keeps commas, braces and the word NULL in a
    // name plain text.
    array += array.size() > 1 ? ",\"" : "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            array += '\\';
        }
        array += c;
    }
    array += '"';
}

// One connection whose prepared statements live on the server side, so each new connection needs
// PrepareAll again before Run can use it.
class PostgresSession : public BoardSession {
public:
    ~PostgresSession() override { PQfinish(conn_); }

    bool Open(const std::string& address, std::string& error) {
        // The address as given, with a bound on how long a connection attempt may hang.
        const char* keys[] = {"dbname", "connect_timeout", nullptr};
        const char* values[] = {address.c_str(), "5", nullptr};
        // The final 1 lets dbname hold a whole address. Later keys override earlier ones, so the
        // five-second limit holds even if the address names another.
        conn_ = PQconnectdbParams(keys, values, 1);
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            error = "cannot reach the PostgreSQL board: " + Message();
            return false;
        }
        // The server's notices (a table that already exists) are no news to anyone.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        // Two servers starting at once would race to make the table; a lock taken for the
        // transaction lets one make it while the other waits.
        if (!Command("BEGIN; SELECT pg_advisory_xact_lock(7717);"
                     " CREATE TABLE IF NOT EXISTS entries(name TEXT PRIMARY KEY NOT NULL,"
                     " score INTEGER NOT NULL, updated TEXT NOT NULL);"
                     " CREATE TABLE IF NOT EXISTS board_version(id INTEGER PRIMARY KEY,"
                     " version BIGINT NOT NULL);"
                     " INSERT INTO board_version VALUES(1, 0) ON CONFLICT DO NOTHING; COMMIT",
                     error)) {
            error = "cannot set up the PostgreSQL board: " + error;
            return false;
        }
        // Preparing checks the statements against the tables, so they have to exist first.
        if (!PrepareAll(error)) {
            error = "cannot set up the PostgreSQL board: " + error;
            return false;
        }
        return true;
    }

    bool Store(const std::vector<BoardEntry>& adds, const std::string& updated,
               std::string& error) override {
        // Two arrays in the same order, which the statement pairs up again: Ann 3 and Bob 7 become
        // {"Ann","Bob"} and {3,7}.
        std::string names = "{";
        std::string scores = "{";
        for (const BoardEntry& add : LastPerName(adds)) {
            AppendArrayElement(names, add.name);
            scores += (scores.size() > 1 ? "," : "") + std::to_string(add.score);
        }
        names += '}';
        scores += '}';
        const char* params[] = {names.c_str(), scores.c_str(), updated.c_str()};
        // A single statement outside a transaction block commits by itself, so the rows and the
        // version change together or not at all.
        return Run("upsert", 3, params, PGRES_COMMAND_OK, error, nullptr);
    }

    bool Rows(std::vector<BoardRow>& rows, std::string& error) override {
        rows.clear();
        // Equal scores are ordered by the names' bytes whatever the database's own collation, so
        // servers on different databases agree on ties.
        return Run("select", 0, nullptr, PGRES_TUPLES_OK, error, &rows);
    }

    bool Version(int64_t& version, std::string& error) override {
        std::vector<BoardRow> rows;
        if (!Run("version", 0, nullptr, PGRES_TUPLES_OK, error, &rows) || rows.size() != 1) {
            return false;
        }
        // Run fills board rows for every query, so the version travels as text in the name column.
        // The query casts it from a BIGINT that cannot be null, so it always parses.
        version = std::stoll(rows[0].name);
        return true;
    }

private:
    // libpq messages end in a newline and may run over several lines; only the first is kept, so
    // that a report stays on one line.
    std::string Message() const {
        std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
            message.pop_back();
        }
        const size_t line = message.find('\n');
        return line == std::string::npos ? message : message.substr(0, line);
    }

    // PQexec runs all the statements in the text but returns only the last result, and it stops at
    // the first failure. OK therefore means that the closing COMMIT was reached.
    bool Command(const char* sql, std::string& error) {
        PGresult* result = PQexec(conn_, sql);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!ok) {
            error = Message();
        }
        PQclear(result);
        return ok;
    }

    bool PrepareAll(std::string& error) {
        // One statement stores a whole batch, so a batch is one round trip and one commit.
        const std::pair<const char*, const char*> statements[] = {
            // The version moves in the same statement, so no reader sees the rows without it.
            {"upsert",
             "WITH stored AS (INSERT INTO entries(name, score, updated)"
             " SELECT n, s, $3 FROM unnest($1::text[], $2::integer[]) AS t(n, s)"
             " ON CONFLICT (name) DO UPDATE SET score = excluded.score,"
             " updated = excluded.updated)"
             " UPDATE board_version SET version = version + 1 WHERE id = 1"},
            {"version", "SELECT version::text, 0, '' FROM board_version WHERE id = 1"},
            {"select",
             "SELECT name, score, updated FROM entries ORDER BY score DESC, name COLLATE \"C\""},
        };
        for (const auto& [name, sql] : statements) {
            PGresult* result = PQprepare(conn_, name, sql, 0, nullptr);
            const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
            // The error text is read from the connection, so the result can be cleared before
            // Message is called.
            PQclear(result);
            if (!ok) {
                error = Message();
                return false;
            }
        }
        return true;
    }

    // A connection lost since the last statement is made again (with its statements) before
    // this one; a database still away fails it.
    bool Connected(std::string& error) {
        // This is only what libpq learned at its last use: a connection that dropped while idle
        // still counts as good here, which is why Run has a second try.
        if (PQstatus(conn_) == CONNECTION_OK) {
            return true;
        }
        // Connects again with the parameters given in Open, the time limit included.
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK || !PrepareAll(error)) {
            error = "the PostgreSQL board is not reachable: " + Message();
            return false;
        }
        return true;
    }

    bool Run(const char* statement, int count, const char* const* params, ExecStatusType want,
             std::string& error, std::vector<BoardRow>* rows) {
        if (!Connected(error)) {
            return false;
        }
        PGresult* result = PQexecPrepared(conn_, statement, count, params, nullptr, nullptr, 0);
        // Only a failure that also broke the connection is tried again; an error on a live
        // connection would just come back. If the first try did commit, the version moves twice,
        // which costs list readers no more than another read.
        if (PQresultStatus(result) != want && PQstatus(conn_) != CONNECTION_OK) {
            // The database went away and came back while this connection sat idle: the
            // statement is tried once more on a new connection. Storing the same batch twice
            // leaves the same rows.
            PQclear(result);
            if (!Connected(error)) {
                return false;
            }
            result = PQexecPrepared(conn_, statement, count, params, nullptr, nullptr, 0);
        }
        const bool ok = PQresultStatus(result) == want;
        if (!ok) {
            error = Message();
        } else if (rows) {
            const int n = PQntuples(result);
            rows->reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                int32_t score = 0;
                const std::string_view text(PQgetvalue(result, i, 1));
                std::from_chars(text.data(), text.data() + text.size(), score);
                rows->push_back({PQgetvalue(result, i, 0), score, PQgetvalue(result, i, 2)});
            }
        }
        // Clearing frees the texts PQgetvalue points to, so it waits until the rows are built.
        PQclear(result);
        return ok;
    }

    PGconn* conn_ = nullptr;
};

}  // namespace

// Anything without one of these two prefixes is taken as the path of a SQLite file.
bool IsPostgresAddress(const std::string& database) {
    return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::unique_ptr<BoardSession> OpenBoardSession(const std::string& database, std::string& error) {
    if (IsPostgresAddress(database)) {
        auto session = std::make_unique<PostgresSession>();
        // On failure the session is destroyed here, which closes whatever it had opened, and the
        // caller gets null with the reason in error.
        return session->Open(database, error) ? std::move(session) : nullptr;
    }
    auto session = std::make_unique<SqliteSession>();
    return session->Open(database, error) ? std::move(session) : nullptr;
}

}  // namespace orvanta_board
