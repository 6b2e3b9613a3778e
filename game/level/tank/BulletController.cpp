#include "game/level/tank/BulletController.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/PoolManager.h"
#include "game/level/tank/WallController.h"

namespace Orvanta {

void BulletController::OnSetup(int32_t damage, int32_t distance) {
    disableDistance = distance;
    damageAmount = damage;
    movementSpeed = Speed;
    StartRoutine(CRFly());
}

engine::Routine BulletController::CRFly() {
    engine::Transform& t = GetTransform();
    const glm::vec3 start = t.Position();
    const float range = static_cast<float>(disableDistance);
    const float speed = static_cast<float>(movementSpeed);
    for (;;) {
        const glm::vec3 heading = t.Forward();
        // The ray always reaches the full range from where the bullet is now, so a wall up to
        // twice the range from the muzzle is found once the bullet has flown part of the way.
        if (engine::PhysicsWorld::Instance().Raycast(t.Position(), heading, range, wallLayerMask,
                                                     lastHit)) {
            const glm::vec3 from = t.Position();
            const glm::vec3 to = lastHit.point;
            const float moveTime = glm::length(to - from) / speed;
            // The rest of the way to a known hit needs no more rays.
            for (float elapsed = 0.0f; elapsed < moveTime;) {
                elapsed += engine::Time::DeltaTime();
                t.SetPosition(from + (to - from) * std::clamp(elapsed / moveTime, 0.0f, 1.0f));
                co_await engine::NextFrame{};
            }
            const PoolManager* pool = PoolManager::Instance();
            const engine::SceneObject& root = lastHit.collider->GetTransform().Root()->Object();
            if (WallController* wall = pool ? pool->Walls().FindOwner(root) : nullptr) {
                wall->TakeDamage(damageAmount);
                if (EffectManager* effects = EffectManager::Instance()) {
                    effects->CreateBulletExplodeEffect(t.Position());
                }
                Object().SetActive(false);
                co_return;
            }
            // Something that is not a wall: the bullet flies on from the hit point.
        }
        t.SetPosition(t.Position() + heading * speed * engine::Time::DeltaTime());
        co_await engine::NextFrame{};
        if (glm::length(t.Position() - start) >= range) {
            Object().SetActive(false);
            co_return;
        }
    }
}

}  // namespace Orvanta
