#pragma once
// The loading scene's controller: shows the loading view, runs its bar up in 48 small steps,
// then loads the scene that the last scene change asked for in the background and lets it take
// over once it is built.

#include <string>

#include "engine/scene/Component.h"

namespace Orvanta {

class LoadingManager : public engine::Component {
public:
    /// Where the loading scene goes when no target was ever set (the game's front door).
    static constexpr const char* kFallbackScene = "Home";

    /// Sets the scene the next visit of the loading scene loads; kept across scene changes.
    static void SetTargetScene(const std::string& sceneName) { targetScene = sceneName; }
    /// The scene set last; "" until the first scene change.
    static const std::string& TargetScene() { return targetScene; }

    void Start() override;

private:
    engine::Routine CRLoading();

    static inline std::string targetScene;
};

}  // namespace Orvanta
