#pragma once
// Bullet-side pieces shared by the physics sources. Only files in engine/physics include this;
// everything else sees the engine's own types.

#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace physics_internal {

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform Pose(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
// Where a collider's shape stands: its object's pose, the shape's scaled centre turned with it.
inline btTransform ShapePose(const Transform& t, const glm::vec3& scaledCentre) {
    const glm::quat rotation = t.Rotation();
    return Pose(t.Position() + rotation * scaledCentre, rotation);
}

// Every collision object in the world carries its Collider as user pointer (a body carries the
// collider that shapes it); the query box carries none.
inline Collider* ColliderOf(const btCollisionObject* object) {
    return static_cast<Collider*>(object->getUserPointer());
}

// Standing colliders never pair with each other; triggers pair with nothing, so the solver never
// sees them, yet queries still find them because queries filter on their own.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kTriggerMask = 0;
// Dynamic debris meets everything but other debris.
constexpr int kDebrisGroup = btBroadphaseProxy::DebrisFilter;
constexpr int kDebrisMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::DebrisFilter;

// Keeps a body from colliding with standing colliders of its own object or of objects below it
// in the hierarchy: they follow the body and would otherwise push it from inside.
struct OwnHierarchyFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

}  // namespace physics_internal

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    physics_internal::OwnHierarchyFilter filter;
    // The box of OverlapBox, resized and placed for each query; it is never added to the world.
    btBoxShape queryBox{btVector3(1, 1, 1)};
    btCollisionObject queryObject;

    int stepsUntilTidy = 0;
    bool idle = false;  // the last step was skipped: there was no dynamic body

    std::vector<Collider*> dirtyColliders;
    std::vector<Rigidbody*> dirtyBodies;
    std::vector<Rigidbody*> bodies;  // enabled rigid bodies, for the write-back after a step
};

}  // namespace engine
