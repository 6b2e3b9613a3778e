/*
 * Ties each scene name to a lambda that runs that scene's builder and passes the resulting error
 * text to BuildOrQuit, so a failed build is logged and asks the app to quit with code 1.
 */
#include "game/scenes/GameScenes.h"

#include <string>

#include "engine/app/App.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/scenes/IngameScene.h"
#include "game/scenes/MenuScenes.h"

namespace Orvanta {

namespace {

// Bad designer data stops the game with its one message rather than a half-built scene.
void BuildOrQuit(const std::string& error) {
    if (error.empty()) {
        return;
    }
    engine::Log::Error(error);
    // Without a current App the error is only logged and the function returns as it does on
    // success.
    if (engine::App* app = engine::App::Current()) {
        app->Quit(1);
    }
}

}  // namespace

void RegisterGameScenes() {
    engine::SceneManager::Register(
        "Home", [](engine::Scene& scene) { BuildOrQuit(BuildHomeScene(scene)); });
    engine::SceneManager::Register(
        "Loading", [](engine::Scene& scene) { BuildOrQuit(BuildLoadingScene(scene)); });
    engine::SceneManager::Register(
        "Ingame", [](engine::Scene& scene) { BuildOrQuit(BuildIngameScene(scene)); });
    engine::SceneManager::Register(
        "Character", [](engine::Scene& scene) { BuildOrQuit(BuildCharacterScene(scene)); });
}

}  // namespace Orvanta
