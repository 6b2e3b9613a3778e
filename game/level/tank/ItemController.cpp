/*
 * Runs a pickup along two paths. Update spins it and tests its render box against the player's
 * layers every frame, while a coin also has a routine that waits for magnet mode and then carries
 * it to the character. The routine only moves the coin; the reward comes from the pickup test in
 * both cases. Sound, effects, coins and tank are each looked up at the moment of pickup, and an
 * absent one is skipped without stopping the rest.
 */
#include "game/level/tank/ItemController.h"
#include "game/core/MustExist.h"

#include <glm/geometric.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CoinManager.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/TankSeat.h"
#include "game/sound/SoundManager.h"

namespace Orvanta {

namespace {

constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};

bool Playing() {
    const IngameManager* ingame = IngameManager::Instance();
    return ingame && ingame->IngameState() == IngameState::Ingame_Playing;
}

bool MagnetModeOn() {
    const TankSeat* tank = TankSeat::Instance();
    return tank && tank->IsActiveMagnetMode();
}

}  // namespace

void ItemController::Start() {
    rotatingSpeed = engine::Random::Range(minRotatingSpeed, maxRotatingSpeed);
    if (itemType == ItemType::COIN) {
        StartRoutine(CRMoveToPlayer());
    }
}

void ItemController::Update() {
    engine::Transform& t = GetTransform();
    t.RotateAround(t.Position(), kWorldUp, rotatingSpeed * engine::Time::DeltaTime());
    TryCollect();
}

// With no renderer there is no box to test, so the item can't be picked up. Every type other than
// MAGNET takes the coin branch and adds one coin.
void ItemController::TryCollect() {
    if (!MustExist(meshRenderer, "meshRenderer")) {
        return;
    }
    engine::Transform& t = GetTransform();
    const engine::Bounds box = meshRenderer->WorldBounds();
    if (engine::PhysicsWorld::Instance().OverlapBox(box.Center(), box.Extents(), t.Rotation(),
                                                    playerLayerMask, overlaps) == 0) {
        return;
    }
    SoundManager* sound = ServicesManager::Get<SoundManager>();
    EffectManager* effects = EffectManager::Instance();
    if (itemType == ItemType::MAGNET) {
        if (sound) {
            sound->PlaySound(sound->EnableMagnetMode());
        }
        if (effects) {
            effects->CreateCollectMagnetItemEffect(box.Center());
        }
        if (TankSeat* tank = TankSeat::Instance()) {
            tank->ActiveMagnetMode();
        }
    } else {
        if (sound) {
            sound->PlaySound(sound->CollectCoinItem());
        }
        if (CoinManager* coins = ServicesManager::Get<CoinManager>()) {
            coins->AddCollectedCoins(1, 0.0f);
        }
        if (effects) {
            effects->CreateCollectCoinItemEffect(box.Center());
        }
    }
    // Detaching and switching off come last, after the box centre has been used for the effect,
    // and happen for both types whichever services were absent.
    t.SetParent(nullptr, true);
    Object().SetActive(false);
}

engine::Routine ItemController::CRMoveToPlayer() {
    engine::Transform& t = GetTransform();
    co_await engine::NextFrame{};
    // Waiting: a coin starts homing only during magnet mode and within reach. One right above
    // or below the character (horizontal distance 0) stays put.
    for (;;) {
        const PlayerController* player = PlayerController::Instance();
        if (player && MagnetModeOn()) {
            const glm::vec3 offset = player->GetTransform().Position() - t.Position();
            // Height is left out of the reach test: an offset of (30, 5, 40) gives exactly 50 and
            // is still within reach.
            const float d = glm::length(glm::vec2(offset.x, offset.z));
            if (d > 0.0f && d <= MagnetReach) {
                break;
            }
        }
        co_await engine::NextFrame{};
    }
    // Homing: no more looking at magnet mode or distance. Leaving play stops it for good.
    while (Playing()) {
        const PlayerController* player = PlayerController::Instance();
        if (!player) {
            co_return;
        }
        const glm::vec3 offset = player->GetTransform().Position() - t.Position();
        const float length = glm::length(offset);
        // Guards the division below when the coin already sits on the character's position.
        if (length > 1e-5f) {
            // At 0.02 s per frame a step is 2 units, however little distance remains.
            t.Translate(offset / length * HomingSpeed * engine::Time::DeltaTime());
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace Orvanta
