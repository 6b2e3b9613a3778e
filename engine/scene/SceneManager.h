#pragma once
// Scenes by name. A builder is registered for each name; loading one discards every object not
// kept with DontDestroyOnLoad and runs the builder. A load is applied at the start of the next
// frame; a background load hands back a handle whose IsDone() the caller polls.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Scene;

class SceneLoad {
public:
    bool IsDone() const { return done_; }
    /// True when the name was unknown and nothing was loaded.
    bool Failed() const { return failed_; }
    float Progress() const { return done_ ? 1.0f : 0.0f; }

private:
    friend class SceneManager;
    bool done_ = false;
    bool failed_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    /// Registers (or replaces) the builder of a scene.
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);

    /// Replaces the current scene at the start of the next frame. Unknown names log an error.
    static void LoadScene(const std::string& name);
    /// The same, with a handle to poll; the handle is done once the new scene is built.
    static std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);

    /// Name of the scene built last ("" before any).
    static const std::string& ActiveSceneName();
    /// Builds the requested scene now if one is pending; called by the App loop.
    static void ApplyPendingLoad(Scene& scene);
    /// Drops pending loads and the registry (tests).
    static void Reset();
};

}  // namespace engine
