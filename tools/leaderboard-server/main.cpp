// orvanta-leaderboard-server: serves a leaderboard on 127.0.0.1 until stopped.
//   orvanta-leaderboard-server [--port N] [--database FILE|postgresql://...] [--port-file FILE]
//                              [--workers N] [--idle-timeout SECONDS] [--reuse-port]
// The two codes come from ORVANTA_LEADERBOARD_PRIVATE_CODE and ORVANTA_LEADERBOARD_PUBLIC_CODE,
// the variables the game reads, so a code never shows on a command line.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "BoardServer.h"

namespace {

// The signal handlers do nothing but set this flag, as little else is allowed inside one; main
// polls it.
volatile std::sig_atomic_t gStop = 0;

// A variable set to an empty string counts as unset, so an empty code is refused like a missing
// one.
const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

int Usage() {
    std::fputs(
        "usage: orvanta-leaderboard-server [--port N] [--database FILE|postgresql://...]\n"
        "         [--port-file FILE] [--workers N] [--idle-timeout SECONDS] [--reuse-port]\n",
        stderr);
    return 2;
}

// Accepts text that strtol consumes to its end and that lies within low and high; "80x" stops at
// 'x' and fails. A number too big for long is clamped to its limit and so fails the range check.
// `out` is untouched on failure, and the bounds must fit an int.
bool Number(const std::string& text, long low, long high, int& out) {
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || number < low || number > high) {
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

// What is printed of the database: a PostgreSQL address without its password.
std::string Shown(const std::string& database) {
    const size_t scheme = database.find("://");
    const size_t at = database.find('@');
    if (!orvanta_board::IsPostgresAddress(database) || at == std::string::npos) {
        return database;
    }
    const size_t colon = database.find(':', scheme + 3);
    // Without a password the first colon, if there is one, is the port's and lies after '@', so
    // the address is shown whole.
    return colon < at ? database.substr(0, colon) + ":***" + database.substr(at) : database;
}

}  // namespace

int main(int argc, char** argv) {
    // 0 lets the system pick a free port; the port file and the printed address then tell which
    // one it was.
    int port = 0;
    std::string database = "leaderboard.sqlite";
    std::string portFile;
    orvanta_board::BoardServer::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Handled before the check below because it is the one option that takes no value.
        if (arg == "--reuse-port") {
            options.reusePort = true;
            continue;
        }
        if (i + 1 >= argc) {
            return Usage();
        }
        const std::string value = argv[++i];
        int seconds = 0;
        if (arg == "--port") {
            if (!Number(value, 0, 65535, port)) {
                return Usage();
            }
        } else if (arg == "--database" || arg == "--db") {
            database = value;
        } else if (arg == "--port-file") {
            portFile = value;
        } else if (arg == "--workers") {
            if (!Number(value, 1, 256, options.workers)) {
                return Usage();
            }
        } else if (arg == "--idle-timeout") {
            if (!Number(value, 1, 3600, seconds)) {
                return Usage();
            }
            // At most 3600 * 1000, which fits an int.
            options.idleTimeoutMs = seconds * 1000;
        } else {
            return Usage();
        }
    }
    const char* privateCode = Env("ORVANTA_LEADERBOARD_PRIVATE_CODE");
    const char* publicCode = Env("ORVANTA_LEADERBOARD_PUBLIC_CODE");
    if (!privateCode || !publicCode) {
        std::fputs(
            "orvanta-leaderboard-server: set ORVANTA_LEADERBOARD_PRIVATE_CODE and "
            "ORVANTA_LEADERBOARD_PUBLIC_CODE\n",
            stderr);
        return 2;
    }

    orvanta_board::BoardServer server(database, privateCode, publicCode, options);
    // A failed start exits with 1, while wrong arguments or missing codes exit with 2.
    if (!server.Start(port)) {
        std::fprintf(stderr, "orvanta-leaderboard-server: %s\n", server.Error().c_str());
        return 1;
    }
    // Written after Start has succeeded, so the number in it is that of a port already listening.
    if (!portFile.empty()) {
        std::ofstream(portFile) << server.Port() << '\n';
    }
    std::printf("orvanta-leaderboard-server: board %s at %s\n", Shown(database).c_str(),
                server.BaseAddress().c_str());
    // Output to a pipe or file is buffered in blocks; without the flush this line could stay
    // unseen while the server runs.
    std::fflush(stdout);

    std::signal(SIGINT, [](int) { gStop = 1; });
    std::signal(SIGTERM, [](int) { gStop = 1; });
    while (!gStop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    server.Stop();
    return 0;
}
