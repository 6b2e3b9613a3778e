/*
 * Turns lists of arguments into AppOptions and checks the outcome. ParseCommandLine takes the
 * arguments without the program name, fills the options it is handed, and returns Run, Help or
 * Error with the reason in a string. Accepted lists come first, then refused ones, then the help
 * text and the check of a scene name. Each call gets a fresh AppOptions, so nothing set by one
 * call can show up in another.
 */
#include <gtest/gtest.h>

#include "engine/platform/CommandLine.h"

using engine::AppOptions;
using engine::ParseResult;

TEST(CommandLine, ParsesOptionsAndRejectsBadOnesWithOneLine) {
    AppOptions o;
    std::string error;
    ASSERT_EQ(engine::ParseCommandLine({"--headless", "--frames", "120", "--seed", "7", "--size",
                                        "540x960", "--scene", "Ingame", "--stats", "--gles"},
                                       o, error),
              ParseResult::Run);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_EQ(o.scene, "Ingame");
    EXPECT_TRUE(o.stats);
    EXPECT_TRUE(o.gles);
    // Options not given keep their defaults. A level of 0 means none was asked for, as `--level 0`
    // itself is refused below.
    EXPECT_FALSE(o.autoplay);
    EXPECT_EQ(o.level, 0);
    EXPECT_EQ(o.levels, 1);

    AppOptions bot;
    ASSERT_EQ(engine::ParseCommandLine({"--autoplay", "--level", "12", "--levels", "3", "--report",
                                        "r.json", "--bot", "casual", "--player-name", "Al Bo"},
                                       bot, error),
              ParseResult::Run);
    EXPECT_TRUE(bot.autoplay);
    EXPECT_EQ(bot.level, 12);
    EXPECT_EQ(bot.levels, 3);
    EXPECT_EQ(bot.report, "r.json");
    EXPECT_EQ(bot.bot, "casual");
    EXPECT_EQ(o.bot, "") << "no profile asked for: the game's default";
    // One argument is one value, so the space does not split the name.
    EXPECT_EQ(bot.playerName, "Al Bo");

    struct Bad {
        std::vector<std::string> args;
        const char* fragment;
    };
    // Each list breaks one rule, and the fragment is the part of the message that tells the user
    // which. "12x" shows that a number must use up its whole argument, and the bot's options
    // without --autoplay are refused, not ignored.
    const Bad cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "needs a value"},
        {{"--frames", "0"}, "above 0"},
        {{"--frames", "12x"}, "'12x'"},
        {{"--size", "720"}, "WIDTHxHEIGHT"},
        {{"--size", "10x10"}, "WIDTHxHEIGHT"},
        {{"--seed", "-3"}, "non-negative"},
        {{"--headless", "--screenshot", "a.png"}, "needs a window"},
        {{"--autoplay", "--level", "0"}, "above 0"},
        {{"--autoplay", "--levels", "two"}, "'two'"},
        {{"--report", "r.json"}, "add --autoplay"},
        {{"--levels", "2"}, "add --autoplay"},
        {{"--bot", "casual"}, "--bot is for the bot; add --autoplay"},
        {{"--autoplay", "--bot"}, "needs a value"},
        {{"--player-name", "Al"}, "add --autoplay"},
        {{"--autoplay", "--player-name"}, "needs a value"},
    };
    for (const Bad& b : cases) {
        AppOptions fresh;
        // The string is shared by all cases. Without the clear, "10x10" could pass on the message
        // "720" left behind, since both expect WIDTHxHEIGHT.
        error.clear();
        EXPECT_EQ(engine::ParseCommandLine(b.args, fresh, error), ParseResult::Error);
        EXPECT_NE(error.find(b.fragment), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    AppOptions h;
    EXPECT_EQ(engine::ParseCommandLine({"--help"}, h, error), ParseResult::Help);
    const std::vector<std::string> scenes = {"Home", "Ingame", "Character"};
    const std::string help = engine::CommandLineHelp("orvanta", scenes);
    for (const char* option :
         {"--headless", "--autoplay", "--level N", "--levels N", "--report", "--bot NAME",
          "--player-name NAME", "Home (the default), Ingame or Character"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // An empty name means no scene was asked for, which is no error.
    EXPECT_EQ(engine::UnknownSceneError("", scenes), "");
    EXPECT_EQ(engine::UnknownSceneError("Ingame", scenes), "");
    EXPECT_EQ(engine::UnknownSceneError("Shop", scenes),
              "unknown scene 'Shop'; --scene takes Home (the default), Ingame or Character");
}
