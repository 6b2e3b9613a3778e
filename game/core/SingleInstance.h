#pragma once
// The registration of the components reached through a static Instance(). Every scene builder
// makes its own copies, so each kind decides which copy stays: a level's pieces let the newest
// one take over, the long-lived services keep the first one for the whole run.

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace Orvanta {

/// Makes `self` the instance in `slot`; the object of an older instance is destroyed at once,
/// so two never run side by side.
template <typename T>
void TakeOverInstance(T*& slot, T& self) {
    if (slot && slot != &self) {
        engine::SceneObject& other = slot->Object();
        other.GetScene().DestroyImmediate(other);
    }
    slot = &self;
}

/// Keeps the first instance in `slot` for the whole run, its object surviving scene loads. A
/// later copy destroys its own object at once, before anything of it starts, and is told so by
/// false.
template <typename T>
bool KeepFirstInstance(T*& slot, T& self) {
    engine::Scene& scene = self.Object().GetScene();
    if (slot) {
        scene.DestroyImmediate(self.Object());
        return false;
    }
    slot = &self;
    scene.DontDestroyOnLoad(self.Object());
    return true;
}

/// Clears `slot` when it still names `self` (a newer instance may have taken it over).
template <typename T>
void ReleaseInstance(T*& slot, const T& self) {
    if (slot == &self) {
        slot = nullptr;
    }
}

}  // namespace Orvanta
