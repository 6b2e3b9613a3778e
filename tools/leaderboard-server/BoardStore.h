#pragma once
// Where a board is kept: one SQLite file (the embedded default) or a PostgreSQL database that
// several server processes share. Both keep the board in one table with the name as key; a
// repeated name replaces its entry's score. PostgreSQL also keeps a one-row count of the
// batches stored, so that a server can tell cheaply whether its last list is still the board. A
// session is one connection, used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvanta_board {

struct BoardEntry {
    std::string name;
    int32_t score = 0;
};

/// One line of the board: an entry and when it last changed (UTC).
struct BoardRow {
    std::string name;
    int32_t score = 0;
    std::string updated;
};

class BoardSession {
public:
    virtual ~BoardSession() = default;
    /// Stores every add in one transaction, the later of two adds of one name winning, and
    /// returns once it is committed. False, with `error` saying why, when nothing was stored.
    virtual bool Store(const std::vector<BoardEntry>& adds, const std::string& updated,
                       std::string& error) = 0;
    /// Every row, best score first, equal scores by name in byte order.
    virtual bool Rows(std::vector<BoardRow>& rows, std::string& error) = 0;
    /// A number that changes with every stored batch, whichever server stored it, so a list
    /// made before can be reused while it stays the same. False when the store keeps none
    /// (a SQLite board has one server, which knows when it changes) or cannot be read.
    virtual bool Version(int64_t& version, std::string& error) = 0;
};

/// True for a database given as a PostgreSQL address ("postgresql://..." or "postgres://...").
bool IsPostgresAddress(const std::string& database);

/// Opens a session on `database` (a SQLite file or a PostgreSQL address) and makes the table
/// when it is missing. Null, with `error` saying why, when the database cannot be used. The
/// error never holds a password given in the address.
std::unique_ptr<BoardSession> OpenBoardSession(const std::string& database, std::string& error);

}  // namespace orvanta_board
