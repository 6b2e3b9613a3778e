// orvanta-leaderboard-server: serves a local leaderboard on 127.0.0.1 until stopped.
//   orvanta-leaderboard-server [--port N] [--db FILE] [--port-file FILE]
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

volatile std::sig_atomic_t gStop = 0;

const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

int Usage() {
    std::fputs("usage: orvanta-leaderboard-server [--port N] [--db FILE] [--port-file FILE]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string db = "leaderboard.sqlite";
    std::string portFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return Usage();
        }
        const std::string value = argv[++i];
        if (arg == "--port") {
            char* end = nullptr;
            const long number = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || number < 0 || number > 65535) {
                return Usage();
            }
            port = static_cast<int>(number);
        } else if (arg == "--db") {
            db = value;
        } else if (arg == "--port-file") {
            portFile = value;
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

    orvanta_board::BoardServer server(db, privateCode, publicCode);
    if (!server.Start(port)) {
        std::fprintf(stderr, "orvanta-leaderboard-server: %s\n", server.Error().c_str());
        return 1;
    }
    if (!portFile.empty()) {
        std::ofstream(portFile) << server.Port() << '\n';
    }
    std::printf("orvanta-leaderboard-server: board %s at %s\n", db.c_str(),
                server.BaseAddress().c_str());
    std::fflush(stdout);

    std::signal(SIGINT, [](int) { gStop = 1; });
    std::signal(SIGTERM, [](int) { gStop = 1; });
    while (!gStop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    server.Stop();
    return 0;
}
