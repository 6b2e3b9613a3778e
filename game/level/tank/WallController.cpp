#include "game/level/tank/WallController.h"
#include "game/core/MustExist.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/core/GameEvents.h"
#include "game/core/ServicesManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/run/TankSeat.h"
#include "game/level/tank/ItemController.h"
#include "game/sound/SoundManager.h"

namespace Orvanta {

namespace {

constexpr glm::vec3 kWorldBack{0.0f, 0.0f, -1.0f};
constexpr float kBottomBrickSearch = 100.0f;  // how far behind a bottom brick the tank is sought
constexpr float kBelowTheLane = -2.0f;        // a brick this low has missed the lane
constexpr float kLaneCentreX = 0.0f;          // the road runs along the lane's middle
// Physics steps after the blast in which the bricks still meet each other.
constexpr int kBrickContactSteps = 6;

using SoundClip = const engine::AudioClipRef& (SoundManager::*)() const;

void PlaySound(SoundClip clip) {
    if (SoundManager* sound = ServicesManager::Get<SoundManager>()) {
        sound->PlaySound((sound->*clip)());
    }
}

}  // namespace

void WallController::ShowWall(bool show) {
    if (MustExist(wallCollider, "wallCollider")) {
        wallCollider->SetEnabled(show);
    }
    if (MustExist(canvasTrans, "canvasTrans")) {
        canvasTrans->SetActive(show);
    }
    for (engine::Rigidbody* brick : brickRigidbodies) {
        brick->Object().SetActive(show);
    }
}

void WallController::OnSetup(const WallParams& wallParams) {
    if (wallParams.IsEmptyWall()) {
        // A gap in the row; its health stays as it was (0 for a wall that never had any).
        ShowWall(false);
        return;
    }
    ShowWall(true);
    currentHealth = maxHealth = wallParams.WallHealthAmount();
    if (MustExist(healthSlider, "healthSlider")) {
        healthSlider->SetFillAmount(1.0f);
    }

    usedItemPoints.clear();
    const bool magnet = wallParams.MagnetItemFrequency() >= engine::Random::Value();
    if ((magnet || wallParams.CoinItemAmount() > 0) && itemPointTrans.empty()) {
        engine::Log::Error("WallController: wall '" + Object().Name() +
                           "' has no item points; its items are not placed");
        return;
    }
    if (magnet) {
        PlaceItem(ItemType::MAGNET);
    }
    for (int32_t i = 0; i < wallParams.CoinItemAmount(); ++i) {
        if (usedItemPoints.size() == itemPointTrans.size()) {
            break;
        }
        PlaceItem(ItemType::COIN);
    }
}

void WallController::PlaceItem(ItemType itemType) {
    const auto count = static_cast<int32_t>(itemPointTrans.size());
    int32_t index = engine::Random::Range(0, count);
    while (std::find(usedItemPoints.begin(), usedItemPoints.end(), index) != usedItemPoints.end()) {
        index = engine::Random::Range(0, count);
    }
    usedItemPoints.push_back(index);
    PoolManager* pool = PoolManager::Instance();
    ItemController* item = pool ? pool->Items().Take(itemType) : nullptr;
    if (!item) {
        return;
    }
    // Items are not the wall's children: they stay where they are when it bursts.
    item->GetTransform().SetPosition(itemPointTrans[static_cast<std::size_t>(index)]->Position());
    item->Object().SetActive(true);
}

void WallController::TakeDamage(int32_t damage) {
    if (currentHealth <= 0) {
        return;
    }
    // Widened, so no damage value can overflow; a negative damage never heals.
    const int64_t left = static_cast<int64_t>(currentHealth) - damage;
    currentHealth = static_cast<int32_t>(std::clamp<int64_t>(left, 0, currentHealth));
    if (MustExist(healthSlider, "healthSlider")) {
        healthSlider->SetFillAmount(static_cast<float>(currentHealth) /
                                    static_cast<float>(maxHealth));
    }
    if (currentHealth > 0) {
        PlaySound(&SoundManager::BulletExplode);
        return;
    }
    PlaySound(&SoundManager::WallExplode);
    if (MustExist(canvasTrans, "canvasTrans")) {
        canvasTrans->SetActive(false);
    }
    if (MustExist(wallCollider, "wallCollider")) {
        wallCollider->SetEnabled(false);  // the tank may pass now
    }
    StartRoutine(CRBurst());
    GameEvents::WallBroken.Raise(GetTransform().Position());
}

namespace {

// Only a brick low enough is looked up for its renderer: this runs for every brick of every
// burst wall each frame. A brick fallen under the lane is hidden by the road from the camera
// above it, though it may still lie inside the camera's view; beside the road it is seen until
// it leaves the view.
bool LeftOrFallenFromView(const engine::Rigidbody& brick, float behind) {
    const glm::vec3 at = brick.GetTransform().Position();
    if (at.z < behind) {
        return true;
    }
    if (at.y >= kBelowTheLane) {
        return false;
    }
    if (std::abs(at.x - kLaneCentreX) < TankSeat::LaneHalfWidth) {
        return true;
    }
    const auto* renderer = brick.Object().GetComponent<engine::MeshRenderer>();
    return renderer && !renderer->IsVisible();
}

}  // namespace

engine::Routine WallController::CRBurst() {
    // The tank comes from behind, so the bottom brick in line with it is the one in front of
    // it, and the bricks fly away from the tank.
    glm::vec3 explosionPos = GetTransform().Position();
    engine::RaycastHit hit;
    for (engine::Transform* brick : bottomBrickTrans) {
        if (engine::PhysicsWorld::Instance().Raycast(brick->Position(), kWorldBack,
                                                     kBottomBrickSearch, playerLayerMask, hit)) {
            explosionPos = brick->Position();
            break;
        }
    }
    for (engine::Rigidbody* brick : brickRigidbodies) {
        brick->SetKinematic(false);
    }
    co_await engine::WaitPhysicsStep{};
    for (engine::Rigidbody* brick : brickRigidbodies) {
        brick->AddExplosionForce(ExplosionForce, explosionPos, ExplosionRadius,
                                 ExplosionUpwardsModifier);
    }
    // Pressed together at the blast, the bricks knock each other into their tumble; once they
    // fly apart their contacts among themselves only cost, so from then on they pass through
    // each other (and still meet everything else).
    for (int step = 0; step < kBrickContactSteps; ++step) {
        co_await engine::WaitPhysicsStep{};
    }
    for (engine::Rigidbody* brick : brickRigidbodies) {
        brick->SetDebris(true);
    }
    // The bricks stay wherever physics leaves them; nothing is restored. Those the tank has
    // left behind, and those fallen below the lane out of the camera's view (nothing stops a
    // fall there, so they never come back), are switched off so that physics stops working on
    // them.
    for (std::size_t flying = brickRigidbodies.size(); flying > 0;) {
        co_await engine::NextFrame{};
        const TankSeat* tank = TankSeat::Instance();
        if (!tank) {
            co_return;
        }
        const float behind = tank->GetTransform().Position().z - PlayerController::RecycleDistance;
        flying = 0;
        for (engine::Rigidbody* brick : brickRigidbodies) {
            engine::SceneObject& o = brick->Object();
            if (!o.ActiveSelf()) {
                continue;
            }
            if (LeftOrFallenFromView(*brick, behind)) {
                o.SetActive(false);
            } else {
                ++flying;
            }
        }
    }
}

}  // namespace Orvanta
