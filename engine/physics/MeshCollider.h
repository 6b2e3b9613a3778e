#pragma once
// A collider shaped as the convex hull of a mesh (always convex: hollows and dents of the mesh
// are filled), scaled by the object's lossy scale.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshCollider : public Collider {
public:
    const MeshRef& SharedMesh() const { return mesh_; }
    /// Sets the mesh and builds its hull from the vertices it has now (call again after editing
    /// the mesh). Without a mesh, or with an empty one, the collider finds nothing.
    void SetSharedMesh(MeshRef mesh);

private:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

    MeshRef mesh_;
    std::vector<glm::vec3> hull_;  // hull corners in mesh space
};

}  // namespace engine
