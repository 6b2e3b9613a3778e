/*
 * Keeps a global list of enabled mesh renderers, hands each assigned mesh to the active renderer
 * ahead of drawing, and manages the switch from a shared material to a private copy. The list
 * follows OnEnable and OnDisable, and Renderer walks it each frame, so a listed pointer must not
 * outlive its object.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ReservedVector.h"
#include "engine/scene/SceneObject.h"

namespace engine {

std::vector<MeshRenderer*>& MeshRenderer::Registry() {
    static std::vector<MeshRenderer*> list = ReservedVector<MeshRenderer*>();
    return list;
}

MeshRenderer::MeshRenderer(MeshRef mesh, MaterialRef material)
    : mesh_(std::move(mesh)), material_(std::move(material)) {
    Renderer::Prepare(mesh_);
}

void MeshRenderer::SetMesh(MeshRef mesh) {
    mesh_ = std::move(mesh);
    Renderer::Prepare(mesh_);
}

MeshRenderer::~MeshRenderer() {
    // Covers destruction without a preceding OnDisable; erasing a pointer that is already gone
    // does nothing.
    std::erase(Registry(), this);
}

void MeshRenderer::OnEnable() {
    Registry().push_back(this);
}

void MeshRenderer::OnDisable() {
    std::erase(Registry(), this);
}

void MeshRenderer::SetSharedMaterial(MaterialRef material) {
    material_ = std::move(material);
    ownsMaterial_ = false;
}

const MaterialRef& MeshRenderer::GetMaterial() {
    if (!ownsMaterial_) {
        // The copy is a snapshot: later edits to the shared material no longer reach this
        // renderer.
        material_ = material_ ? std::make_shared<Material>(*material_)
                              : std::make_shared<Material>("Default");
        ownsMaterial_ = true;
    }
    return material_;
}

Bounds MeshRenderer::WorldBounds() const {
    const glm::mat4 m = GetTransform().LocalToWorldMatrix();
    if (!mesh_) {
        const glm::vec3 p(m[3]);
        return Bounds{p, p};
    }
    return TransformBounds(mesh_->LocalBounds(), m);
}

bool MeshRenderer::IsVisible() const {
    if (!IsActiveAndEnabled() || !mesh_) {
        return false;
    }
    // A positive number means an active renderer has drawn, so the view test it made in that frame
    // is reused.
    if (Renderer::LastDrawnFrame() > 0) {
        return drawnFrame == Renderer::LastDrawnFrame();
    }
    const Camera* cam = Camera::Main();
    if (!cam || !(cam->cullingMask & (1u << Object().Layer()))) {
        return false;
    }
    return cam->InFrustum(WorldBounds());
}

}  // namespace engine
