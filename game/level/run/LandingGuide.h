#pragma once
// What tells the player where the character comes down: a soft round shadow straight under the
// figure on the tile below it, and, while it is in the air, a glow on the tile under the point
// it will land on if steered no further (red when an obstacle stands there). Both lie flat
// just above the tiles and hide when there is no tile below.

#include <vector>

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "game/core/Layers.h"

namespace engine {
class Collider;
class SpriteRenderer;
}  // namespace engine

namespace Orvanta {

class GroundController;

class LandingGuide : public engine::Component {
public:
    // Designer-set.
    engine::SpriteRenderer* shadow = nullptr;     // lies flat; moved under the figure
    engine::SpriteRenderer* highlight = nullptr;  // lies flat; moved onto the landing tile
    float shadowSize = 1.7f;                      // world units across, with the figure on the tile
    float shadowSizeHigh = 0.9f;                  // the same at the top of a bounce (kHighAbove)
    float shadowAlpha = 0.55f;                    // darkness with the figure on the tile
    float shadowAlphaHigh = 0.25f;                // the same at the top of a bounce
    glm::vec4 shadowColor{0.05f, 0.05f, 0.12f, 1.0f};
    glm::vec4 safeColor{1.0f, 0.96f, 0.6f, 0.8f};     // the glow on a tile that is safe to land on
    glm::vec4 deadlyColor{1.0f, 0.2f, 0.15f, 0.85f};  // the glow on a tile with an obstacle
    uint32_t groundLayerMask = Layers::GroundMask;
    uint32_t obstacleLayerMask = Layers::ObstacleMask;

    /// Height above the tile (world units) at which the shadow is smallest and faintest.
    static constexpr float kHighAbove = 7.5f;
    /// How far above a tile's top the two marks lie.
    static constexpr float kShadowLift = 0.05f;
    static constexpr float kHighlightLift = 0.04f;

    /// The tile the glow lies on now, or nullptr when it is hidden.
    const GroundController* HighlightedTile() const { return highlightedTile; }

    void Awake() override;
    void LateUpdate() override;

private:
    void PlaceShadow();
    void PlaceHighlight();
    static void Hide(engine::SpriteRenderer* sprite);

    const GroundController* highlightedTile = nullptr;
    std::vector<engine::Collider*> overlaps;  // reused by every test
};

}  // namespace Orvanta
