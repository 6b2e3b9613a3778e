#include "engine/physics/BoxTests.h"

#include <cmath>
#include <utility>

namespace engine::physics_internal {

bool BoxesOverlap(const btTransform& a, const btVector3& ha, const btTransform& b,
                  const btVector3& hb) {
    // Separating axis test over the 15 candidate axes: three face normals of each box and the
    // nine cross products of their edges. R expresses b's axes in a's frame.
    const btMatrix3x3 r = a.getBasis().transposeTimes(b.getBasis());
    // The small addition keeps near-parallel edges, whose cross product is almost zero, from
    // producing a false separation out of rounding noise.
    constexpr btScalar kParallel = 1e-6f;
    btScalar absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            absR[i][j] = std::fabs(r[i][j]) + kParallel;
        }
    }
    const btVector3 t = (b.getOrigin() - a.getOrigin()) * a.getBasis();  // in a's frame

    for (int i = 0; i < 3; ++i) {
        const btScalar rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::fabs(t[i]) > ha[i] + rb) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        const btScalar tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > ra + hb[j]) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const btScalar ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const btScalar rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

bool RayEntersBox(const btVector3& from, const btVector3& direction, btScalar length,
                  const btTransform& box, const btVector3& half, btScalar& distance,
                  btVector3& normal) {
    // Slab test in the box's own frame.
    const btVector3 o = box.invXform(from);
    const btVector3 d = direction * box.getBasis();
    btScalar near = -BT_LARGE_FLOAT;
    btScalar far = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) {
                return false;
            }
            continue;
        }
        btScalar t1 = (-half[i] - o[i]) / d[i];
        btScalar t2 = (half[i] - o[i]) / d[i];
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        if (t1 > near) {
            near = t1;
            axis = i;
            side = d[i] > 0 ? -1 : 1;  // entering through the face the ray points against
        }
        far = std::fmin(far, t2);
        if (near > far) {
            return false;
        }
    }
    if (axis < 0 || near <= 0 || near > length) {
        return false;
    }
    distance = near;
    normal = box.getBasis().getColumn(axis) * side;
    return true;
}

}  // namespace engine::physics_internal
