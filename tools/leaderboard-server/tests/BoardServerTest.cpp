// The board server as a client meets it on loopback: what it refuses (and then stores
// nothing), that idle kept-alive connections hold up no request and close after the idle
// timeout, the CORS headers a page on another loopback port needs, and a PostgreSQL board
// that cannot be reached at start.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BoardServer.h"
#include "LoopbackClient.h"
#include "ServerProcess.h"
#include "TemporaryPostgres.h"

namespace {

using orvanta_board_test::LoopbackConnection;
using orvanta_board_test::Reply;

constexpr const char* kPrivate = "Pr1vateWriteCodeForTheTestBoard0123456789abcd";
constexpr const char* kPublic = "0123456789abcdef01234567";

std::filesystem::path TempDir() {
    char pattern[] = "/tmp/orvanta-board-test-XXXXXX";
    return mkdtemp(pattern);
}

class BoardServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = TempDir();
        orvanta_board::BoardServer::Options options;
        options.idleTimeoutMs = 1000;
        server_ = std::make_unique<orvanta_board::BoardServer>((dir_ / "board.sqlite").string(),
                                                               kPrivate, kPublic, options);
        ASSERT_TRUE(server_->Start()) << server_->Error();
    }
    void TearDown() override {
        server_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::string Add(const std::string& name, const std::string& level) const {
        return "/lb/" + std::string(kPrivate) + "/add-pipe/" + name + "/" + level;
    }

    std::filesystem::path dir_;
    std::unique_ptr<orvanta_board::BoardServer> server_;
};

TEST_F(BoardServerTest, ABadRequestIsRefusedAndStoresNothing) {
    const std::string list = "/lb/" + std::string(kPublic) + "/pipe";
    const struct {
        std::string what;
        std::string target;
        int status;
    } cases[] = {
        {"a digit in the name", Add("Al2", "3"), 400},
        {"a bar in the name", Add("Al%7CBo", "3"), 400},
        {"a tab in the name", Add("Al%09Bo", "3"), 400},
        {"a leading space", Add("%20Al", "3"), 400},
        {"one letter", Add("A", "3"), 400},
        {"a name over 64 bytes", Add(std::string(65, 'a'), "3"), 400},
        {"a broken escape", Add("Al%2", "3"), 400},
        {"a level with a fraction", Add("Al", "1.5"), 400},
        {"a level with a plus", Add("Al", "+3"), 400},
        {"a level that is a word", Add("Al", "three"), 400},
        {"a level past 32 bits", Add("Al", "99999999999"), 400},
        {"an empty level", "/lb/" + std::string(kPrivate) + "/add-pipe/Al/", 400},
        {"the read code adding", "/lb/" + std::string(kPublic) + "/add-pipe/Al/3", 403},
        {"the write code reading", "/lb/" + std::string(kPrivate) + "/pipe", 403},
        {"an unknown request", "/lb/" + std::string(kPublic) + "/json", 404},
        {"an unknown path", "/index.html", 404},
        {"a path past the add", Add("Al", "3") + "/more", 404},
    };
    LoopbackConnection connection(server_->Port());
    for (const auto& c : cases) {
        EXPECT_EQ(connection.Get(c.target).status, c.status) << c.what;
    }
    EXPECT_EQ(connection.Raw("POST " + list + " HTTP/1.1\r\nContent-Length: 2\r\n\r\nhi").status,
              400)
        << "a request with a body";
    EXPECT_EQ(connection.Raw("DELETE " + list + " HTTP/1.1\r\n\r\n").status, 405);
    EXPECT_TRUE(server_->Entries().empty());

    // And a good one after them all: the name escaped, a trailing space kept as sent.
    EXPECT_EQ(connection.Get(Add("Al%20Bo.", "7")).body, "OK");
    EXPECT_EQ(connection.Get(Add("al_bo%20", "-2")).body, "OK");
    const Reply board = connection.Get(list);
    EXPECT_EQ(board.status, 200);
    EXPECT_TRUE(board.body.starts_with("Al Bo.|7|0||")) << board.body;
    ASSERT_EQ(server_->Entries().size(), 2u);
    EXPECT_EQ(server_->Entries()[1].name, "al_bo ");
}

TEST_F(BoardServerTest, IdleConnectionsHoldUpNoRequestAndCloseAfterTheIdleTimeout) {
    // Far more idle kept-alive connections than the server has workers.
    std::vector<std::unique_ptr<LoopbackConnection>> idle;
    for (int i = 0; i < 64; ++i) {
        idle.push_back(std::make_unique<LoopbackConnection>(server_->Port()));
        ASSERT_TRUE(idle.back()->Connected());
    }
    // Two of them have asked once and wait with their connection kept alive.
    ASSERT_EQ(idle[0]->Get(Add("Al", "1")).status, 200);
    ASSERT_EQ(idle[1]->Get(Add("Bo", "2")).status, 200);

    LoopbackConnection busy(server_->Port());
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(busy.Get(Add("Cy", std::to_string(i))).status, 200);
    }
    // Every answer came while all the idle connections were still open.
    for (const auto& connection : idle) {
        EXPECT_TRUE(connection->StillOpen());
    }
    EXPECT_EQ(server_->Entries().front().name, "Cy");

    // Past the idle timeout the server closes them (it is 1 s here; the wait is bounded).
    bool closed = false;
    for (int i = 0; i < 100 && !closed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        closed = !idle[0]->StillOpen() && !idle[63]->StillOpen();
    }
    EXPECT_TRUE(closed);
}

TEST_F(BoardServerTest, APageOnAnotherLoopbackPortMayReadTheBoardAndAnOutsidePageMayNot) {
    LoopbackConnection connection(server_->Port());
    const std::string list = "/lb/" + std::string(kPublic) + "/pipe";
    const struct {
        const char* origin;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:8080", true}, {"http://localhost:5173", true},
        {"http://[::1]:8080", true},     {"http://127.0.0.1.example.org", false},
        {"https://example.org", false},  {"null", false},
    };
    for (const auto& c : cases) {
        const std::string header = "Access-Control-Allow-Origin: " + std::string(c.origin);
        const Reply get = connection.Get(list, "Origin: " + std::string(c.origin) + "\r\n");
        EXPECT_EQ(get.status, 200) << c.origin;
        EXPECT_EQ(get.headers.find(header) != std::string::npos, c.allowed) << c.origin;
        const Reply preflight =
            connection.Raw("OPTIONS " + list + " HTTP/1.1\r\nOrigin: " + c.origin + "\r\n\r\n");
        EXPECT_EQ(preflight.status, 204) << c.origin;
        EXPECT_EQ(preflight.headers.find(header) != std::string::npos, c.allowed) << c.origin;
    }
    EXPECT_EQ(connection.Get(list).headers.find("Access-Control-Allow-Origin"), std::string::npos);
}

TEST(BoardServerProcessTest, APostgresBoardThatCannotBeReachedAtStartIsOneLineAndExitOne) {
    const std::filesystem::path dir = TempDir();
    const std::string address = "postgresql://board:s3cret@127.0.0.1:" +
                                std::to_string(orvanta_board_test::FreeLoopbackPort()) +
                                "/postgres";
    orvanta_board_test::ServerProcess server(dir, {"--database", address}, kPrivate, kPublic);
    EXPECT_EQ(server.Wait(), 1);
    const std::string errors = server.Errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("cannot reach the PostgreSQL board"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("s3cret"), std::string::npos) << "the password is never printed";
    std::filesystem::remove_all(dir);
}

}  // namespace
