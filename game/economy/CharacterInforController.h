#pragma once
// One figure of the character roster: its identity and display name, its unlock price, the
// tints of its locked and unlocked look, and the mesh and material it is drawn with. The
// home scene and the level dress their figure with the selected entry's mesh and material.

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "game/economy/EconomyConfiguration.h"

namespace engine {
class MeshRenderer;
}

namespace Orvanta {

class CharacterInforController : public engine::Component, public CharacterInforConfiguration {
public:
    // Designer-set, besides the configuration's values. The pointers are parts of the entry's
    // own hierarchy, made by its template and freed with it; the entry only points at them.
    std::string characterNameTextToPlataform;      // display name; taken from the entry's label
    engine::MeshRenderer* meshFilter = nullptr;    // holds the figure's mesh
    engine::MeshRenderer* meshRenderer = nullptr;  // draws the figure with its material

    /// The renderer's shared material (never the tinted copy of this entry).
    engine::MaterialRef Material() const;
    /// The figure's mesh.
    engine::MeshRef Mesh() const;
    int32_t SequenceNumber() const { return sequenceNumber; }
    const std::string& CharacterName() const { return characterName; }
    const std::string& CharacterNameTextToPlataform() const { return characterNameTextToPlataform; }
    int32_t CharacterPrice() const { return characterPrice; }
    /// Whether the saved record lists this figure as unlocked (read anew on every call).
    bool IsUnlocked() const;

    /// Unlocks the figure: saved, the unlock sound, the price counted off the coins from 0.15 s
    /// on, and the unlocked tint at once. The caller checks that the coins suffice.
    void Unlock();
    void SetSequenceNumber(int32_t number) { sequenceNumber = number; }
    /// Moves the entry by `dir` (world units).
    void MoveByVector(const glm::vec3& dir);

    /// Tints this entry's own material copy locked or unlocked.
    void Awake() override;
    /// Takes the display name from a UI text on the entry or its children (warns without one).
    void Start() override;

private:
    int32_t sequenceNumber = 0;
};

}  // namespace Orvanta
