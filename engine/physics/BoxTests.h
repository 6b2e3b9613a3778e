#pragma once
// Exact tests of boxes against a box and a ray. Boxes are most of what the game's queries
// meet, and these answer in a few dozen operations where Bullet's general convex routines take
// microseconds. Used only inside engine/physics.

#include <LinearMath/btTransform.h>

namespace engine::physics_internal {

/// Whether two boxes (centre and axes in `a`/`b`, half extents `ha`/`hb`) overlap; touching
/// counts.
bool BoxesOverlap(const btTransform& a, const btVector3& ha, const btTransform& b,
                  const btVector3& hb);

/// Where a ray from `from` along the unit `direction` first enters the box within `length`:
/// fills the distance and the outward unit normal. A ray that starts inside or on the box
/// does not enter it.
bool RayEntersBox(const btVector3& from, const btVector3& direction, btScalar length,
                  const btTransform& box, const btVector3& half, btScalar& distance,
                  btVector3& normal);

}  // namespace engine::physics_internal
