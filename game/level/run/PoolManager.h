#pragma once
// Hands out the reusable pieces of a level, so that after the first use of a kind no piece is
// made or destroyed while the level is played. A pooled piece is free exactly when its object
// is inactive by its own flag: a piece goes back by deactivating itself, and the next request
// finds it. A request takes the first free piece of its kind in creation order, or makes a new
// one from the kind's template; either way the piece comes back inactive, and the caller places,
// activates and sets it up. The pools never shrink and never destroy a piece.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "game/core/CustomType.h"

namespace engine {
class SceneObject;
}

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
    // controller.
    engine::TemplateRef platformControllerTemplate;
    engine::TemplateRef groundControllerTemplate;
    engine::TemplateRef pointControllerTemplate;
    engine::TemplateRef boosterControllerTemplate;
    engine::TemplateRef trapControllerTemplate;
    engine::TemplateRef bulletControllerTemplate;
    engine::TemplateRef wallControllerTemplate;
    std::vector<ItemControllerTemplate> itemControllerTemplates;          // one per type
    std::vector<ObstacleControllerTemplate> obstacleControllerTemplates;  // one per kind

    /// The registered pool manager, or nullptr.
    static PoolManager* Instance() { return instance; }

    /// A free platform (inactive); nullptr only without a usable template (logged).
    PlatformController* GetPlatformController();
    GroundController* GetGroundController();
    PointController* GetPointController();
    BoosterController* GetBoosterController();
    TrapController* GetTrapController();
    BulletController* GetBulletController();
    WallController* GetWallController();
    /// A free item of `itemType`, made from the first template of that type when none is free;
    /// nullptr (logged) when no template of the type exists.
    ItemController* GetItemController(ItemType itemType);
    /// A free obstacle of `obstacleType`, made from the first template of that kind when none is
    /// free; nullptr (logged) when no template of the kind exists.
    ObstacleController* GetObstacleController(ObstacleType obstacleType);

    /// Makes free pieces until the pool holds `count` of the kind, so that a level builds what
    /// it will need while it loads rather than in the middle of play.
    void ReserveGroundControllers(std::size_t count);
    void ReservePointControllers(std::size_t count);
    void ReserveBoosterControllers(std::size_t count);
    void ReserveTrapControllers(std::size_t count);
    void ReserveWallControllers(std::size_t count);
    void ReserveBulletControllers(std::size_t count);
    void ReserveObstacleControllers(ObstacleType obstacleType, std::size_t count);
    void ReserveItemControllers(ItemType itemType, std::size_t count);

    /// The tile whose own object is exactly `platformTrans` (active or not), or nullptr.
    GroundController* FindGroundController(const engine::SceneObject& platformTrans) const;
    /// The wall whose own object is exactly `wallTrans` (active or not), or nullptr.
    WallController* FindWallController(const engine::SceneObject& wallTrans) const;

    /// Every piece made so far, per kind, in creation order.
    const std::vector<PlatformController*>& ListPlatformController() const {
        return listPlatformController;
    }
    const std::vector<GroundController*>& ListGroundController() const {
        return listGroundController;
    }
    const std::vector<PointController*>& ListPointController() const { return listPointController; }
    const std::vector<BoosterController*>& ListBoosterController() const {
        return listBoosterController;
    }
    const std::vector<TrapController*>& ListTrapController() const { return listTrapController; }
    const std::vector<BulletController*>& ListBulletController() const {
        return listBulletController;
    }
    const std::vector<WallController*>& ListWallController() const { return listWallController; }
    const std::vector<ItemController*>& ListItemController() const { return listItemController; }
    const std::vector<ObstacleController*>& ListObstacleController() const {
        return listObstacleController;
    }

    /// Registers this pool manager; one registered before is destroyed at once with its object.
    void Awake() override;
    void OnDestroy() override;

private:
    /// The first free piece of `list`, else a new one from the template (`field` names it in
    /// messages).
    template <typename T>
    T* Take(std::vector<T*>& list, const engine::TemplateRef& controllerTemplate,
            const char* field);
    template <typename T>
    T* MakeInstance(std::vector<T*>& list, const engine::TemplateRef& controllerTemplate,
                    const char* field);
    template <typename T>
    void Reserve(std::vector<T*>& list, const engine::TemplateRef& controllerTemplate,
                 const char* field, std::size_t count);
    template <typename T, typename Type, typename Entry>
    void ReserveTyped(std::vector<T*>& list, const std::vector<Entry>& templates, Type type,
                      Type (T::*typeOf)() const, Type Entry::*entryType, const char* field,
                      std::size_t count);
    /// The first free piece of `list` whose type (read by `typeOf`) is `type`, else a new one
    /// from the first entry of `templates` listed with that type. `piece` ("obstacle") and
    /// `typeWord` ("kind") word the messages; `field` names the template list.
    template <typename T, typename Type, typename Entry>
    T* TakeTyped(std::vector<T*>& list, const std::vector<Entry>& templates, Type type,
                 Type (T::*typeOf)() const, Type Entry::*entryType, const char* field,
                 const char* piece, const char* typeWord);

    static inline PoolManager* instance = nullptr;

    std::vector<PlatformController*> listPlatformController;
    std::vector<GroundController*> listGroundController;
    std::vector<PointController*> listPointController;
    std::vector<BoosterController*> listBoosterController;
    std::vector<TrapController*> listTrapController;
    std::vector<BulletController*> listBulletController;
    std::vector<WallController*> listWallController;
    std::vector<ItemController*> listItemController;          // every type together
    std::vector<ObstacleController*> listObstacleController;  // every kind together
};

}  // namespace Orvanta
