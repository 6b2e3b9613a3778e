#pragma once
// Draws a mesh with a material at its object's placement. The material is shared by reference;
// GetMaterial() gives this renderer its own copy on first use so a tint touches only this one.
// Disable the component to hide the mesh.

#include <cstdint>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshRef mesh, MaterialRef material);
    ~MeshRenderer() override;

    const MeshRef& GetMesh() const { return mesh_; }
    void SetMesh(MeshRef mesh);

    /// The material as assigned (possibly shared with other renderers).
    const MaterialRef& SharedMaterial() const { return material_; }
    /// Assigns a (shared) material; drops this renderer's own copy if it had one.
    void SetSharedMaterial(MaterialRef material);
    /// This renderer's own material: a copy of the shared one made on the first call (a white
    /// lit material when none was assigned); later calls return the same copy.
    const MaterialRef& GetMaterial();
    /// Whether GetMaterial() has made this renderer's own copy.
    bool HasMaterialInstance() const { return ownsMaterial_; }

    bool castShadows = true;
    bool receiveShadows = true;

    /// Axis-aligned world box around the mesh under the object's matrix (empty box at the
    /// object's position without a mesh).
    Bounds WorldBounds() const;
    /// Inside the main camera's view: as of the last drawn frame when drawing, computed now
    /// from the frustum when headless. False when disabled, inactive, meshless or cameraless.
    bool IsVisible() const;

    /// Enabled renderers on active objects, in the order they were enabled (for the renderer).
    static const std::vector<MeshRenderer*>& All() { return Registry(); }
    /// Set by the renderer while drawing: frame number in which this passed the view test.
    int64_t drawnFrame = -1;

    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<MeshRenderer*>& Registry();
    MeshRef mesh_;
    MaterialRef material_;
    bool ownsMaterial_ = false;
};

}  // namespace engine
