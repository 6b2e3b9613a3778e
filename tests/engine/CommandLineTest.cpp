#include <gtest/gtest.h>

#include "engine/platform/CommandLine.h"

using engine::AppOptions;
using engine::ParseResult;

TEST(CommandLine, ParsesOptionsAndRejectsBadOnesWithOneLine) {
    AppOptions o;
    std::string error;
    ASSERT_EQ(engine::ParseCommandLine({"--headless", "--frames", "120", "--seed", "7", "--size",
                                        "540x960", "--scene", "Ingame", "--stats"},
                                       o, error),
              ParseResult::Run);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_EQ(o.scene, "Ingame");
    EXPECT_TRUE(o.stats);

    struct Bad {
        std::vector<std::string> args;
        const char* fragment;
    };
    const Bad cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "needs a value"},
        {{"--frames", "0"}, "above 0"},
        {{"--frames", "12x"}, "'12x'"},
        {{"--size", "720"}, "WIDTHxHEIGHT"},
        {{"--size", "10x10"}, "WIDTHxHEIGHT"},
        {{"--seed", "-3"}, "non-negative"},
        {{"--headless", "--screenshot", "a.png"}, "needs a window"},
    };
    for (const Bad& b : cases) {
        AppOptions fresh;
        error.clear();
        EXPECT_EQ(engine::ParseCommandLine(b.args, fresh, error), ParseResult::Error);
        EXPECT_NE(error.find(b.fragment), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    AppOptions h;
    EXPECT_EQ(engine::ParseCommandLine({"--help"}, h, error), ParseResult::Help);
    EXPECT_NE(engine::CommandLineHelp("orvanta").find("--headless"), std::string::npos);
}
