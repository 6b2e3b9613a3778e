#pragma once
// What the level's pools share: a pooled piece is free exactly while its own object is
// inactive, and a new piece is made inactive so it is first enabled where its caller
// activates it.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

namespace Orvanta {

/// Whether the piece is free: inactive by its own flag, whatever its parents are.
template <typename T>
bool IsFree(const T* piece) {
    return !piece->Object().ActiveSelf();
}

/// The first free piece of `list` in creation order, or nullptr.
template <typename T>
T* FirstFree(const std::vector<T*>& list) {
    for (T* piece : list) {
        if (IsFree(piece)) {
            return piece;
        }
    }
    return nullptr;
}

/// Copies `pieceTemplate` at `pos` and `rot`, inactive, and returns the T on its root. The copy
/// is made inactive inside one build, so it is first enabled where its caller activates it,
/// already placed; it is woken at once, so its own set-up is done before it is used in play.
/// Without a T on the root the copy is destroyed again and nullptr returned.
template <typename T>
T* MakeInactivePiece(engine::Scene& scene, const engine::TemplateRef& pieceTemplate,
                     const glm::vec3& pos, const glm::quat& rot) {
    engine::SceneObject* made = nullptr;
    {
        engine::Scene::BuildScope build(scene);
        made = &scene.Instantiate(pieceTemplate, pos, rot);
        made->SetActive(false);
    }
    scene.Wake(*made);
    T* piece = made->GetComponent<T>();
    if (!piece) {
        scene.Destroy(*made);
    }
    return piece;
}

}  // namespace Orvanta
