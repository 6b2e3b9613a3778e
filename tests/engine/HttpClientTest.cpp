// The HTTP client as the game uses it: answers arrive in a later frame, once, with success meaning
// a 2xx status, so an empty answer and a failed request are told apart; a server that holds its
// answer gives up after the whole-request timeout while the frames go on; a request sent just
// before the client closes still arrives; names are escaped as one path segment.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/Http.h"
#include "tests/support/BoardServers.h"
#include "tests/support/Harness.h"
#include "tools/leaderboard-server/BoardServer.h"

namespace engine {
namespace {

using orvanta_test::Harness;
using orvanta_test::ScriptedServer;
using orvanta_test::StepInRealTimeUntil;

TEST(HttpClientTest, AnswersComeInALaterFrameOnceAndOnlyA2xxSucceeds) {
    struct Case {
        const char* what;
        ScriptedServer::Reply reply;
        bool succeeded;
        long status;
    };
    const Case cases[] = {
        {"a list", {200, "Al|3\n"}, true, 200},
        {"an empty board", {200, ""}, true, 200},
        {"a server error", {500, "oops"}, false, 500},
        {"a redirect is not followed", {302, ""}, false, 302},
    };
    for (const Case& c : cases) {
        Harness h;
        ScriptedServer server(c.reply);
        HttpClient& http = h.App().Http();
        int calls = 0;
        HttpResponse got;
        http.Get(server.BaseAddress() + "code/pipe", [&](const HttpResponse& r) {
            ++calls;
            got = r;
        });
        EXPECT_EQ(calls, 0) << c.what << ": never inside the call";
        EXPECT_EQ(http.Pending(), 1);
        ASSERT_GE(StepInRealTimeUntil(
                      h, [&] { return calls > 0; }, 5.0),
                  1)
            << c.what;
        h.Step(3);
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_EQ(http.Pending(), 0);
        EXPECT_EQ(got.succeeded, c.succeeded) << c.what;
        EXPECT_EQ(got.status, c.status) << c.what;
        EXPECT_EQ(got.succeeded ? got.body : "", c.succeeded ? c.reply.body : "") << c.what;
        EXPECT_EQ(got.error.empty(), c.succeeded) << c.what;
    }
}

TEST(HttpClientTest, NoServerAnOverlongAnswerAndABadAddressFailAndANewRequestMayStartInACallback) {
    Harness h;
    ScriptedServer server({200, std::string(64, 'x')});
    CurlHttpClient::Options small;
    small.maxBodyBytes = 16;
    CurlHttpClient http(small);
    std::vector<std::string> order;
    std::optional<HttpResponse> unreachable;
    std::optional<HttpResponse> overlong;
    std::optional<HttpResponse> malformed;
    http.Get(orvanta_test::UnreachableBaseAddress() + "code/pipe", [&](const HttpResponse& r) {
        unreachable = r;
        order.push_back("unreachable");
        // Started from inside a callback: answered in a later Poll like any other.
        http.Get(server.BaseAddress() + "code/pipe", [&](const HttpResponse& r2) {
            overlong = r2;
            order.push_back("overlong");
        });
    });
    http.Get("notascheme://x", [&](const HttpResponse& r) {
        malformed = r;
        order.push_back("malformed");
    });
    EXPECT_TRUE(order.empty());
    for (int i = 0; i < 2000 && order.size() < 3; ++i) {
        http.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.back(), "overlong");
    EXPECT_FALSE(unreachable->succeeded);
    EXPECT_EQ(unreachable->status, 0);
    EXPECT_FALSE(overlong->succeeded);
    EXPECT_NE(overlong->error.find("longer than 16 bytes"), std::string::npos) << overlong->error;
    EXPECT_FALSE(malformed->succeeded);
}

TEST(HttpClientTest, AServerThatHoldsItsAnswerIsGivenUpAfterTenSecondsWhileFramesRunOn) {
    Harness h;
    ScriptedServer server({200, "late|1\n", 30.0});
    HttpClient& http = h.App().Http();
    std::optional<HttpResponse> got;
    http.Get(server.BaseAddress() + "code/pipe", [&](const HttpResponse& r) { got = r; });
    const int frames = StepInRealTimeUntil(
        h, [&] { return got.has_value(); }, 20.0);
    ASSERT_GT(frames, 0);
    // The loop kept ticking the whole time the request was out: at 60 frames a second, the
    // 10 s of the timeout are hundreds of frames, none of which waited on the network.
    EXPECT_GT(frames, 300);
    EXPECT_FALSE(got->succeeded);
    EXPECT_EQ(got->status, 0);
}

TEST(HttpClientTest, ARequestSentJustBeforeTheClientClosesStillArrivesAndCallsNobodyBack) {
    const auto dir = orvanta_test::MakeTempDir("orvanta-http");
    orvanta_board::BoardServer board((dir / "board.sqlite").string(), "w", "r");
    ASSERT_TRUE(board.Start()) << board.Error();
    bool called = false;
    {
        CurlHttpClient http;
        http.Get(board.BaseAddress() + "w/add-pipe/Al%20Bo/7",
                 [&](const HttpResponse&) { called = true; });
    }
    EXPECT_FALSE(called);
    ASSERT_EQ(board.Entries().size(), 1u);
    EXPECT_EQ(board.Entries()[0].name, "Al Bo");
    board.Stop();
    std::filesystem::remove_all(dir);
}

TEST(HttpClientTest, APathSegmentKeepsUnreservedCharactersAndEscapesEveryOtherByte) {
    const std::pair<std::string, std::string> cases[] = {
        {"Al Bo", "Al%20Bo"},
        {"a+b", "a%2Bb"},
        {"a/b?c#d", "a%2Fb%3Fc%23d"},
        {"Zoë", "Zo%C3%AB"},
        {"-._~", "-._~"},
        {"100%", "100%25"},
        {"", ""},
        {"a|b", "a%7Cb"},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(HttpClient::EscapePathSegment(text), escaped) << text;
    }
}

}  // namespace
}  // namespace engine
