#pragma once
// The leaderboard server for playing and testing offline, and for a launch. It answers the two
// requests the game makes: adding a named score with the private code and listing the board
// with the public code, one "name|score|seconds|text|date|index" line per entry, best score
// first. The board is one SQLite file (one server process per file) or a PostgreSQL database
// that several server processes share; a repeated name replaces its entry's score. Adds that
// arrive within a few milliseconds of each other are committed together, and each is answered
// only once its commit is done. It listens on 127.0.0.1 only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BoardStore.h"

namespace orvanta_board {

class BoardServer {
public:
    struct Options {
        int workers = 4;           // threads answering requests
        int idleTimeoutMs = 5000;  // a kept-alive connection with nothing asked closes after it
        bool reusePort = false;    // several servers on one port, the kernel sharing the load
    };

    /// Opens (or creates) the board in `database`, a SQLite file or a "postgresql://" address;
    /// `privateCode` allows adding, `publicCode` allows listing. Ok() tells whether the
    /// database could be used.
    BoardServer(const std::string& database, std::string privateCode, std::string publicCode);
    BoardServer(const std::string& database, std::string privateCode, std::string publicCode,
                Options options);
    /// Stops serving, commits the adds already taken and closes the database.
    ~BoardServer();
    BoardServer(const BoardServer&) = delete;
    BoardServer& operator=(const BoardServer&) = delete;

    /// False, with Error() saying why, when the database cannot be used.
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    /// Listens on 127.0.0.1:`port` (0: a free port) and serves on threads of its own. False,
    /// with Error() saying why, when the port cannot be had.
    bool Start(int port = 0);
    /// Stops serving; the board stays open. Nothing happens when it is not serving.
    void Stop();
    /// The port served on (0 before Start).
    int Port() const { return port_; }
    /// "http://127.0.0.1:<port>/lb/": the base address the game is pointed at.
    std::string BaseAddress() const;

    /// Adds `name` with `score`, or replaces the score of an entry of that name, and returns
    /// once it is committed. False for a name the board refuses (see ValidName) or a database
    /// that could not store it.
    bool Add(const std::string& name, int32_t score);
    /// The board as the list request answers it: best score first, equal scores by name.
    std::vector<BoardEntry> Entries() const;
    /// The list request's answer.
    std::string PipeText() const;

    /// A name the board keeps: the game's own rule for a leaderboard name, so it never breaks
    /// a reply line.
    static bool ValidName(const std::string& name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
    int port_ = 0;
};

}  // namespace orvanta_board
