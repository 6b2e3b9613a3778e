#pragma once
// A box collider: a box of `Size` around `Center` in the object's local space, scaled by the
// object's lossy scale.

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 Center() const { return center_; }
    /// Sets the box centre in local space (default 0).
    void SetCenter(const glm::vec3& center);
    glm::vec3 Size() const { return size_; }
    /// Sets the full edge lengths in local space (default 1, 1, 1).
    void SetSize(const glm::vec3& size);

private:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
    glm::vec3 LocalCentre() const override { return center_; }

    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

}  // namespace engine
