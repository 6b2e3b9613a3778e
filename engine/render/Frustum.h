#pragma once
// Six planes of a view-projection matrix, for box-against-view tests (drawing and visibility).

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"

namespace engine {

class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    /// Whether the box touches the inside (conservative: never false for a visible box).
    bool Intersects(const Bounds& box) const;

private:
    std::array<glm::vec4, 6> planes_;
};

/// The axis-aligned box around `local` after `matrix`.
Bounds TransformBounds(const Bounds& local, const glm::mat4& matrix);

}  // namespace engine
