// Orvanta: parses the command line, picks the backend and starts the first scene.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/CommandLine.h"
#include "engine/platform/Log.h"
#include "engine/scene/App.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "game/scenes/GameScenes.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    engine::AppOptions options;
    std::string error;
    switch (engine::ParseCommandLine(args, options, error)) {
        case engine::ParseResult::Help:
            std::fputs(engine::CommandLineHelp("orvanta").c_str(), stdout);
            return 0;
        case engine::ParseResult::Error:
            std::fprintf(stderr, "orvanta: %s\n", error.c_str());
            return 2;
        case engine::ParseResult::Run:
            break;
    }

    if (options.seed) {
        engine::Random::Seed(*options.seed);
    }
    engine::App::InstallSignalHandlers();
    engine::App app;
    Orvanta::RegisterGameScenes();
    if (!options.scene.empty()) {
        if (!engine::SceneManager::IsRegistered(options.scene)) {
            std::fprintf(stderr, "orvanta: unknown scene '%s'\n", options.scene.c_str());
            return 2;
        }
        engine::SceneManager::LoadScene(options.scene);
    }
    return app.Run(options.frames);
}
