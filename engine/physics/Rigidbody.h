#pragma once
// Makes its object a physical body. Kinematic: the body follows the object's transform and
// pushes dynamic bodies out of the way. Dynamic: Bullet moves the body under gravity, contacts
// and forces, and the transform follows after each step; writing the transform teleports it.
// The body's shape is the first enabled, non-trigger collider on its own object; without one
// the body is not simulated and ignores forces.

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode : int32_t {
    Force,    // newtons, acting over the next physics step (an impulse of force × 0.02 s)
    Impulse,  // newton-seconds, changing the velocity at once
};

// Listens to its object publicly for the same reason as Collider.
class Rigidbody : public Component, public SceneObject::TransformListener {
public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    /// Sets the mass in kilograms (default 1); a mass that is not above 0 is refused and logged.
    void SetMass(float mass);
    bool IsKinematic() const { return kinematic_; }
    /// Switches between following the transform (true) and being moved by physics (false).
    /// Either way the body starts from rest.
    void SetKinematic(bool kinematic);

    bool IsDebris() const { return debris_; }
    /// A piece of debris, while dynamic, collides with everything but other debris: the pieces
    /// of a burst fly apart as the blast throws them, without the contacts between themselves
    /// that cost most of a burst's physics and that nobody sees among pieces flying apart.
    void SetDebris(bool debris);

    /// World velocity in units per second (zero while kinematic: the transform moves it).
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    /// World angular velocity in radians per second (zero while kinematic).
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& angularVelocity);

    /// Pushes the centre of mass (ignored by kinematic and unsimulated bodies, as every force is).
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Pushes at a world point, which also turns the body.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                            ForceMode mode = ForceMode::Force);
    /// World torque (Force, N·m) or angular impulse (Impulse, N·m·s).
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    /// A blast at `centre`: along the direction from `centre` lowered by `upwardsModifier` to
    /// the body's centre of mass, with `force` falling linearly from full at the centre to 0
    /// at `radius`, the distance measured from `centre` to the centre of mass.
    void AddExplosionForce(float force, const glm::vec3& centre, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    /// Bullet put the body to rest (forces and velocity changes wake it).
    bool IsSleeping() const;

private:
    friend class Collider;
    friend class PhysicsWorld;

    void OnEnable() final;
    void OnDisable() final;
    void OnTransformChanged() override;

    /// Makes the body's shape the first eligible collider of its object (or none).
    void Rebind();
    /// Takes the body out of Bullet and releases its shape collider.
    void Unbind();
    void Bind(Collider& collider);
    /// Adds the body to Bullet in the collision group its mode and kind call for.
    void AddToWorld();
    /// Mass, inertia and flags for the current mode; the body must be out of the world.
    void ApplyMotionType();
    /// Puts the body where the transform is (dynamic bodies keep their velocity).
    void SyncToTransform();
    /// Copies a dynamic body's pose to the transform after a step.
    void WriteBack();
    bool Simulated() const { return shapeCollider_ != nullptr && !kinematic_; }

    std::unique_ptr<btRigidBody> body_;
    PhysicsWorld* world_ = nullptr;
    Collider* shapeCollider_ = nullptr;
    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool debris_ = false;
    bool registered_ = false;  // between OnEnable and OnDisable
    bool moved_ = false;
    bool writingBack_ = false;
};

}  // namespace engine
