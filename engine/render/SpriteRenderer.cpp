/*
 * Keeps one shared list of sprites, which OnEnable joins and OnDisable leaves, and gives each
 * sprite its own material.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/scene/ReservedVector.h"

namespace engine {

std::vector<SpriteRenderer*>& SpriteRenderer::Registry() {
    static std::vector<SpriteRenderer*> list = ReservedVector<SpriteRenderer*>();
    return list;
}

SpriteRenderer::SpriteRenderer()
    : material_(MakeMaterial("Sprite", glm::vec4(1.0f), Shading::Unlit)) {
    material_->transparent = true;
    material_->castShadows = false;
}

// Does nothing if OnDisable already removed the sprite; otherwise it keeps a dangling pointer out
// of the list.
SpriteRenderer::~SpriteRenderer() {
    std::erase(Registry(), this);
}

void SpriteRenderer::OnEnable() {
    Registry().push_back(this);
}

void SpriteRenderer::OnDisable() {
    std::erase(Registry(), this);
}

}  // namespace engine
