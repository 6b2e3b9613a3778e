#pragma once
// A tank bullet. It flies straight along its heading at a fixed speed, looks ahead with one ray
// per frame for a wall within its range, and once a wall is in reach flies the rest of the way
// to the hit point without further rays and damages that wall. A bullet that reaches its range
// or hits a wall switches itself off, which returns it to its pool.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Component.h"
#include "game/core/Layers.h"

namespace Orvanta {

class BulletController : public engine::Component {
public:
    /// Bullets fly this fast, in world units per second.
    static constexpr int32_t Speed = 100;

    // Designer-set pointers: parts of this object's own hierarchy, made by its template
    // (game/scenes) and freed with the object; this component only points at them.
    uint32_t wallLayerMask = Layers::WallMask;  // what the look-ahead ray tests

    /// Sets damage and range (world units from the start point) and starts the flight from
    /// where the bullet stands, along its heading. The bullet must be active.
    void OnSetup(int32_t damage, int32_t distance);

    int32_t DamageAmount() const { return damageAmount; }
    int32_t MovementSpeed() const { return movementSpeed; }
    int32_t DisableDistance() const { return disableDistance; }
    /// Adds the frames of `count` flights at once to `frames`, for bullets built ahead.
    void ReserveFlights(engine::Routine::FrameReserve& frames, std::size_t count) {
        frames.Add(count, [this] { return CRFly(); });
    }
    /// The last hit of the look-ahead ray (collider nullptr before the first hit).
    const engine::RaycastHit& LastHit() const { return lastHit; }

private:
    engine::Routine CRFly();

    int32_t damageAmount = 0;
    int32_t movementSpeed = 0;
    int32_t disableDistance = 0;
    engine::RaycastHit lastHit;
};

}  // namespace Orvanta
