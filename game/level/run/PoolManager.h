#pragma once
// Hands out the reusable pieces of a level, so that after the first use of a kind no piece is
// made or destroyed while the level is played. A pooled piece is free exactly when its object
// is inactive by its own flag: a piece goes back by being switched off (the in-game controller
// sends back what the character has left behind), and the next request finds it. A request
// takes the first free piece of its kind in creation order, or makes a new one from the kind's
// template; either way the piece comes back inactive, and the caller places, activates and sets
// it up. The pools never shrink and never destroy a piece. The pools know their kinds by name
// only: what a pool does with a piece is compiled where the piece's class is known, so the
// pieces can reach the pools without the pools reaching back.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "game/core/CustomType.h"
#include "game/level/run/Pooling.h"

namespace Orvanta {

class BoosterController;
class BulletController;
class GroundController;
class ItemController;
class ObstacleController;
class PlatformController;
class PointController;
class TrapController;
class WallController;

/// The template of one obstacle kind: the kind its controller carries, and the template itself.
struct ObstacleControllerTemplate {
    ObstacleType obstacleType = ObstacleType::SPIKE_OBSTACLE;
    engine::TemplateRef controllerTemplate;
};

/// The template of one collectible item type, the same way.
struct ItemControllerTemplate {
    ItemType itemType = ItemType::COIN;
    engine::TemplateRef controllerTemplate;
};

class PoolManager : public engine::Component {
public:
    // Designer-set: one template per kind; each makes an object whose root carries the kind's
    // controller. Shared templates, owned by whoever built them; the pools only copy them.
    engine::TemplateRef platformControllerTemplate;
    engine::TemplateRef groundControllerTemplate;
    engine::TemplateRef pointControllerTemplate;
    engine::TemplateRef boosterControllerTemplate;
    engine::TemplateRef trapControllerTemplate;
    engine::TemplateRef bulletControllerTemplate;
    engine::TemplateRef wallControllerTemplate;
    std::vector<ItemControllerTemplate> itemControllerTemplates;          // one per type
    std::vector<ObstacleControllerTemplate> obstacleControllerTemplates;  // one per kind

    using ObstaclePool = TypedPool<ObstacleController, ObstacleType, ObstacleControllerTemplate>;
    using ItemPool = TypedPool<ItemController, ItemType, ItemControllerTemplate>;

    /// The registered pool manager, or nullptr.
    static PoolManager* Instance() { return instance; }

    // The pools, one per kind. What a pool hands out comes back inactive; the caller places,
    // activates and sets it up.
    Pool<PlatformController>& Platforms() { return platforms; }
    Pool<GroundController>& Grounds() { return grounds; }
    Pool<PointController>& Points() { return points; }
    Pool<BoosterController>& Boosters() { return boosters; }
    Pool<TrapController>& Traps() { return traps; }
    Pool<BulletController>& Bullets() { return bullets; }
    Pool<WallController>& Walls() { return walls; }
    /// Every item type together.
    ItemPool& Items() { return items; }
    /// Every obstacle kind together.
    ObstaclePool& Obstacles() { return obstacles; }
    const Pool<PlatformController>& Platforms() const { return platforms; }
    const Pool<GroundController>& Grounds() const { return grounds; }
    const Pool<PointController>& Points() const { return points; }
    const Pool<BoosterController>& Boosters() const { return boosters; }
    const Pool<TrapController>& Traps() const { return traps; }
    const Pool<BulletController>& Bullets() const { return bullets; }
    const Pool<WallController>& Walls() const { return walls; }
    const ItemPool& Items() const { return items; }
    const ObstaclePool& Obstacles() const { return obstacles; }

    /// Registers this pool manager; one registered before is destroyed at once with its object.
    void Awake() override;
    void OnDestroy() override;

private:
    static inline PoolManager* instance = nullptr;

    Pool<PlatformController> platforms{*this, platformControllerTemplate,
                                       "platformControllerTemplate"};
    Pool<GroundController> grounds{*this, groundControllerTemplate, "groundControllerTemplate"};
    Pool<PointController> points{*this, pointControllerTemplate, "pointControllerTemplate"};
    Pool<BoosterController> boosters{*this, boosterControllerTemplate, "boosterControllerTemplate"};
    Pool<TrapController> traps{*this, trapControllerTemplate, "trapControllerTemplate"};
    Pool<BulletController> bullets{*this, bulletControllerTemplate, "bulletControllerTemplate"};
    Pool<WallController> walls{*this, wallControllerTemplate, "wallControllerTemplate"};
    ItemPool items{*this,
                   itemControllerTemplates,
                   &ItemControllerTemplate::itemType,
                   "itemControllerTemplates",
                   "item",
                   "type"};
    ObstaclePool obstacles{*this,
                           obstacleControllerTemplates,
                           &ObstacleControllerTemplate::obstacleType,
                           "obstacleControllerTemplates",
                           "obstacle",
                           "kind"};
};

}  // namespace Orvanta
