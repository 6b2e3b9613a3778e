#include "engine/physics/Rigidbody.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"

namespace engine {

using namespace physics_internal;

Rigidbody::Rigidbody() {
    // The body exists for the component's whole life so that mass and mode can be set before
    // it is enabled; it joins Bullet only while it has a shape collider.
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, nullptr);
    body_ = std::make_unique<btRigidBody>(info);
}

// Out of line: btRigidBody is complete only here. OnDisable has always taken the body out of
// its world before the scene frees it.
Rigidbody::~Rigidbody() = default;

void Rigidbody::SetMass(float mass) {
    if (!(mass > 0.0f)) {
        Log::Error("rigid body of '" + Object().Name() + "' was given mass " +
                   std::to_string(mass) + "; a mass must be above 0, kept " +
                   std::to_string(mass_));
        return;
    }
    mass_ = mass;
    if (Simulated()) {
        btVector3 inertia(0, 0, 0);
        body_->getCollisionShape()->calculateLocalInertia(mass_, inertia);
        body_->setMassProps(mass_, inertia);
        body_->updateInertiaTensor();
        body_->activate(true);
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic_ == kinematic) {
        return;
    }
    kinematic_ = kinematic;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->clearForces();
    if (shapeCollider_) {
        // Bullet files bodies by mode when they are added, so the switch is a remove and re-add.
        btDiscreteDynamicsWorld& world = world_->impl_->world;
        world.removeRigidBody(body_.get());
        ApplyMotionType();
        SyncToTransform();
        body_->setInterpolationWorldTransform(body_->getWorldTransform());
        AddToWorld();
    }
}

void Rigidbody::SetDebris(bool debris) {
    if (debris_ == debris) {
        return;
    }
    debris_ = debris;
    if (shapeCollider_) {
        world_->impl_->world.removeRigidBody(body_.get());
        AddToWorld();
    }
}

void Rigidbody::AddToWorld() {
    btDiscreteDynamicsWorld& world = world_->impl_->world;
    if (debris_ && !kinematic_) {
        world.addRigidBody(body_.get(), kDebrisGroup, kDebrisMask);
    } else {
        world.addRigidBody(body_.get());
    }
}

glm::vec3 Rigidbody::Velocity() const {
    return kinematic_ ? glm::vec3(0.0f) : ToGlm(body_->getLinearVelocity());
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    body_->setLinearVelocity(ToBt(velocity));
    body_->activate(true);
}

glm::vec3 Rigidbody::AngularVelocity() const {
    return kinematic_ ? glm::vec3(0.0f) : ToGlm(body_->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    body_->setAngularVelocity(ToBt(angularVelocity));
    body_->activate(true);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!Simulated()) {
        return;
    }
    // A sleeping body would keep the push for later; it must move now.
    body_->activate(true);
    if (mode == ForceMode::Impulse) {
        body_->applyCentralImpulse(ToBt(force));
    } else {
        // Bullet clears the accumulated force after each step, so this acts for one step.
        body_->applyCentralForce(ToBt(force));
    }
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                                   ForceMode mode) {
    if (!Simulated()) {
        return;
    }
    body_->activate(true);
    const btVector3 arm = ToBt(position) - body_->getCenterOfMassPosition();
    if (mode == ForceMode::Impulse) {
        body_->applyImpulse(ToBt(force), arm);
    } else {
        body_->applyForce(ToBt(force), arm);
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!Simulated()) {
        return;
    }
    body_->activate(true);
    if (mode == ForceMode::Impulse) {
        body_->applyTorqueImpulse(ToBt(torque));
    } else {
        body_->applyTorque(ToBt(torque));
    }
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& centre, float radius,
                                  float upwardsModifier, ForceMode mode) {
    if (!Simulated() || !(radius > 0.0f)) {
        return;
    }
    const glm::vec3 mass = ToGlm(body_->getCenterOfMassPosition());
    const float distance = glm::length(mass - centre);
    if (distance >= radius) {
        return;
    }
    // Lowering the centre for the direction only tilts the push upwards; the fall-off still
    // uses the true distance.
    glm::vec3 direction = mass - (centre - glm::vec3(0.0f, upwardsModifier, 0.0f));
    const float length = glm::length(direction);
    direction = length > 1e-6f ? direction / length : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(direction * (force * (1.0f - distance / radius)), mode);
}

bool Rigidbody::IsSleeping() const {
    return Simulated() && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::OnEnable() {
    world_ = &PhysicsWorld::Instance();
    registered_ = true;
    Object().AddTransformListener(this);
    world_->impl_->bodies.push_back(this);
    Rebind();
}

void Rigidbody::OnDisable() {
    registered_ = false;
    Rebind();
    Object().RemoveTransformListener(this);
    world_->Forget(*this);
    world_ = nullptr;
    // A pooled object comes back at rest.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->clearForces();
}

void Rigidbody::OnTransformChanged() {
    if (!writingBack_) {
        world_->MarkMoved(*this);
    }
}

void Rigidbody::Rebind() {
    Collider* wanted = nullptr;
    if (registered_) {
        for (const auto& component : Object().Components()) {
            auto* collider = dynamic_cast<Collider*>(component.get());
            if (collider && collider->EligibleAsBodyShape()) {
                wanted = collider;
                break;
            }
        }
    }
    if (wanted == shapeCollider_) {
        return;
    }
    if (Collider* old = shapeCollider_) {
        Unbind();
        if (old->registered_ && old->shape_) {
            old->AttachStanding();
        }
    }
    if (wanted) {
        wanted->DetachStanding();
        Bind(*wanted);
    }
}

void Rigidbody::Unbind() {
    if (!shapeCollider_) {
        return;
    }
    world_->impl_->world.removeRigidBody(body_.get());
    shapeCollider_->body_ = nullptr;
    shapeCollider_ = nullptr;
    body_->setUserPointer(nullptr);
    body_->setCollisionShape(nullptr);
}

void Rigidbody::Bind(Collider& collider) {
    shapeCollider_ = &collider;
    collider.body_ = this;
    body_->setCollisionShape(collider.shape_.get());
    body_->setUserPointer(&collider);
    ApplyMotionType();
    SyncToTransform();
    body_->setInterpolationWorldTransform(body_->getWorldTransform());
    AddToWorld();
}

void Rigidbody::ApplyMotionType() {
    int flags = body_->getCollisionFlags();
    if (kinematic_) {
        body_->setMassProps(0, btVector3(0, 0, 0));
        // setMassProps(0) marks the body static; Bullet would then never work out the
        // velocity a kinematic body gets from its moves.
        flags =
            (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        body_->setCollisionFlags(flags);
    } else {
        btVector3 inertia(0, 0, 0);
        body_->getCollisionShape()->calculateLocalInertia(mass_, inertia);
        body_->setMassProps(mass_, inertia);
        body_->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    body_->forceActivationState(ACTIVE_TAG);
    body_->setDeactivationTime(0);
    body_->updateInertiaTensor();
}

void Rigidbody::SyncToTransform() {
    if (!shapeCollider_) {
        return;
    }
    const btTransform pose = ShapePose(GetTransform(), shapeCollider_->scaledCentre_);
    body_->setWorldTransform(pose);
    if (!kinematic_) {
        // A teleport: no sweep from the old place.
        body_->setInterpolationWorldTransform(pose);
    }
    // Bullet lets a kinematic body that has not moved for a while sleep, like a dynamic one,
    // so a wall's standing bricks cost nothing per step; a move wakes it, and while it moves
    // Bullet works out the velocity it pushes dynamic bodies with.
    body_->activate(true);
    if (body_->getBroadphaseHandle()) {
        world_->impl_->world.updateSingleAabb(body_.get());
    }
}

void Rigidbody::WriteBack() {
    if (!Simulated() || !body_->isActive()) {
        return;
    }
    const btTransform& pose = body_->getWorldTransform();
    const glm::quat rotation = ToGlm(pose.getRotation());
    Transform& t = GetTransform();
    writingBack_ = true;
    t.SetPosition(ToGlm(pose.getOrigin()) - rotation * shapeCollider_->scaledCentre_);
    t.SetRotation(rotation);
    writingBack_ = false;
}

}  // namespace engine
