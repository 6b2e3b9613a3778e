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

struct SceneEntry {
    const char* name;
    std::string (*build)(engine::Scene&);
};

// The front door first: it makes the first saved record.
constexpr SceneEntry kScenes[] = {
    {"Home", BuildHomeScene},
    {"Loading", BuildLoadingScene},
    {"Ingame", BuildIngameScene},
    {"Character", BuildCharacterScene},
};

}  // namespace

void RegisterGameScenes() {
    for (const SceneEntry& entry : kScenes) {
        engine::SceneManager::Register(
            entry.name, [build = entry.build](engine::Scene& scene) { BuildOrQuit(build(scene)); });
    }
}

const std::vector<std::string>& GameSceneNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const SceneEntry& entry : kScenes) {
            list.emplace_back(entry.name);
        }
        return list;
    }();
    return names;
}

}  // namespace Orvanta
