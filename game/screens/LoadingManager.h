#pragma once
// The loading scene's controller: shows the loading view, runs its bar up in 48 small steps,
// then loads the scene that the last scene change asked for in the background and lets it take
// over once it is built.

#include <string>

#include "engine/scene/Component.h"
#include "game/screens/BaseViewController.h"

namespace Orvanta {

class LoadingManager : public engine::Component {
public:
    /// Where the loading scene goes when no target was ever set (the game's front door).
    static constexpr const char* kFallbackScene = "Home";

    /// The scene the next visit of the loading scene loads: the one the last scene change a
    /// screen started asked for; "" until the first scene change.
    static const std::string& TargetScene() { return BaseViewController::TargetScene(); }

    void Start() override;

private:
    engine::Routine CRLoading();
};

}  // namespace Orvanta
