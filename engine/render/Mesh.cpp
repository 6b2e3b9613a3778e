/*
 * Derives a mesh's cached bounds and its normals from the public arrays, and bumps the version
 * number that marks GPU copies as stale. RecalculateNormals ends in MarkChanged, so no separate
 * call is needed after it.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace engine {

void Mesh::MarkChanged() {
    if (positions.empty()) {
        bounds_ = Bounds{};
    } else {
        bounds_.min = bounds_.max = positions.front();
        for (const glm::vec3& p : positions) {
            bounds_.min = glm::min(bounds_.min, p);
            bounds_.max = glm::max(bounds_.max, p);
        }
    }
    ++version_;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Clockwise winding in a left-handed world: (b - a) x (c - a) points to the front.
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // large faces weigh more in a shared normal.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
    }
    MarkChanged();
}

}  // namespace engine
