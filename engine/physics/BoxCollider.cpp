#include "engine/physics/BoxCollider.h"

#include "engine/physics/PhysicsInternal.h"

namespace engine {

using namespace physics_internal;

void BoxCollider::SetCenter(const glm::vec3& center) {
    if (center_ != center) {
        center_ = center;
        ShapeChanged();
    }
}

void BoxCollider::SetSize(const glm::vec3& size) {
    if (size_ != size) {
        size_ = size;
        ShapeChanged();
    }
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const glm::vec3& scale) const {
    auto box = std::make_unique<btBoxShape>(ToBt(glm::abs(size_ * scale) * 0.5f));
    // Bullet rounds a box's edges by its margin; without one, queries meet the exact box, and
    // box-on-box contacts use a dedicated test that needs none.
    box->setMargin(0);
    return box;
}

}  // namespace engine
