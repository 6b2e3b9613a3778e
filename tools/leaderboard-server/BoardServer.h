#pragma once
// A small leaderboard server for playing and testing offline. It answers the two requests the
// game makes: adding a named score with the private code and listing the board with the public
// code, one "name|score|seconds|text|date|index" line per entry, best score first. The board is
// one SQLite file; a repeated name replaces its entry's score. It listens on 127.0.0.1 only.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvanta_board {

struct BoardEntry {
    std::string name;
    int32_t score = 0;
};

class BoardServer {
public:
    /// Opens (or creates) the board in `databasePath`; `privateCode` allows adding,
    /// `publicCode` allows listing. Ok() tells whether the file could be used.
    BoardServer(const std::string& databasePath, std::string privateCode, std::string publicCode);
    /// Stops serving and closes the file.
    ~BoardServer();
    BoardServer(const BoardServer&) = delete;
    BoardServer& operator=(const BoardServer&) = delete;

    /// False, with Error() saying why, when the board file cannot be opened.
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    /// Binds 127.0.0.1:`port` (0: a free port) and serves on a thread of its own. False, with
    /// Error() saying why, when the port cannot be had.
    bool Start(int port = 0);
    /// Stops serving; the board stays open. Nothing happens when it is not serving.
    void Stop();
    /// The port served on (0 before Start).
    int Port() const { return port_; }
    /// "http://127.0.0.1:<port>/lb/": the base address the game is pointed at.
    std::string BaseAddress() const;

    /// Adds `name` with `score`, or replaces the score of an entry of that name. False for a
    /// name the board refuses (see ValidName).
    bool Add(const std::string& name, int32_t score);
    /// The board as the list request answers it: best score first, equal scores by name.
    std::vector<BoardEntry> Entries() const;
    /// The list request's answer.
    std::string PipeText() const;

    /// A name the board keeps: 1 to 100 bytes, no "|" and no control character, so it never
    /// breaks a reply line.
    static bool ValidName(const std::string& name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    std::string error_;
    int port_ = 0;
};

}  // namespace orvanta_board
