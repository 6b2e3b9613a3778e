// Orvanta: parses the command line, picks the backend and starts the first scene.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/app/SdlBackend.h"
#include "engine/app/StatsOverlay.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "game/bot/Autoplay.h"
#include "game/bot/BotProfile.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/IngameScene.h"
#include "game/scenes/PersistentObjects.h"
#include "game/sound/GameSounds.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    engine::AppOptions options;
    std::string error;
    switch (engine::ParseCommandLine(args, options, error)) {
        case engine::ParseResult::Help:
            std::fputs(engine::CommandLineHelp("orvanta", Orvanta::GameSceneNames()).c_str(),
                       stdout);
            return 0;
        case engine::ParseResult::Error:
            std::fprintf(stderr, "orvanta: %s\n", error.c_str());
            return 2;
        case engine::ParseResult::Run:
            break;
    }
    if (error = engine::UnknownSceneError(options.scene, Orvanta::GameSceneNames());
        !error.empty()) {
        std::fprintf(stderr, "orvanta: %s\n", error.c_str());
        return 2;
    }

    if (options.listNotifications) {
        // For a tester and the tests: what the game left scheduled when it last went away.
        for (const engine::ScheduledNotification& n : engine::LocalNotifications::Scheduled()) {
            nlohmann::ordered_json line;
            line["channel"] = n.channel;
            line["title"] = n.title;
            line["text"] = n.text;
            line["fireTime"] = engine::LocalNotifications::FireTimeText(n.fireTime);
            std::puts(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        }
        return 0;
    }
    // A report over the store (or anything else the data folder keeps) would destroy the
    // progress it reports on.
    if (!options.report.empty() && engine::Paths::IsDataFile(options.report)) {
        std::fprintf(stderr,
                     "orvanta: --report %s would write over the data folder's files in %s\n",
                     options.report.c_str(), engine::Paths::DataDir().c_str());
        return 2;
    }
    // Two copies on one data folder would overwrite each other's progress.
    if (!engine::DataFolderLock::Acquire(engine::Paths::DataDir(), error)) {
        std::fprintf(stderr, "orvanta: %s\n", error.c_str());
        return 1;
    }
    // A broken deployment file stops the start like broken designer data; its one line was
    // logged as it was read.
    if (!engine::Settings::Instance().Problem().empty()) {
        return 1;
    }
    if (options.seed) {
        engine::Random::Seed(*options.seed);
    }
    // The effects and the cached music, made while the window and GL come up.
    Orvanta::GameSounds::PrepareInBackground(!options.headless);
    engine::App::InstallSignalHandlers();
    std::unique_ptr<engine::Backend> backend;
    if (options.headless) {
        backend = std::make_unique<engine::HeadlessBackend>();
    } else {
        engine::WindowOptions window;
        window.width = options.width;
        window.height = options.height;
        window.fullscreen = options.fullscreen;
        window.gles = options.gles;
        // The bot plays in whole 60ths of a second, so its seeded runs replay exactly, in a
        // window and in the browser as headless.
        window.fixedFrameSeconds = options.autoplay ? 1.0 / 60.0 : 0.0;
        auto sdl = engine::SdlBackend::Create(window, error);
        if (!sdl) {
            std::fprintf(stderr, "orvanta: %s\n", error.c_str());
            return 1;
        }
        backend = std::move(sdl);
    }
    engine::App app(std::move(backend));
    if (options.stats) {
        app.AddSystem(std::make_unique<engine::StatsOverlay>(app));
    }
    Orvanta::RegisterGameScenes();
    const std::string& frontDoor = Orvanta::GameSceneNames().front();
    const std::string first = options.scene.empty() ? frontDoor : options.scene;
    // The home scene makes the first saved record; a game started in another scene makes it the
    // same way, so a fresh data folder plays like a first start.
    if (first != frontDoor) {
        if (const std::string error = Orvanta::CreatePlayerRecordIfMissing(); !error.empty()) {
            std::fprintf(stderr, "orvanta: %s\n", error.c_str());
            return 1;
        }
    }
    const Orvanta::BotProfile* profile =
        options.bot.empty() ? &Orvanta::DefaultBotProfile() : Orvanta::FindBotProfile(options.bot);
    if (!profile) {
        std::string names;
        for (const Orvanta::BotProfile& known : Orvanta::BotProfiles()) {
            names += (names.empty() ? "" : ", ") + std::string(known.name);
        }
        std::fprintf(stderr, "orvanta: --bot wants one of %s, not '%s'\n", names.c_str(),
                     options.bot.c_str());
        return 2;
    }
    Orvanta::SetTestingLevelOverride(options.level);
    Orvanta::Autoplay* autoplay = nullptr;
    if (options.autoplay) {
        engine::Scene& scene = app.GetScene();
        engine::Scene::BuildScope build(scene);
        engine::SceneObject& bot = scene.CreateObject("Autoplay");
        scene.DontDestroyOnLoad(bot);
        autoplay = &bot.AddComponent<Orvanta::Autoplay>();
        autoplay->levels = options.levels;
        autoplay->firstLevel = options.level;
        autoplay->reportPath = options.report;
        autoplay->profile = profile;
        autoplay->playerName = options.playerName;
    }
    engine::SceneManager::LoadScene(first);
    if (options.screenshot.empty()) {
        const int code = app.Run(options.frames);
        // The loop stopped before the bot was done (--frames, a signal): report what was
        // played. A game that failed to start has nothing to report.
        if (autoplay && !autoplay->Finished() && code == 0 && !autoplay->WriteReport()) {
            return 1;
        }
        return code;
    }
    // The shot is of a last extra frame, read after drawing and before it is shown (once
    // swapped, the back buffer's pixels are undefined). Run(0) would mean "no limit".
    int code = 0;
    if (options.frames != 1) {
        code = app.Run(options.frames > 0 ? options.frames - 1 : 0);
    }
    bool written = false;
    engine::ScreenCapture::RequestPng(options.screenshot, [&written](bool ok) { written = ok; });
    app.Tick();
    engine::ScreenCapture::FinishWrites();
    return written ? code : 1;
}
