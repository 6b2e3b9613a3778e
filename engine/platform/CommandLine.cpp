/*
 * Walks the arguments once from left to right and writes each option straight into the caller's
 * record, so a repeated option keeps its last value. The first bad argument ends the walk with a
 * one-line error, and a help request ends it early too. Rules that involve two options wait until
 * the walk is done. Scene names are only stored during parsing; a separate check compares one with
 * the list of known scenes, and the same list feeds both that check's message and the help text.
 */
#include "engine/platform/CommandLine.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {
// from_chars skips no spaces and accepts no leading "+", and it reports empty or out-of-range text
// through `ec`. Comparing `ptr` with `end` rejects trailing characters: "12x" stops at the "x" and
// fails, although `out` already holds 12 by then.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first "x", so "720x1280" gives 720 and 1280, while "1x2x3" fails because "2x3" is
// not a whole number. The range is tested after both numbers are stored, so `w` and `h` may have
// changed even when this returns false.
bool ParseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 64 &&
           h >= 64 && w <= 16384 && h <= 16384;
}
}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args, AppOptions& options,
                             std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Captures `i` by reference: taking a value advances the loop's own index, so the value is
        // not read again as an option. The next argument is taken as it stands, even if it begins
        // with "--".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value (see --help)";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Returns before later arguments or the combination checks below are looked at, so help
        // wins over any mistake that follows it.
        if (a == "--help" || a == "-h") {
            return ParseResult::Help;
        } else if (a == "--headless") {
            options.headless = true;
        } else if (a == "--fullscreen") {
            options.fullscreen = true;
        } else if (a == "--gles") {
            options.gles = true;
        } else if (a == "--stats") {
            options.stats = true;
        } else if (a == "--frames") {
            if (!value(v)) {
                return ParseResult::Error;
            }
            // 0 is the record's own mark for running until quit, so it is refused as an explicit
            // count.
            if (!ParseNumber(v, options.frames) || options.frames < 1) {
                error = "--frames wants a whole number of frames above 0, not '" + v + "'";
                return ParseResult::Error;
            }
        } else if (a == "--size") {
            if (!value(v)) {
                return ParseResult::Error;
            }
            if (!ParseSize(v, options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT in pixels (64-16384), e.g. 720x1280, not '" + v +
                        "'";
                return ParseResult::Error;
            }
        } else if (a == "--screenshot") {
            if (!value(options.screenshot)) {
                return ParseResult::Error;
            }
        } else if (a == "--seed") {
            if (!value(v)) {
                return ParseResult::Error;
            }
            // An unsigned type makes from_chars refuse a minus sign. The optional is filled only
            // on success, which keeps a given seed of 0 distinct from no seed.
            uint64_t seed = 0;
            if (!ParseNumber(v, seed)) {
                error = "--seed wants a non-negative whole number, not '" + v + "'";
                return ParseResult::Error;
            }
            options.seed = seed;
        } else if (a == "--scene") {
            if (!value(options.scene)) {
                return ParseResult::Error;
            }
        } else if (a == "--autoplay") {
            options.autoplay = true;
        } else if (a == "--level" || a == "--levels") {
            if (!value(v)) {
                return ParseResult::Error;
            }
            // Both options share one rule and differ only in the field they fill; `a` puts the
            // right name in the error.
            int32_t& out = a == "--level" ? options.level : options.levels;
            if (!ParseNumber(v, out) || out < 1) {
                error = a + " wants a whole number above 0, not '" + v + "'";
                return ParseResult::Error;
            }
        } else if (a == "--report") {
            if (!value(options.report)) {
                return ParseResult::Error;
            }
        } else if (a == "--bot") {
            if (!value(options.bot)) {
                return ParseResult::Error;
            }
        } else if (a == "--list-notifications") {
            options.listNotifications = true;
        } else if (a == "--player-name") {
            if (!value(options.playerName)) {
                return ParseResult::Error;
            }
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return ParseResult::Error;
        }
    }
    // Checked after the loop so that --autoplay may stand before or after the options that depend
    // on it. Fields are compared with their defaults, so "--levels 1" passes without --autoplay.
    if (!options.autoplay &&
        (!options.report.empty() || options.levels != 1 || !options.bot.empty())) {
        // Names one option even if several were given: the bot first, then the report. With both
        // of those empty, only the level count can have brought us here.
        error = std::string(!options.bot.empty()     ? "--bot"
                            : options.report.empty() ? "--levels"
                                                     : "--report") +
                " is for the bot; add --autoplay";
        return ParseResult::Error;
    }
    if (!options.autoplay && !options.playerName.empty()) {
        error = "--player-name is for the bot; add --autoplay";
        return ParseResult::Error;
    }
    if (!options.screenshot.empty() && options.headless) {
        error = "--screenshot needs a window; it cannot be combined with --headless";
        return ParseResult::Error;
    }
    return ParseResult::Run;
}

namespace {

// "A, B or C", the first marked as the default.
std::string SceneList(const std::vector<std::string>& scenes) {
    std::string list;
    for (size_t i = 0; i < scenes.size(); ++i) {
        // Three scenes give "A (the default), B or C", two give "A (the default) or B". Testing
        // for the first entry before the last keeps a single name free of any separator.
        list += i == 0 ? "" : (i + 1 == scenes.size() ? " or " : ", ");
        list += scenes[i] + (i == 0 ? " (the default)" : "");
    }
    return list;
}

}  // namespace

std::string UnknownSceneError(const std::string& scene, const std::vector<std::string>& scenes) {
    // An empty name means no scene was asked for and is no error. Other names must match exactly,
    // including case.
    if (scene.empty() || std::find(scenes.begin(), scenes.end(), scene) != scenes.end()) {
        return "";
    }
    return "unknown scene '" + scene + "'; --scene takes " + SceneList(scenes);
}

// The defaults quoted in this text are typed by hand, so they must be kept in step with the
// initial values in AppOptions.
std::string CommandLineHelp(const std::string& program, const std::vector<std::string>& scenes) {
    return "usage: " + program +
           " [options]\n"
           "  --headless         run without window, GL or sound at a fixed 1/60 s per frame\n"
           "  --frames N         stop after N frames\n"
           "  --size WxH         window size in pixels (default 720x1280)\n"
           "  --fullscreen       fill the screen\n"
           "  --gles             draw through OpenGL ES 3.0, as a phone and the browser do\n"
           "  --stats            show frame times (update, physics, draw)\n"
           "  --screenshot FILE  write the last drawn frame to FILE as PNG (use with --frames)\n"
           "  --seed N           fix the random seed so a run can be replayed\n"
           "  --scene NAME       start in the named scene: " +
           SceneList(scenes) +
           "\n"
           "  --autoplay         the bot plays the level through the pointer, then the game ends\n"
           "  --level N          play level N as a testing level (the saved level stays as it is)\n"
           "  --levels N         with --autoplay: play N levels in a row (default 1)\n"
           "  --report FILE      with --autoplay: write what happened to FILE as JSON\n"
           "  --bot NAME         with --autoplay: play as expert (default), casual or novice\n"
           "  --list-notifications  print the scheduled reminders, one JSON object a line\n"
           "  --player-name NAME with --autoplay: after the first completed level, choose NAME\n"
           "                     on the leaderboard screen and wait for the list\n"
           "  --help             show this text\n";
}

}  // namespace engine
