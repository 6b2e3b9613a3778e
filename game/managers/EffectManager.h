#pragma once
// The level's short visual effects, played at a place in the world. This declaration is what
// the platform run calls; the effects themselves come with the effect pools, and until then no
// effect manager is registered and nothing is shown.

#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Orvanta {

class EffectManager : public engine::Component {
public:
    /// The registered effect manager, or nullptr.
    static EffectManager* Instance() { return nullptr; }

    /// The landing square under the character, attached to the tile it landed on.
    void CreateSquarefadeEffect(const glm::vec3& /*pos*/, engine::Transform* /*parent*/) {}
    /// The character's explosion, its debris shaped like `mesh`.
    void CreatePlayerObjectExplodeEffect(const glm::vec3& /*pos*/,
                                         const engine::MeshRef& /*mesh*/) {}
};

}  // namespace Orvanta
