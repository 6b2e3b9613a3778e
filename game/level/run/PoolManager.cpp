/*
 * Serves level pieces from one growing list per kind. A request scans its list for an inactive
 * piece and, finding none, has MakeInstance build one from the template and append it; obstacles
 * and items are also matched by type, since their types share a list. The reserve calls fill the
 * same lists ahead of play through the same MakeInstance. A piece handed out is not marked as
 * taken: it counts as free until the caller activates it, so activate it before the next request
 * of its kind, or that request returns it again.
 */
#include "game/level/run/PoolManager.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/SingleInstance.h"
#include "game/level/run/BoosterController.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/PlatformController.h"
#include "game/level/run/PointController.h"
#include "game/level/run/Pooling.h"
#include "game/level/run/TrapController.h"
#include "game/level/run/obstacles/ObstacleController.h"
#include "game/level/tank/BulletController.h"
#include "game/level/tank/ItemController.h"
#include "game/level/tank/WallController.h"

namespace Orvanta {

namespace {

// Compares addresses, so a child of a piece's object does not match. The scan is linear over every
// piece made, in use or free.
template <typename T>
T* FindOwner(const std::vector<T*>& list, const engine::SceneObject& object) {
    for (T* piece : list) {
        if (&piece->Object() == &object) {
            return piece;
        }
    }
    return nullptr;
}

}  // namespace

void PoolManager::Awake() {
    TakeOverInstance(instance, *this);
}

void PoolManager::OnDestroy() {
    ReleaseInstance(instance, *this);
}

// A request grows the list only when every piece in it is in use: with 6 made and one inactive,
// that one is returned; with all 6 active, a seventh is made.
template <typename T>
T* PoolManager::Take(std::vector<T*>& list, const engine::TemplateRef& controllerTemplate,
                     const char* field) {
    if (T* piece = FirstFree(list)) {
        return piece;
    }
    return MakeInstance(list, controllerTemplate, field);
}

// The lists are filled here alone, and a failure returns before the append. That keeps null out of
// them, which the scans rely on: they dereference each entry untested.
template <typename T>
T* PoolManager::MakeInstance(std::vector<T*>& list, const engine::TemplateRef& controllerTemplate,
                             const char* field) {
    if (!controllerTemplate) {
        engine::Log::Error(std::string("PoolManager: ") + field +
                           " is not set; nothing was handed out");
        return nullptr;
    }
    // The pose is a placeholder, the origin without rotation (glm takes w first); the caller sets
    // the real one.
    T* piece = MakeInactivePiece<T>(Object().GetScene(), controllerTemplate, glm::vec3(0.0f),
                                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // MakeInactivePiece has already destroyed the copy in this case, so there is nothing left to
    // pool.
    if (!piece) {
        engine::Log::Error(std::string("PoolManager: ") + field + " '" +
                           controllerTemplate->Name() +
                           "' has no controller of its kind on its root; nothing was handed out");
        return nullptr;
    }
    list.push_back(piece);
    return piece;
}

// The string is the member's name as the messages show it; change both together.
PlatformController* PoolManager::GetPlatformController() {
    return Take(listPlatformController, platformControllerTemplate, "platformControllerTemplate");
}

GroundController* PoolManager::GetGroundController() {
    return Take(listGroundController, groundControllerTemplate, "groundControllerTemplate");
}

PointController* PoolManager::GetPointController() {
    return Take(listPointController, pointControllerTemplate, "pointControllerTemplate");
}

BoosterController* PoolManager::GetBoosterController() {
    return Take(listBoosterController, boosterControllerTemplate, "boosterControllerTemplate");
}

TrapController* PoolManager::GetTrapController() {
    return Take(listTrapController, trapControllerTemplate, "trapControllerTemplate");
}

WallController* PoolManager::GetWallController() {
    return Take(listWallController, wallControllerTemplate, "wallControllerTemplate");
}

BulletController* PoolManager::GetBulletController() {
    return Take(listBulletController, bulletControllerTemplate, "bulletControllerTemplate");
}

// The two member pointers let one routine serve obstacles and items: `typeOf` reads the type a
// piece carries, `entryType` the type a template is listed under. The entry's type selects what to
// build, but the piece's own type decides whether it is handed out.
template <typename T, typename Type, typename Entry>
T* PoolManager::TakeTyped(std::vector<T*>& list, const std::vector<Entry>& templates, Type type,
                          Type (T::*typeOf)() const, Type Entry::*entryType, const char* field,
                          const char* piece, const char* typeWord) {
    // Both tests are needed: a free piece of another type stays where it is for a request of that
    // type.
    for (T* candidate : list) {
        if (IsFree(candidate) && (candidate->*typeOf)() == type) {
            return candidate;
        }
    }
    // The first matching entry settles the request, whether its template works or not; a later
    // entry of the same type is not tried.
    for (const Entry& entry : templates) {
        if (entry.*entryType != type) {
            continue;
        }
        T* made = MakeInstance(list, entry.controllerTemplate, field);
        // A null `made` skips this check and is returned below, as MakeInstance has already logged
        // the reason.
        if (made && (made->*typeOf)() != type) {
            // Kept in the pool for its own type, but not handed out as this one.
            engine::Log::Error(std::string("PoolManager: the ") + piece + " template listed as " +
                               EnumName(type) + " makes a " + EnumName((made->*typeOf)()) +
                               "; no " + piece + " was placed");
            return nullptr;
        }
        return made;
    }
    engine::Log::Error(std::string("PoolManager: no ") + piece + " template of " + typeWord + " " +
                       EnumName(type) + "; no " + piece + " was placed");
    return nullptr;
}

ObstacleController* PoolManager::GetObstacleController(ObstacleType obstacleType) {
    return TakeTyped(listObstacleController, obstacleControllerTemplates, obstacleType,
                     &ObstacleController::ObstacleType, &ObstacleControllerTemplate::obstacleType,
                     "obstacleControllerTemplates", "obstacle", "kind");
}

ItemController* PoolManager::GetItemController(ItemType itemType) {
    return TakeTyped(listItemController, itemControllerTemplates, itemType,
                     &ItemController::ItemType, &ItemControllerTemplate::itemType,
                     "itemControllerTemplates", "item", "type");
}

// `count` is a total for the pool and includes pieces in use: with 12 in the list, a count of 20
// makes 8 more and a count of 10 makes none.
template <typename T>
void PoolManager::Reserve(std::vector<T*>& list, const engine::TemplateRef& controllerTemplate,
                          const char* field, std::size_t count) {
    while (list.size() < count) {
        // A failed build leaves the list's size unchanged, so without this return the loop would
        // never end.
        if (!MakeInstance(list, controllerTemplate, field)) {
            return;
        }
    }
}

// Like Reserve, but counted per type, because the list's size covers all types together. With 9
// obstacles of which 5 are of the wanted kind, a count of 8 makes 3 more.
template <typename T, typename Type, typename Entry>
void PoolManager::ReserveTyped(std::vector<T*>& list, const std::vector<Entry>& templates,
                               Type type, Type (T::*typeOf)() const, Type Entry::*entryType,
                               const char* field, std::size_t count) {
    // The first template of the type is the one a request would use.
    const auto entry = std::find_if(templates.begin(), templates.end(),
                                    [&](const Entry& e) { return e.*entryType == type; });
    if (entry == templates.end()) {
        return;  // a request for the type says so when it comes
    }
    auto have = static_cast<std::size_t>(std::count_if(
        list.begin(), list.end(), [&](const T* piece) { return (piece->*typeOf)() == type; }));
    for (; have < count; ++have) {
        const T* made = MakeInstance(list, entry->controllerTemplate, field);
        // Stops after the first piece of a different type, which stays pooled under its own; going
        // on would repeat the same template and add more that do not help this type.
        if (!made || (made->*typeOf)() != type) {
            return;
        }
    }
}

void PoolManager::ReserveGroundControllers(std::size_t count) {
    Reserve(listGroundController, groundControllerTemplate, "groundControllerTemplate", count);
}

void PoolManager::ReservePointControllers(std::size_t count) {
    Reserve(listPointController, pointControllerTemplate, "pointControllerTemplate", count);
}

void PoolManager::ReserveBoosterControllers(std::size_t count) {
    Reserve(listBoosterController, boosterControllerTemplate, "boosterControllerTemplate", count);
}

void PoolManager::ReserveTrapControllers(std::size_t count) {
    Reserve(listTrapController, trapControllerTemplate, "trapControllerTemplate", count);
}

void PoolManager::ReserveWallControllers(std::size_t count) {
    Reserve(listWallController, wallControllerTemplate, "wallControllerTemplate", count);
}

void PoolManager::ReserveBulletControllers(std::size_t count) {
    Reserve(listBulletController, bulletControllerTemplate, "bulletControllerTemplate", count);
}

void PoolManager::ReserveObstacleControllers(ObstacleType obstacleType, std::size_t count) {
    ReserveTyped(listObstacleController, obstacleControllerTemplates, obstacleType,
                 &ObstacleController::ObstacleType, &ObstacleControllerTemplate::obstacleType,
                 "obstacleControllerTemplates", count);
}

void PoolManager::ReserveItemControllers(ItemType itemType, std::size_t count) {
    ReserveTyped(listItemController, itemControllerTemplates, itemType, &ItemController::ItemType,
                 &ItemControllerTemplate::itemType, "itemControllerTemplates", count);
}

// Whatever the parameter's name suggests, it is matched against tiles, not platforms.
GroundController* PoolManager::FindGroundController(
    const engine::SceneObject& platformTrans) const {
    return FindOwner(listGroundController, platformTrans);
}

WallController* PoolManager::FindWallController(const engine::SceneObject& wallTrans) const {
    return FindOwner(listWallController, wallTrans);
}

}  // namespace Orvanta
