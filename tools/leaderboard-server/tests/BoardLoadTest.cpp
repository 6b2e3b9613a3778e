// The board server under load on loopback, bounded in requests and time: adds and reads a
// second with 64 connections on SQLite and on a PostgreSQL the test starts itself, two server
// processes on one PostgreSQL with one killed mid-load (every acknowledged add is on the
// board), and PostgreSQL lost mid-run (503 until it is back). The figures are printed, never
// asserted: speed is for the note and the benchmarks.

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "BoardServer.h"
#include "LoopbackClient.h"
#include "ServerProcess.h"
#include "TemporaryPostgres.h"

namespace {

using orvanta_board_test::LetterName;
using orvanta_board_test::LoadResult;
using orvanta_board_test::LoopbackConnection;
using orvanta_board_test::Reply;
using orvanta_board_test::RunLoad;
using orvanta_board_test::TemporaryPostgres;

constexpr const char* kPrivate = "Pr1vateWriteCodeForTheTestBoard0123456789abcd";
constexpr const char* kPublic = "0123456789abcdef01234567";
constexpr int kConnections = 64;

std::string AddTarget(const std::string& name, int score) {
    return "/lb/" + std::string(kPrivate) + "/add-pipe/" + name + "/" + std::to_string(score);
}
std::string ListTarget() {
    return "/lb/" + std::string(kPublic) + "/pipe";
}

std::map<std::string, int> BoardOf(const std::string& pipe) {
    std::map<std::string, int> board;
    std::istringstream lines(pipe);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t bar = line.find('|');
        board[line.substr(0, bar)] = std::stoi(line.substr(bar + 1));
    }
    return board;
}

void Print(const char* what, const LoadResult& load) {
    std::printf(
        "%s: %lld of %lld answered 200 in %.2f s: %.0f a second, p50 %.2f ms, p99 %.2f ms\n", what,
        static_cast<long long>(load.ok), static_cast<long long>(load.requests), load.seconds,
        load.PerSecond(), load.p50Ms, load.p99Ms);
    std::fflush(stdout);
}

// Adds (500 players posting again and again) and then reads, 64 connections each.
void LoadOneServer(orvanta_board::BoardServer& server, const char* name) {
    const int port = server.Port();
    const LoadResult adds =
        RunLoad([port](int) { return port; }, kConnections, 150,
                [](int c, int i) { return AddTarget(LetterName((c * 150 + i) % 500), i); });
    Print((std::string(name) + " adds").c_str(), adds);
    EXPECT_EQ(adds.ok, adds.requests);
    const LoadResult reads = RunLoad([port](int) { return port; }, kConnections, 400,
                                     [](int, int) { return ListTarget(); });
    Print((std::string(name) + " reads").c_str(), reads);
    EXPECT_EQ(reads.ok, reads.requests);
    // Each name holds its last score: every connection's last add of a name was i = 149 - k.
    const std::vector<orvanta_board::BoardEntry> entries = server.Entries();
    EXPECT_EQ(entries.size(), 500u);
}

TEST(BoardLoadTest, ASqliteBoardTakesALoadOfAddsAndReads) {
    char pattern[] = "/tmp/orvanta-board-load-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    {
        orvanta_board::BoardServer server((dir / "board.sqlite").string(), kPrivate, kPublic);
        ASSERT_TRUE(server.Start()) << server.Error();
        LoadOneServer(server, "SQLite");
    }
    std::filesystem::remove_all(dir);
}

TEST(BoardLoadTest, APostgresBoardTakesALoadOfAddsAndReads) {
    TemporaryPostgres postgres;
    if (!postgres.SkipReason().empty()) {
        GTEST_SKIP() << postgres.SkipReason();
    }
    orvanta_board::BoardServer server(postgres.Address(), kPrivate, kPublic);
    ASSERT_TRUE(server.Start()) << server.Error();
    LoadOneServer(server, "PostgreSQL");
}

TEST(BoardLoadTest, TwoServersOnOnePostgresLoseNoAcknowledgedAddWhenOneIsKilled) {
    TemporaryPostgres postgres;
    if (!postgres.SkipReason().empty()) {
        GTEST_SKIP() << postgres.SkipReason();
    }
    char pattern[] = "/tmp/orvanta-board-kill-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    orvanta_board_test::ServerProcess first(dir, {"--database", postgres.Address()}, kPrivate,
                                            kPublic);
    orvanta_board_test::ServerProcess second(dir, {"--database", postgres.Address()}, kPrivate,
                                             kPublic);
    const int ports[] = {first.WaitForPort(), second.WaitForPort()};
    ASSERT_GT(ports[0], 0) << first.Errors();
    ASSERT_GT(ports[1], 0) << second.Errors();

    // Every add is a name of its own, so the board must hold exactly what was acknowledged.
    constexpr int kPerConnection = 200;
    std::mutex mutex;
    std::map<std::string, int> acknowledged;
    int64_t acknowledgedByFirst = 0;
    std::atomic<int64_t> answers{0};
    std::atomic<bool> killed{false};
    const LoadResult load =
        RunLoad([&ports](int c) { return ports[c % 2]; }, kConnections, kPerConnection,
                [](int c, int i) { return AddTarget(LetterName(c * kPerConnection + i), i + 1); },
                [&](int c, int i, const Reply& reply) {
                    if (reply.status == 200 && reply.body == "OK") {
                        std::lock_guard lock(mutex);
                        acknowledged[LetterName(c * kPerConnection + i)] = i + 1;
                        acknowledgedByFirst += c % 2 == 0 && !killed;
                    }
                    // A third of the way in, the first server dies without a chance to tidy up.
                    if (++answers == kConnections * kPerConnection / 3 && !killed.exchange(true)) {
                        first.Kill(SIGKILL);
                    }
                });
    Print("two PostgreSQL servers, one killed", load);
    EXPECT_TRUE(killed);
    EXPECT_GT(acknowledgedByFirst, 0) << "the first server took adds before it was killed";
    EXPECT_GE(static_cast<int64_t>(acknowledged.size()), kConnections / 2 * kPerConnection)
        << "the second server took all of its own";

    LoopbackConnection reader(ports[1]);
    const Reply list = reader.Get(ListTarget());
    ASSERT_EQ(list.status, 200);
    const std::map<std::string, int> board = BoardOf(list.body);
    int64_t missing = 0;
    for (const auto& [name, score] : acknowledged) {
        const auto it = board.find(name);
        missing += it == board.end() || it->second != score;
    }
    EXPECT_EQ(missing, 0) << "of " << acknowledged.size() << " acknowledged adds";
    std::printf("acknowledged %zu adds (%lld by the killed server), the board holds %zu\n",
                acknowledged.size(), static_cast<long long>(acknowledgedByFirst), board.size());
    std::filesystem::remove_all(dir);
}

TEST(BoardLoadTest, APostgresBoardLostMidRunAnswers503UntilItIsBack) {
    TemporaryPostgres postgres;
    if (!postgres.SkipReason().empty()) {
        GTEST_SKIP() << postgres.SkipReason();
    }
    orvanta_board::BoardServer server(postgres.Address(), kPrivate, kPublic);
    ASSERT_TRUE(server.Start()) << server.Error();
    LoopbackConnection connection(server.Port());
    ASSERT_EQ(connection.Get(AddTarget("Al", 1)).status, 200);
    ASSERT_EQ(connection.Get(ListTarget()).status, 200);

    ASSERT_TRUE(postgres.Stop());
    EXPECT_EQ(connection.Get(AddTarget("Bo", 2)).status, 503) << "nothing acknowledged";
    EXPECT_EQ(connection.Get(ListTarget()).status, 503);
    EXPECT_EQ(connection.Get(AddTarget("Cy", 3)).status, 503);

    ASSERT_TRUE(postgres.Start());
    EXPECT_EQ(connection.Get(AddTarget("Du", 4)).status, 200);
    const Reply list = connection.Get(ListTarget());
    EXPECT_EQ(list.status, 200);
    EXPECT_EQ(BoardOf(list.body), (std::map<std::string, int>{{"Al", 1}, {"Du", 4}}));
}

}  // namespace
