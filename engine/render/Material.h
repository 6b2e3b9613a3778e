#pragma once
// Surface look of a renderer: a main colour, named colour properties (a backdrop's
// "_TopColor"/"_BottomColor" gradient, for example), a main texture and the shading model.
// Materials are shared by reference; a renderer that changes its own look asks for an
// instance first so other users of the shared material are untouched.

#include <map>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace engine {

enum class Shading : int {
    Lit,       // sun + ambient, receives and casts shadows
    Unlit,     // colour (times texture) as is
    Gradient,  // vertical blend of _BottomColor to _TopColor across the screen (backdrops)
    Text,      // alpha from the texture's red channel (font atlases), colour from the material
};

class Material {
public:
    explicit Material(std::string name = {}, glm::vec4 color = glm::vec4(1.0f))
        : name(std::move(name)), color(color) {}

    std::string name;
    glm::vec4 color{1.0f};
    TextureRef mainTexture;
    Shading shading = Shading::Lit;
    bool transparent = false;  // alpha blended, drawn after opaque geometry, no depth write
    bool castShadows = true;

    void SetColor(const std::string& property, const glm::vec4& value);
    /// The named colour; `fallback` when it was never set.
    glm::vec4 GetColor(const std::string& property, glm::vec4 fallback = glm::vec4(1.0f)) const;
    bool HasColor(const std::string& property) const;
    const std::map<std::string, glm::vec4>& Colors() const { return colors_; }

private:
    std::map<std::string, glm::vec4> colors_;
};

using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef MakeMaterial(std::string name, glm::vec4 color = glm::vec4(1.0f),
                                Shading shading = Shading::Lit) {
    auto m = std::make_shared<Material>(std::move(name), color);
    m->shading = shading;
    return m;
}

}  // namespace engine
