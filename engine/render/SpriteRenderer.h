#pragma once
// A flat coloured (optionally textured) rectangle in the world, alpha blended. It lies in its
// object's local x-y plane, centred on the object, and is seen from both sides; turn the object
// to lay it flat (x by 90 degrees puts it on the ground). It does not turn to face the camera.

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    SpriteRenderer();
    ~SpriteRenderer() override;

    glm::vec4 Color() const { return color_; }
    void SetColor(const glm::vec4& color) { color_ = color; }
    const TextureRef& GetTexture() const { return material_->mainTexture; }
    void SetTexture(TextureRef texture) { material_->mainTexture = std::move(texture); }

    glm::vec2 size{1.0f, 1.0f};  // world units along local x and y

    /// The unlit transparent material the renderer draws this sprite with.
    const Material& GetMaterial() const { return *material_; }

    /// Enabled sprites on active objects (for the renderer).
    static const std::vector<SpriteRenderer*>& All() { return Registry(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<SpriteRenderer*>& Registry();
    glm::vec4 color_{1.0f};
    MaterialRef material_;
};

}  // namespace engine
