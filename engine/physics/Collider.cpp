/*
 * Keeps a collider's Bullet objects in step with its component state. Enabling, disabling, a
 * trigger change or a new shape all funnel into Reattach, which detaches, updates and attaches
 * again, either through a Rigidbody or as a standing object. Transform changes are only queued
 * with the world, whose SyncMoved later calls SyncToTransform.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_internal;

namespace {
uint64_t gNextSerial = 1;
}  // namespace

Collider::Collider() : serial_(gNextSerial++) {
}

// Out of line: the Bullet types are complete only here. OnDisable has always taken the
// collider out of its world before the scene frees it.
Collider::~Collider() = default;

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) {
        return;
    }
    isTrigger_ = trigger;
    // The broadphase group and mask are fixed when the object is added, and a trigger cannot shape
    // a body, so the flag takes effect only by reattaching.
    if (registered_) {
        Reattach(false);
    }
}

void Collider::ShapeChanged() {
    if (registered_) {
        Reattach(true);
    }
}

void Collider::OnEnable() {
    world_ = &PhysicsWorld::Instance();
    registered_ = true;
    Object().AddTransformListener(this);
    Reattach(false);
}

void Collider::OnDisable() {
    // Cleared first so that Reattach only detaches; world_ must last until Forget has dropped any
    // queued move.
    registered_ = false;
    Reattach(false);
    Object().RemoveTransformListener(this);
    world_->Forget(*this);
    world_ = nullptr;
}

void Collider::OnTransformChanged() {
    // A dynamic body copying its pose to the transform moves this collider itself.
    if (body_ && body_->writingBack_) {
        return;
    }
    world_->MarkMoved(*this);
}

Rigidbody* Collider::BodyOnObject() const {
    Rigidbody* body = Object().GetComponent<Rigidbody>();
    return body && body->registered_ ? body : nullptr;
}

void Collider::Reattach(bool rebuildShape) {
    Rigidbody* body = body_;
    if (body) {
        body->Unbind();
    }
    // Both detachments precede the rebuild because Bullet holds raw pointers to the shape that
    // assigning shape_ frees.
    DetachStanding();
    if (registered_) {
        const glm::vec3 lossy = GetTransform().LossyScale();
        // Mirroring keeps the shape but moves its centre: going from scale 2 to -2 on x with a
        // local centre of x = 1 shifts scaledCentre_.x from 2 to -2.
        if (rebuildShape || !shape_ || glm::abs(lossy) != glm::abs(lossyScale_)) {
            shape_ = MakeShape(glm::abs(lossy));
        }
        lossyScale_ = lossy;
        scaledCentre_ = LocalCentre() * lossy;
    }
    if (!body) {
        body = BodyOnObject();
    }
    if (body) {
        body->Rebind();
    }
    // body_ is read afresh, since rebinding decides whether this collider shapes the body.
    if (registered_ && shape_ && !body_) {
        AttachStanding();
    }
}

void Collider::AttachStanding() {
    if (!standing_) {
        standing_ = std::make_unique<btCollisionObject>();
        standing_->setUserPointer(this);
    }
    standing_->setCollisionShape(shape_.get());
    standing_->setWorldTransform(ShapePose(GetTransform(), scaledCentre_));
    standing_->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 (isTrigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Asleep like Bullet's own static bodies: the step then skips its bounds, which SyncMoved
    // keeps current instead.
    standing_->forceActivationState(ISLAND_SLEEPING);
    world_->impl_->world.addCollisionObject(standing_.get(),
                                            isTrigger_ ? kTriggerGroup : kStaticGroup,
                                            isTrigger_ ? kTriggerMask : kStaticMask);
    standingInWorld_ = true;
}

void Collider::DetachStanding() {
    if (standingInWorld_) {
        world_->impl_->world.removeCollisionObject(standing_.get());
        standingInWorld_ = false;
    }
}

void Collider::SyncToTransform() {
    if (GetTransform().LossyScale() != lossyScale_) {
        Reattach(false);
        return;
    }
    if (!standingInWorld_) {
        return;
    }
    standing_->setWorldTransform(ShapePose(GetTransform(), scaledCentre_));
    // Queries find candidates by these bounds, so a stale box would hide the collider at its new
    // place.
    world_->impl_->world.updateSingleAabb(standing_.get());
}

}  // namespace engine
