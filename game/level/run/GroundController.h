#pragma once
// A ground tile: the square the character lands on. It carries at most one label (points, a
// multiplier or a trap), which the character applies to its points when it lands, dips under
// the landing, and is sent back to its pool once the living character has left it behind.

#include <glm/vec3.hpp>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/core/CustomType.h"
#include "game/core/Utilities.h"

namespace engine {
class MeshRenderer;
}

namespace Orvanta {

class BoosterController;
class PointController;
class TrapController;

/// What a landing on a multiplier or a trap did to the character's points, for the screens to
/// show: the tile's effect as a short text ("×3", "÷2", "Reverse"), the points before and
/// after, and where the character is.
struct PointsChange {
    const char* label = "";
    int32_t before = 0;
    int32_t after = 0;
    glm::vec3 at{0.0f};
};

class GroundController : public engine::Component {
public:
    /// Raised after a multiplier or trap changed the points (point labels only add).
    static inline engine::Event<const PointsChange&> PointsChanged;

    // Designer-set: a part of this object's own hierarchy, made by its template and freed with
    // it; this component only points at it.
    engine::MeshRenderer* meshRenderer = nullptr;  // the tile's renderer

    engine::MeshRenderer* MeshRenderer() const { return meshRenderer; }
    /// The tile belongs to an empty platform: no point label, no change of points.
    bool IsEmptyGround() const { return isEmptyGround; }
    void SetIsEmptyGround(bool value) { isEmptyGround = value; }
    /// The tile belongs to the last platform: landing on it sends the character to the tank.
    bool IsLastGround() const { return isLastGround; }
    void SetIsLastGround(bool value) { isLastGround = value; }

    /// Places a pooled obstacle of the configuration's kind on the tile (not parented to it).
    void CreateObstacle(const ObstacleConfiguration& obstacleConfig);
    /// Places a pooled multiplier label on the tile and remembers it.
    void CreateBooster(const BoosterConfiguration& boosterConfig);
    /// Places a pooled trap label on the tile and remembers it.
    void CreateTrap(const TrapConfiguration& trapConfig);
    /// Places a pooled point label on the tile and remembers it; nothing on an empty tile.
    void CreatePoint(int32_t pointAmount);
    /// What the tile carries for the points (nothing on an empty tile).
    TileContent Content() const;
    /// The character landed here: the landing square and the dip.
    void OnPlayerJumped();
    /// The short text of what a multiplier or trap does ("×3", "÷2", "Reverse"); nullptr for a
    /// point label, nothing, or a kind without a rule.
    const char* ChangeText(const TileContent& content) const;
    /// Back to the pool: the labels stay where they are and go back to their own pools by
    /// their own rule, so a tile taken from the pool again never carries a label from its
    /// previous use.
    void Recycle();
    /// Makes the tile's renderer use `material` (the platform's own).
    void SetMaterial(const engine::MaterialRef& material);

private:
    /// Places a label taken from its pool on the tile, facing forward, as a child of the tile.
    void AttachLabel(engine::Component& label);
    engine::Routine CRDip();

    bool isEmptyGround = false;
    bool isLastGround = false;
    // The labels on the tile, taken from their pools, which own them; nullptr once sent back.
    PointController* pointController = nullptr;
    BoosterController* boosterController = nullptr;
    TrapController* trapController = nullptr;
};

}  // namespace Orvanta
