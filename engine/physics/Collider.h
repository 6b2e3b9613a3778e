#pragma once
// Base of the collision shapes on scene objects. A collider is in the physics world only while
// it is enabled and its object is active in the hierarchy; it uses its object's layer and
// follows its object's transform. The first solid collider on an object that has a Rigidbody
// is that body's shape; every other collider stands on its own.

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Listens to its object publicly, so the object makes the listener slot when the collider is
// added rather than when a pooled piece is first switched on mid-level.
class Collider : public Component, public SceneObject::TransformListener {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    /// A trigger is found by queries but never stops or pushes a body.
    void SetIsTrigger(bool trigger);

protected:
    Collider();
    /// Derived colliders call this after a change of their shape's parameters.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    /// The Bullet shape for the object's absolute lossy scale (nullptr: nothing to collide).
    virtual std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const = 0;
    /// The shape's centre in the object's unscaled local space.
    virtual glm::vec3 LocalCentre() const { return glm::vec3(0.0f); }

    void OnEnable() final;
    void OnDisable() final;
    void OnTransformChanged() override;

    /// Takes the collider out of Bullet and puts it back (rebuilding the shape when asked or
    /// when the scale changed): as its body's shape, standing alone, or not at all.
    void Reattach(bool rebuildShape);
    void AttachStanding();
    void DetachStanding();
    /// Moves the standing object to the transform, or rebuilds after a scale change.
    void SyncToTransform();
    bool EligibleAsBodyShape() const { return registered_ && shape_ && !isTrigger_; }
    Rigidbody* BodyOnObject() const;

    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> standing_;  // reused across enable/disable
    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;   // the body this collider shapes, if any
    glm::vec3 lossyScale_{1.0f};  // the lossy scale the shape and centre were built for
    glm::vec3 scaledCentre_{0.0f};
    uint64_t serial_;  // creation order, so query results do not depend on Bullet's trees
    bool isTrigger_ = false;
    bool registered_ = false;  // between OnEnable and OnDisable
    bool standingInWorld_ = false;
    bool moved_ = false;
};

}  // namespace engine
