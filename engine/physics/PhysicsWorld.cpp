#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxTests.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ReservedVector.h"

namespace engine {

using namespace physics_internal;

namespace {

// How often the broadphase trees are checked (their depth is a walk over every node), and
// below what size they are left alone.
constexpr int kTidyInterval = 10;
constexpr int kTidyMinLeaves = 64;
// Bullet finishes small subtrees of a top-down rebuild bottom-up, which is cubic in their
// size; its default of 128 made a rebuild of 2000 colliders take 35 ms instead of 1.
constexpr int kTidyBottomUpLeaves = 4;

// The world the running App steps. A world clears it when destroyed, so it never outlives
// its App.
PhysicsWorld* gCurrentWorld = nullptr;

bool OnMask(const btCollisionObject* object, uint32_t mask) {
    const Collider* c = ColliderOf(object);
    return c && (mask & LayerBit(c->Object().Layer())) != 0;
}

const btBoxShape* AsBox(const btCollisionObject* object) {
    const btCollisionShape* shape = object->getCollisionShape();
    return shape->getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(shape)
                                                        : nullptr;
}

// The broadphase candidates of a query: those off the layer mask are dropped, boxes are
// answered here by `testBox(object, halfExtents)` with the exact box test, and anything else
// goes on to Bullet's narrow phase (true).
template <typename TestBox>
bool PassOnCandidate(btBroadphaseProxy* proxy, uint32_t mask, TestBox&& testBox) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!OnMask(object, mask)) {
        return false;
    }
    const btBoxShape* box = AsBox(object);
    if (!box) {
        return true;
    }
    testBox(object, box->getHalfExtentsWithMargin());
    return false;
}

// Anything but a box comes back from Bullet's narrow phase through addSingleResult.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btTransform& pose, const btVector3& half, uint32_t mask,
                    std::vector<Collider*>& found)
        : pose_(pose), half_(half), mask_(mask), found_(found) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PassOnCandidate(
            proxy, mask_, [&](const btCollisionObject* object, const btVector3& half) {
                if (BoxesOverlap(pose_, half_, object->getWorldTransform(), half)) {
                    found_.push_back(ColliderOf(object));
                }
            });
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Closest-point tests also report pairs that are near but apart; only real overlaps
        // (touching included) count.
        if (point.getDistance() > 0) {
            return 0;
        }
        Collider* c = ColliderOf(a->getCollisionObject());
        if (!c) {
            c = ColliderOf(b->getCollisionObject());
        }
        // The points of one pair arrive together, so a repeat is always the last one found.
        if (c && (found_.empty() || found_.back() != c)) {
            found_.push_back(c);
        }
        return 0;
    }

    btTransform pose_;
    btVector3 half_;
    uint32_t mask_;
    std::vector<Collider*>& found_;
};

struct BoxHit {
    btScalar distance = BT_LARGE_FLOAT;
    btVector3 normal{0, 0, 0};
    const btCollisionObject* object = nullptr;
};

// The nearest box hit is kept aside; Bullet's own ray test handles the rest, and the nearer
// of the two wins.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, const btVector3& direction,
                btScalar length, uint32_t mask, BoxHit& nearestBox)
        : ClosestRayResultCallback(from, to),
          direction_(direction),
          length_(length),
          mask_(mask),
          nearestBox_(nearestBox) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PassOnCandidate(
            proxy, mask_, [&](const btCollisionObject* object, const btVector3& half) {
                btScalar distance = 0;
                btVector3 normal;
                if (RayEntersBox(m_rayFromWorld, direction_, length_, object->getWorldTransform(),
                                 half, distance, normal) &&
                    distance < nearestBox_.distance) {
                    nearestBox_ = {distance, normal, object};
                }
            });
    }

    btVector3 direction_;
    btScalar length_;
    uint32_t mask_;
    BoxHit& nearestBox_;
};

}  // namespace

namespace physics_internal {

bool OwnHierarchyFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
        (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
        return false;
    }
    const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
    const Collider* ca = ColliderOf(objectA);
    const Collider* cb = ColliderOf(objectB);
    if (!ca || !cb) {
        return true;
    }
    // A body against a standing collider at or below the body's object in the hierarchy.
    const bool aIsBody = btRigidBody::upcast(objectA) != nullptr;
    const bool bIsBody = btRigidBody::upcast(objectB) != nullptr;
    if (aIsBody && !bIsBody) {
        return !cb->Object().GetTransform().IsChildOf(&ca->Object().GetTransform());
    }
    if (bIsBody && !aIsBody) {
        return !ca->Object().GetTransform().IsChildOf(&cb->Object().GetTransform());
    }
    return true;
}

}  // namespace physics_internal

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    // So that bodies coming up in play allocate nothing.
    impl_->bodies.reserve(kRoomForLivePieces);
    impl_->dirtyBodies.reserve(kRoomForLivePieces);
    impl_->dirtyColliders.reserve(kRoomForLivePieces);
    Impl& w = *impl_;
    w.world.setGravity(btVector3(0, -9.81f, 0));
    // Standing colliders are brought up to date one by one when they move (SyncMoved), so the
    // step does not recompute the bounds of every collider in the level.
    w.world.setForceUpdateAllAabbs(false);
    w.broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&w.filter);
    // Zero margin keeps the query box exactly the size asked for.
    w.queryBox.setMargin(0);
    w.queryObject.setCollisionShape(&w.queryBox);
}

PhysicsWorld::~PhysicsWorld() {
    // The App destroys its scene before its systems, so every collider and body has already
    // left this world.
    if (gCurrentWorld == this) {
        gCurrentWorld = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Instance() {
    if (gCurrentWorld) {
        return *gCurrentWorld;
    }
    static PhysicsWorld fallback;
    return fallback;
}

void PhysicsWorld::SetCurrent(PhysicsWorld* world) {
    gCurrentWorld = world;
}

void PhysicsWorld::FixedStep(float dt) {
    Impl& w = *impl_;
    SyncMoved();
    if (std::none_of(w.bodies.begin(), w.bodies.end(),
                     [](const Rigidbody* body) { return body->Simulated(); })) {
        // Until something is dynamic (most of a level) Bullet's step would only walk every
        // collider, so it is skipped.
        w.idle = true;
    } else {
        if (w.idle) {
            // Bullet derives a kinematic body's velocity from where it was at the last step;
            // after a pause that would be a leap, so kinematic bodies start this step at rest.
            for (Rigidbody* body : w.bodies) {
                if (body->kinematic_) {
                    body->body_->setInterpolationWorldTransform(body->body_->getWorldTransform());
                }
            }
            w.idle = false;
        }
        // A zero substep count makes Bullet take exactly one step of `dt`, no interpolation.
        w.world.stepSimulation(dt, 0);
        for (Rigidbody* body : w.bodies) {
            body->WriteBack();
        }
    }
    if (--w.stepsUntilTidy <= 0) {
        w.stepsUntilTidy = kTidyInterval;
        TidyBroadphase();
    }
}

void PhysicsWorld::TidyBroadphase() {
    // Bullet grows its trees by insertion only. A level is laid out front to back, so the
    // colliders arrive sorted along z and the tree becomes a chain about as deep as the level
    // has rows; a query then walks a good part of it. A top-down rebuild costs about 0.2 ms
    // per 500 colliders, so it is done only when a tree is far from balanced.
    for (btDbvt& tree : impl_->broadphase.m_sets) {
        if (tree.m_leaves < kTidyMinLeaves) {
            continue;
        }
        const int balanced = static_cast<int>(std::ceil(std::log2(tree.m_leaves)));
        if (btDbvt::maxdepth(tree.m_root) > 2 * balanced + 8) {
            tree.optimizeTopDown(kTidyBottomUpLeaves);
        }
    }
}

glm::vec3 PhysicsWorld::Gravity() const {
    return ToGlm(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    impl_->world.setGravity(ToBt(gravity));
    // Bullet only updates awake bodies; sleeping ones would keep the old gravity.
    for (Rigidbody* body : impl_->bodies) {
        if (body->Simulated()) {
            body->body_->setGravity(ToBt(gravity));
            body->body_->activate(true);
        }
    }
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& centre,
                                                const glm::vec3& halfExtents,
                                                const glm::quat& rotation, uint32_t layerMask) {
    std::vector<Collider*> out;
    OverlapBox(centre, halfExtents, rotation, layerMask, out);
    return out;
}

std::size_t PhysicsWorld::OverlapBox(const glm::vec3& centre, const glm::vec3& halfExtents,
                                     const glm::quat& rotation, uint32_t layerMask,
                                     std::vector<Collider*>& out) {
    out.clear();
    SyncMoved();
    Impl& w = *impl_;
    const btVector3 half = ToBt(glm::abs(halfExtents));
    const btTransform pose = Pose(centre, rotation);
    w.queryBox.setImplicitShapeDimensions(half);
    w.queryObject.setWorldTransform(pose);
    OverlapCallback callback(pose, half, layerMask, out);
    w.world.contactTest(&w.queryObject, callback);
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->serial_ < b->serial_; });
    return out.size();
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, RaycastHit& hit) {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f)) {
        return false;
    }
    SyncMoved();
    const glm::vec3 unit = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * maxDistance);
    BoxHit nearestBox;
    RayCallback callback(from, to, ToBt(unit), maxDistance, layerMask, nearestBox);
    impl_->world.rayTest(from, to, callback);
    const btScalar otherDistance =
        callback.hasHit() ? callback.m_closestHitFraction * maxDistance : BT_LARGE_FLOAT;
    if (nearestBox.object && nearestBox.distance <= otherDistance) {
        hit.point = origin + unit * nearestBox.distance;
        hit.normal = ToGlm(nearestBox.normal);
        hit.distance = nearestBox.distance;
        hit.collider = ColliderOf(nearestBox.object);
        return true;
    }
    if (!callback.hasHit()) {
        return false;
    }
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
    hit.distance = otherDistance;
    hit.collider = ColliderOf(callback.m_collisionObject);
    return true;
}

void PhysicsWorld::SyncMoved() {
    Impl& w = *impl_;
    // A collider whose scale changed rebuilds its shape here and re-binds its body, which then
    // reads its transform afresh; nothing in either loop marks anything moved.
    for (Rigidbody* body : w.dirtyBodies) {
        body->moved_ = false;
        body->SyncToTransform();
    }
    w.dirtyBodies.clear();
    for (Collider* collider : w.dirtyColliders) {
        collider->moved_ = false;
        collider->SyncToTransform();
    }
    w.dirtyColliders.clear();
}

void PhysicsWorld::MarkMoved(Collider& collider) {
    if (!collider.moved_) {
        collider.moved_ = true;
        impl_->dirtyColliders.push_back(&collider);
    }
}

void PhysicsWorld::MarkMoved(Rigidbody& body) {
    if (!body.moved_) {
        body.moved_ = true;
        impl_->dirtyBodies.push_back(&body);
    }
}

void PhysicsWorld::Forget(Collider& collider) {
    if (collider.moved_) {
        collider.moved_ = false;
        std::erase(impl_->dirtyColliders, &collider);
    }
}

void PhysicsWorld::Forget(Rigidbody& body) {
    if (body.moved_) {
        body.moved_ = false;
        std::erase(impl_->dirtyBodies, &body);
    }
    std::erase(impl_->bodies, &body);
}

}  // namespace engine
