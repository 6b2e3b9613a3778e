#include "game/managers/ServicesManager.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace Orvanta {

void ServicesManager::Awake() {
    engine::Scene& scene = Object().GetScene();
    if (instance) {
        // Destroyed at once, not at the end of the frame, so the copy's services never start
        // and nothing can reach them in between.
        scene.DestroyImmediate(Object());
        return;
    }
    instance = this;
    scene.DontDestroyOnLoad(Object());
}

}  // namespace Orvanta
