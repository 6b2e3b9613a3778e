#pragma once
// The templates of the "Ingame" scene's pooled pieces and effects, and the particle looks of
// the character's effects: what each piece is made of, its meshes, colliders and layers.

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Template.h"
#include "game/level/run/PoolManager.h"

namespace engine {
class Scene;
}

namespace Orvanta {

class EffectManager;
class LandingGuide;
struct IngameConfiguration;

/// Tiles are this wide and deep: the 2 x 2 tile model scaled, leaving small gaps at the 4-unit
/// pitch of the platforms.
inline constexpr float kTileSize = 3.5f;

/// The material the game's voxel models are drawn with: their own colours, lit by the sun.
const engine::MaterialRef& ModelMaterial();

/// Gives the pool manager a template for every kind of piece.
void SetPoolTemplates(PoolManager& pool, const IngameConfiguration& config);
/// The landing square: a light frame that lies on a tile, spreads and fades.
engine::TemplateRef SquareFadeTemplate();
/// The shadow under the figure and the glow on the tile it will land on.
LandingGuide& BuildLandingGuide(engine::Scene& scene);
/// Gives the effect manager a template for every effect.
void SetEffectTemplates(EffectManager& effects);

/// The character's flames while it burns, and its frost while it freezes (both looping).
engine::ParticleSettings BurnedEffectSettings();
engine::ParticleSettings FreezedEffectSettings();
/// Paper bits over the finish when a level is completed.
engine::ParticleSettings ConfettiSettings();

}  // namespace Orvanta
