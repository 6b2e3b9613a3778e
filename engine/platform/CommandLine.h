#pragma once
// The game's command line: parsed into one plain record so main() stays a few lines and
// tests can check every option and error.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
    bool headless = false;
    int64_t frames = 0;  // 0 = run until quit
    int width = 720;
    int height = 1280;
    bool fullscreen = false;
    bool gles = false;  // an OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core
    bool stats = false;
    std::string screenshot;  // write the last drawn frame here
    std::optional<uint64_t> seed;
    std::string scene;       // first scene; empty = the game's default
    bool autoplay = false;   // the bot plays, through the pointer
    int32_t level = 0;       // play this level as the testing level; 0 = the saved one
    int32_t levels = 1;      // levels the bot plays in a row
    std::string report;      // where the bot writes its report (JSON)
    std::string bot;         // the bot's player profile; empty = the game's default
    std::string playerName;  // the bot picks this leaderboard name; empty = it leaves the board

    // Print the scheduled notifications and exit.
    bool listNotifications = false;
};

enum class ParseResult { Run, Help, Error };

/// Parses argv[1..]; on Error, `error` holds one line naming the bad argument.
ParseResult ParseCommandLine(const std::vector<std::string>& args, AppOptions& options,
                             std::string& error);

/// The --help text; `scenes` are the names `--scene` accepts, the default first.
std::string CommandLineHelp(const std::string& program, const std::vector<std::string>& scenes);

/// Empty when `scene` is one of `scenes`, else one line that names the known ones.
std::string UnknownSceneError(const std::string& scene, const std::vector<std::string>& scenes);

}  // namespace engine
