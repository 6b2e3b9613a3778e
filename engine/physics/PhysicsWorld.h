#pragma once
// The physics of the running App: Bullet steps it once per fixed 0.02 s step, and game code asks
// it which colliders a box overlaps or a ray hits. Queries see every transform as it is at the
// moment of the call, without waiting for a step. Bullet stays behind this class.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/System.h"

namespace engine {

class Collider;
class Rigidbody;

/// A mask with every layer set.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// The mask bit of one layer (0-31).
constexpr uint32_t LayerBit(int layer) {
    return 1u << layer;
}

/// Where a ray met a collider.
struct RaycastHit {
    glm::vec3 point{0.0f};   // world position on the collider's surface
    glm::vec3 normal{0.0f};  // unit surface normal at the point
    float distance = 0.0f;   // from the ray's origin to the point
    Collider* collider = nullptr;
};

class PhysicsWorld : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world the running App steps; without an App, a process-wide world.
    static PhysicsWorld& Instance();
    /// Makes `world` the one Instance() returns (the App's own, while it lives; nullptr after).
    static void SetCurrent(PhysicsWorld* world);

    /// One simulation step of `dt` seconds (nothing to do while no body is dynamic); the App
    /// loop calls it after FixedUpdate.
    void FixedStep(float dt) override;

    glm::vec3 Gravity() const;
    /// Sets the acceleration of every dynamic body (default (0, -9.81, 0)) and wakes them.
    void SetGravity(const glm::vec3& gravity);

    /// Colliders on `layerMask` overlapping the box (touching counts, triggers included), in
    /// creation order.
    std::vector<Collider*> OverlapBox(const glm::vec3& centre, const glm::vec3& halfExtents,
                                      const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                      uint32_t layerMask = kAllLayers);
    /// The same into `out` (cleared first, capacity kept, so a reused vector never allocates);
    /// returns the number found.
    std::size_t OverlapBox(const glm::vec3& centre, const glm::vec3& halfExtents,
                           const glm::quat& rotation, uint32_t layerMask,
                           std::vector<Collider*>& out);

    /// The nearest collider on `layerMask` (triggers included) that the ray from `origin` along
    /// `direction` meets within `maxDistance` (finite); a collider the ray starts inside is not
    /// met. Fills `hit` and returns true on a hit; false for a zero direction or distance.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 uint32_t layerMask, RaycastHit& hit);

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    /// Brings every moved collider and body to its transform before a query or a step.
    void SyncMoved();
    /// Rebuilds Bullet's bounding-volume trees when they have grown lopsided.
    void TidyBroadphase();
    void MarkMoved(Collider& collider);
    void MarkMoved(Rigidbody& body);
    void Forget(Collider& collider);
    void Forget(Rigidbody& body);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
