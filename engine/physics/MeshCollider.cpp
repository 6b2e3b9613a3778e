#include "engine/physics/MeshCollider.h"

#include <LinearMath/btConvexHullComputer.h>

#include "engine/physics/PhysicsInternal.h"

namespace engine {

using namespace physics_internal;

void MeshCollider::SetSharedMesh(MeshRef mesh) {
    mesh_ = std::move(mesh);
    hull_.clear();
    if (mesh_ && !mesh_->positions.empty()) {
        // Keep only the hull's corners: a character mesh has thousands of vertices, and every
        // query against the hull walks its points.
        btConvexHullComputer computer;
        computer.compute(&mesh_->positions[0].x, sizeof(glm::vec3),
                         static_cast<int>(mesh_->positions.size()), 0, 0);
        hull_.reserve(static_cast<std::size_t>(computer.vertices.size()));
        for (int i = 0; i < computer.vertices.size(); ++i) {
            hull_.push_back(ToGlm(computer.vertices[i]));
        }
    }
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const glm::vec3& scale) const {
    if (hull_.empty()) {
        return nullptr;
    }
    auto hull = std::make_unique<btConvexHullShape>();
    for (const glm::vec3& p : hull_) {
        hull->addPoint(ToBt(p), false);
    }
    hull->setLocalScaling(ToBt(scale));  // also recomputes the bounds
    // No margin: Bullet would grow the hull by it, and queries should meet the mesh's surface.
    hull->setMargin(0);
    return hull;
}

}  // namespace engine
