/*
 * Stores and looks up a material's named colours in a map, where setting a name again replaces its
 * value and an unset name yields the caller's fallback.
 */
#include "engine/render/Material.h"

namespace engine {

void Material::SetColor(const std::string& property, const glm::vec4& value) {
    colors_[property] = value;
}

glm::vec4 Material::GetColor(const std::string& property, glm::vec4 fallback) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

bool Material::HasColor(const std::string& property) const {
    return colors_.count(property) > 0;
}

}  // namespace engine
