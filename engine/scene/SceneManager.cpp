/*
 * Maps scene names to builder functions and splits a load in two: the request stores a name and a
 * shared handle, and ApplyPendingLoad later clears the scene, runs the builder and marks the
 * handle done. One static State holds it all without locking, and an empty pending name means that
 * no load waits.
 */
#include "engine/scene/SceneManager.h"

#include <map>

#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
struct State {
    std::map<std::string, SceneManager::Builder> builders;
    std::string pending;
    std::shared_ptr<SceneLoad> pendingHandle;
    std::string active;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) {
    S().builders[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return S().builders.count(name) > 0;
}

void SceneManager::LoadScene(const std::string& name) {
    LoadSceneAsync(name);
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    auto handle = std::make_shared<SceneLoad>();
    if (!IsRegistered(name)) {
        Log::Error("cannot load scene '" + name + "': no scene of that name is registered");
        handle->failed_ = true;
        handle->done_ = true;
        return handle;
    }
    // There is one slot, so the latest request before the next apply wins.
    S().pending = name;
    S().pendingHandle = handle;
    return handle;
}

const std::string& SceneManager::ActiveSceneName() {
    return S().active;
}

void SceneManager::ApplyPendingLoad(Scene& scene) {
    if (S().pending.empty()) {
        return;
    }
    // The request is taken out before the builder runs, so a load requested by the builder itself
    // stays pending for the next call.
    const std::string name = std::move(S().pending);
    S().pending.clear();
    std::shared_ptr<SceneLoad> handle = std::move(S().pendingHandle);
    scene.Clear(true);
    scene.SetName(name);
    S().active = name;
    {
        // The inner block ends the build scope, and with it the held-back Awake and OnEnable
        // calls, before the handle reports done.
        Scene::BuildScope scope(scene);
        S().builders[name](scene);
    }
    if (handle) {
        handle->done_ = true;
    }
}

void SceneManager::Reset() {
    S().builders.clear();
    S().pending.clear();
    S().pendingHandle.reset();
    S().active.clear();
}

}  // namespace engine
