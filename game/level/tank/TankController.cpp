/*
 * Drives the tank from Update, with isMoving as the gate: OnSetup opens it, and a crash or the
 * finish closes it. Each driving frame turns the pointer's drag into a heading, moves the tank
 * inside the lane, tests its contact box at the new place and then counts towards the next volley.
 * After the finish a routine takes over the movement, since Update returns early from then on.
 * Magnet mode runs in a routine of its own and tells its listeners about its progress through
 * GameEvents.
 */
#include "game/level/tank/TankController.h"
#include "game/core/MustExist.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/ModelLibrary.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "game/core/GameEvents.h"
#include "game/core/ServicesManager.h"
#include "game/core/SingleInstance.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/tank/BulletController.h"
#include "game/level/tank/DataManager.h"
#include "game/level/tank/WeaponShop.h"
#include "game/sound/SoundManager.h"

namespace Orvanta {

namespace {

constexpr glm::vec3 kWorldForward{0.0f, 0.0f, 1.0f};
constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};
constexpr float kPointerUnit = 100.0f;  // screen pixels per unit of steering input
constexpr float kSideShot = 0.1f;       // side bullets leave at atan(0.1), about 5.7 degrees

// The clamp keeps a long frame from overshooting: with a steering speed of 4 and a frame of 0.5 s
// the factor 2 becomes 1, which lands exactly on b.
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// A vector too short to have a direction becomes zero instead of dividing by nearly nothing;
// SetHeading then ignores it.
glm::vec3 Normalize(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

}  // namespace

void TankController::Awake() {
    TakeOverInstance(instance, *this);
    seat = this;
}

void TankController::OnDestroy() {
    // Cleared only while it still points here, so destroying this tank doesn't unseat another one
    // that has registered since.
    if (seat == this) {
        seat = nullptr;
    }
    ReleaseInstance(instance, *this);
}

// Only the address is kept, so the record must outlive the drive and the roll after the finish.
// Update reads it without a null check, which holds because isMoving becomes true nowhere else.
void TankController::OnSetup(const TankParams& tParams) {
    tankParams = &tParams;
    isMoving = true;
}

// Mesh and texture are handled separately. An empty mesh name keeps the present mesh, seat and
// muzzle, whereas an empty or unknown texture name clears the texture. Without a band nothing
// changes.
void TankController::UpdateTankModel() {
    const IngameManager* ingame = IngameManager::Instance();
    const TankParamsConfiguration* band = ingame ? ingame->GetTankParamsConfiguration() : nullptr;
    if (!band) {
        return;
    }
    if (meshFilter && !band->TankMesh().empty()) {
        const engine::ModelInfo& model = engine::ModelLibrary::Info(band->TankMesh());
        meshFilter->SetMesh(model.mesh);
        // Each look has its hatch and barrel in its own place; the seat and the muzzle follow.
        const auto seat = model.anchors.find("seat");
        // This `seat` is the anchor lookup's result and hides the `seat` that Awake sets. A model
        // lacking the anchor leaves the seat where it was.
        if (playerPoint && seat != model.anchors.end()) {
            playerPoint->SetLocalPosition(seat->second);
        }
        const auto muzzle = model.anchors.find("muzzle");
        if (muzzleFlashEffect && muzzle != model.anchors.end()) {
            muzzleFlashEffect->GetTransform().SetLocalPosition(muzzle->second);
        }
    }
    if (meshRenderer && meshRenderer->SharedMaterial()) {
        engine::TextureRef texture;
        if (!band->TankTexture().empty()) {
            const auto found = std::find_if(
                tankTextures.begin(), tankTextures.end(),
                [&](const engine::TextureRef& t) { return t && t->Name() == band->TankTexture(); });
            if (found != tankTextures.end()) {
                texture = *found;
            } else {
                engine::Log::Warning("TankController: no texture '" + band->TankTexture() +
                                     "' among tankTextures; the tank is drawn without one");
            }
        }
        // This writes to the shared material, so whatever else draws with that material changes
        // too.
        meshRenderer->SharedMaterial()->mainTexture = texture;
    }
}

void TankController::SetHeading(const glm::vec3& heading) {
    if (glm::length(heading) <= 1e-5f) {
        return;
    }
    GetTransform().SetRotation(glm::quatLookAtLH(glm::normalize(heading), kWorldUp));
}

void TankController::Update() {
    if (!isMoving) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    const float steering = static_cast<float>(tankParams->SteeringSpeed());
    const float speed = static_cast<float>(tankParams->MovementSpeed());
    engine::Transform& t = GetTransform();

    // Steering input: the pointer's movement since the last touch frame. It is kept when the
    // touch ends, so a released drag still pushes while the tank straightens out.
    const glm::vec3 pointer{engine::Input::PointerPosition().x / kPointerUnit, 0.0f, 0.0f};
    // The first touch frame only records where the finger is, so a new drag is measured from there
    // and not from the last touch. While held, the difference is taken frame by frame: 25 pixels
    // give 0.25, and a resting finger gives 0 and stops the turning.
    if (engine::Input::PointerDown()) {
        firstInput = pointer;
    } else if (engine::Input::PointerHeld()) {
        steeringDir = pointer - firstInput;
        firstInput = pointer;
    } else {
        SetHeading(Lerp(t.Forward(), kWorldForward, dt * steering));
    }

    const glm::vec3 p = t.Position();
    const glm::vec3 f = t.Forward();
    glm::vec3 h = Normalize(f + steeringDir * steering * dt);
    // Half the tank's extent along world x, so that its sides and not its centre stop at the
    // border. With a half extent of 1.5 in the lane of half width 7, x stays within -5.5 and 5.5.
    // The clamp needs this value to be no larger than LaneHalfWidth.
    const float w = meshRenderer ? meshRenderer->WorldBounds().Extents().x : 0.0f;
    const float x = std::clamp(p.x + dt * f.x * speed, w - LaneHalfWidth, LaneHalfWidth - w);
    // At a border the tank straightens out instead of turning further outwards.
    if ((h.x < 0.0f && x == w - LaneHalfWidth) || (h.x > 0.0f && x == LaneHalfWidth - w)) {
        // The exact comparison above works because clamp returns the bound itself, computed by the
        // same expression. The heading restarts from f, so this frame's drag is dropped.
        h = Lerp(f, kWorldForward, dt * steering);
    }
    SetHeading(h);
    // This frame's move follows the heading from before this frame's steering.
    t.SetPosition({x, p.y + dt * f.y * speed, p.z + dt * f.z * speed});

    if (Touches(wallLayerMask)) {
        Crash();
    }
    if (Touches(finishLayerMask)) {
        // Closing the gate first keeps the next Update from completing the level again while the
        // tank still overlaps the finish.
        isMoving = false;
        if (IngameManager* ingame = IngameManager::Instance()) {
            ingame->CompletedLevel();
        }
        StartRoutine(CRMoveAfterFinish());
    }

    // Volleys fall on whole frames and the surplus over the interval is dropped, so the rate
    // never runs above FireRate. A rate of 0 never fires.
    rateOfFire += dt;
    const int32_t fireRate = tankParams->FireRate();
    if (WeaponShop::VolleyDue(rateOfFire, fireRate)) {
        // Example: at rate 30 the interval is about 0.033 s, so with frames of 0.02 s a volley
        // falls on every second frame, 25 a second.
        rateOfFire = 0.0f;
        Fire();
    }
}

bool TankController::Touches(uint32_t layerMask) {
    const engine::Transform& centre = meshRenderer ? meshRenderer->GetTransform() : GetTransform();
    return engine::PhysicsWorld::Instance().OverlapBox(centre.Position(), ContactHalfExtents,
                                                       GetTransform().Rotation(), layerMask,
                                                       overlaps) > 0;
}

// Hides the hull and removes its collider but leaves the object active. No roll follows, unlike at
// the finish.
void TankController::Crash() {
    isMoving = false;
    if (MustExist(meshRenderer, "meshRenderer")) {
        meshRenderer->SetEnabled(false);
    }
    if (MustExist(meshCollider, "meshCollider")) {
        meshCollider->SetEnabled(false);
    }
    // The character dies and is thrown out of the tank.
    if (PlayerController* player = PlayerController::Instance()) {
        player->PlayerDied();
        player->PlayerCrashed();
    }
    if (IngameManager* ingame = IngameManager::Instance()) {
        ingame->GameOver();
    }
    if (EffectManager* effects = EffectManager::Instance()) {
        effects->CreateTankExplodeEffect(GetTransform().Position(), GetTransform().Rotation());
    }
}

void TankController::Fire() {
    if (!MustExist(muzzleFlashEffect, "muzzleFlashEffect")) {
        return;
    }
    const engine::Transform& muzzle = muzzleFlashEffect->GetTransform();
    const glm::vec3 pos = muzzle.Position();
    const glm::vec3 forward = muzzle.Forward();
    // Added to or taken from the unit forward vector; CreateBullet normalizes the sum. A side
    // bullet is 3 units off the axis after 30 units forward.
    const glm::vec3 side = muzzle.Right() * kSideShot;
    SoundManager* sound = ServicesManager::Get<SoundManager>();
    // One sound per volley, however many bullets it has, and none when no pattern will fire.
    if (sound && tankParams->ShotAmount() > 0) {
        sound->PlayShot();
    }
    switch (tankParams->ShotAmount()) {
        case 1:
            CreateBullet(pos, forward);
            break;
        case 2:
            CreateBullet(pos, forward + side);
            CreateBullet(pos, forward - side);
            break;
        case 3:
            CreateBullet(pos, forward);
            CreateBullet(pos, forward + side);
            CreateBullet(pos, forward - side);
            break;
        default:
            break;  // no shot pattern bought
    }
}

// When the pool hands out nothing, this bullet is left out and the rest of the volley goes on.
// Power and distance come from DataManager at each shot, not from the weapon record: distance
// level 11 gives 13 + 10 × 3 = 43 units.
void TankController::CreateBullet(const glm::vec3& pos, const glm::vec3& forward) {
    PoolManager* pool = PoolManager::Instance();
    BulletController* bullet = pool ? pool->Bullets().Take() : nullptr;
    if (!bullet) {
        return;
    }
    engine::Transform& t = bullet->GetTransform();
    t.SetPosition(pos);
    t.SetRotation(glm::quatLookAtLH(glm::normalize(forward), kWorldUp));
    bullet->Object().SetActive(true);
    bullet->OnSetup(DataManager::CurrentFirePower(), DataManager::CurrentFireDistance());
}

// Speeds are read once at the start. Each pass straightens the tank further towards +z and moves
// it along its new heading, with no lane clamp and no contact tests.
engine::Routine TankController::CRMoveAfterFinish() {
    engine::Transform& t = GetTransform();
    const float steering = static_cast<float>(tankParams->SteeringSpeed());
    const float speed = static_cast<float>(tankParams->MovementSpeed());
    for (float timeCount = AfterFinishSeconds; timeCount > 0.0f;) {
        const float dt = engine::Time::DeltaTime();
        SetHeading(Lerp(t.Forward(), kWorldForward, dt * steering));
        t.Translate(t.Forward() * speed * dt);
        co_await engine::NextFrame{};
        timeCount -= engine::Time::DeltaTime();
    }
}

void TankController::ActiveMagnetMode() {
    // A second magnet neither restarts nor extends the countdown.
    if (isActiveMagnetMode) {
        return;
    }
    // Set before the routine starts, so another magnet picked up in the same frame is already
    // turned away.
    isActiveMagnetMode = true;
    StartRoutine(CRMagnetMode());
}

engine::Routine TankController::CRMagnetMode() {
    const PlayerController* player = PlayerController::Instance();
    // Without a character the time is 0: the loop is skipped, and listeners get the opening event
    // and the end event straight after each other.
    const float maxActiveTime = player ? static_cast<float>(player->MagnetModeActiveTime()) : 0.0f;
    float activeTime = maxActiveTime;
    GameEvents::MagnetModeTimeChanged.Raise(maxActiveTime, maxActiveTime);
    while (activeTime > 0.0f) {
        co_await engine::NextFrame{};
        activeTime -= engine::Time::DeltaTime();
        // Raised before the state check, so listeners also get the frame that ends the mode. The
        // last value can lie below zero: 0.01 s left minus a frame of 0.02 s gives -0.01.
        GameEvents::MagnetModeTimeChanged.Raise(maxActiveTime, activeTime);
        // A pause, a revive, a lost or a completed level ends magnet mode at once.
        const IngameManager* ingame = IngameManager::Instance();
        if (!ingame || ingame->IngameState() != IngameState::Ingame_Playing) {
            break;
        }
    }
    // Cleared before the event, so a listener that asks IsActiveMagnetMode already gets false.
    isActiveMagnetMode = false;
    GameEvents::MagnetModeEnded.Raise();
}

}  // namespace Orvanta
