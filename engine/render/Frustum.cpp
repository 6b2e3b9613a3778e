#include "engine/render/Frustum.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
    // Rows of the matrix (glm is column-major: m[column][row]).
    glm::vec4 r[4];
    for (int i = 0; i < 4; ++i) {
        r[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
    }
    // Clip space with z in [-w, w]: every plane is w plus or minus one coordinate.
    planes_ = {r[3] + r[0], r[3] - r[0], r[3] + r[1], r[3] - r[1], r[3] + r[2], r[3] - r[2]};
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const glm::vec4& p : planes_) {
        // The box corner furthest along the plane normal; if even it is outside, all are.
        const glm::vec3 corner(p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                               p.z >= 0 ? box.max.z : box.min.z);
        if (glm::dot(glm::vec3(p), corner) + p.w < 0.0f) {
            return false;
        }
    }
    return true;
}

Bounds TransformBounds(const Bounds& local, const glm::mat4& m) {
    // Centre moves with the matrix; the extents grow by the absolute value of the rotation-scale.
    const glm::vec3 c = glm::vec3(m * glm::vec4(local.Center(), 1.0f));
    const glm::vec3 e = local.Extents();
    glm::vec3 ext(0.0f);
    for (int col = 0; col < 3; ++col) {
        ext += glm::abs(glm::vec3(m[col])) * e[col];
    }
    return Bounds{c - ext, c + ext};
}

}  // namespace engine
