#pragma once
// The pieces of a level's tank phase, built in code: the tank, the bullet, the wall with its
// bricks, health bar and item points, the coin and the magnet, the finish line, and the weapon
// upgrade panel's UI. The "Ingame" scene builder calls these, in this order:
//
//   TankPhaseDesign design;                       // or read from the scene's data
//   if (std::string e = ValidateTankPhase(ingame.listTankParamsConfiguration,
//                                         ingame.listLevelConfiguration, design);
//       !e.empty()) { /* do not build the scene; show/log e */ }
//   AssignTankPhaseTemplates(pool, design);       // bullet, wall and item templates
//   // ... obstacle templates of the platform run ...
//   if (std::string e = ValidatePoolTemplates(pool); !e.empty()) { /* same */ }
//   TankController& tank = BuildTank(scene, design);
//   ingame.tankController = &tank;
//   ingame.finishPlatformTrans = &BuildFinishLine(scene);
//   hud.upgradePanelController = &BuildUpgradePanel(hudRoot);  // hudRoot: the HUD's element
//
// The tank and the finish line are built active; the in-game controller parks them until the
// end of the track is placed. The upgrade panel is built active too; the HUD hides it on show.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Template.h"
#include "game/core/CustomType.h"

namespace engine {
class RectTransform;
class Scene;
class SceneObject;
}  // namespace engine

namespace Orvanta {

class PoolManager;
class TankController;
class UpgradePanelController;

/// Designer values of the tank phase's pieces.
struct TankPhaseDesign {
    std::string tankModel = "tank_a";  // the tank's look until a tank band names another
    int32_t wallColumns = 14;          // bricks across the 14-unit lane (a brick is 1 long)
    int32_t wallRows = 4;              // rows of bricks (a row is 0.5 high)
    float brickMass = 10.0f;           // kg: a burst throws the nearest bricks at about 7 m/s
    /// Where a wall's items float, in the wall's space: in front of it (towards the tank),
    /// at the height of the riding character.
    std::vector<glm::vec3> itemPoints{
        {-4.5f, 1.0f, -1.2f}, {-1.5f, 1.0f, -1.2f}, {1.5f, 1.0f, -1.2f}, {4.5f, 1.0f, -1.2f}};
    float healthBarWorldWidth = 5.0f;  // world units
};

/// "" when the tank phase can be built from these, else one message naming what is missing:
/// no tank band, a level band whose walls could have no health (they could never be shot
/// down), a wall without bricks or without item points.
std::string ValidateTankPhase(const std::vector<TankParamsConfiguration>& tankBands,
                              const std::vector<LevelConfiguration>& levelBands,
                              const TankPhaseDesign& design);
/// "" when the pool has a bullet and a wall template and a template for every item type and
/// obstacle kind, else one message naming the first one missing.
std::string ValidatePoolTemplates(const PoolManager& pool);

/// Sets the pool's bullet, wall and item (coin, magnet) templates.
void AssignTankPhaseTemplates(PoolManager& pool, const TankPhaseDesign& design = {});

/// The tank: a root on the Tank layer with its renderer, hull collider and controller, a
/// seat and a muzzle at the model's anchors.
TankController& BuildTank(engine::Scene& scene, const TankPhaseDesign& design = {});
/// A bullet: the glowing bullet model and its controller.
engine::TemplateRef BulletTemplate();
/// A wall across the lane: a box collider on the Wall layer, bricks laid by
/// ModelLibrary::BrickWall with kinematic bodies, the health bar above them, the item points.
engine::TemplateRef WallTemplate(const TankPhaseDesign& design = {});
/// A coin or a magnet item on the Item layer.
engine::TemplateRef ItemTemplate(ItemType itemType);
/// The finish line across the lane, its collider on the Finish layer.
engine::SceneObject& BuildFinishLine(engine::Scene& scene);
/// The weapon upgrade panel, stretched over `parent`, with every control wired to its handler
/// (the attack button closes the panel). Texts carry their localized lines.
UpgradePanelController& BuildUpgradePanel(engine::RectTransform& parent);

}  // namespace Orvanta
