#include "game/level/run/PlayerController.h"
#include "game/core/MustExist.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameEvents.h"
#include "game/core/ServicesManager.h"
#include "game/core/SingleInstance.h"
#include "game/economy/CoinManager.h"
#include "game/level/run/CameraController.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PoolManager.h"
#include "game/level/run/TankSeat.h"
#include "game/level/run/obstacles/ObstacleController.h"
#include "game/services/ShareManager.h"
#include "game/sound/SoundManager.h"

namespace Orvanta {

namespace {

constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kWorldRight{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kWorldForward{0.0f, 0.0f, 1.0f};
constexpr glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};

constexpr float kBounceLength = 10.0f;      // one arc, the same as the platform pitch
constexpr int kTankJumpSamples = 40;        // samples of the arc into the tank after its start
constexpr float kSeatDrop = 1.5f;           // the character sinks into the seat by this much
constexpr double kDyingSeconds = 0.5;       // from burning, freezing or falling to death
constexpr double kUpgradePanelDelay = 0.5;  // seated until the upgrade panel opens
constexpr double kReviveDelay = 0.5;        // back on the last tile at least this long
// The camera counts as settled once it moves forwards or back slower than this (world units a
// second) for a few frames; a camera that keeps moving holds a touched figure this long at most.
constexpr float kSettledCameraSpeed = 0.5f;
constexpr int kSettledFrames = 6;
constexpr double kMaxSettleSeconds = 1.5;
constexpr float kSteeringDepth = 10.0f;  // depth at which a touch is mapped into the world
// Half sizes: the box is 0.5 wide, 1 high and 0.5 deep around the character's position, so landing
// up to 0.25 beyond a tile's collider edge still counts as ground.
constexpr glm::vec3 kGroundProbeHalfExtents{0.25f, 0.5f, 0.25f};
constexpr float kFallImpulse = 30.0f;
constexpr float kFallAngularImpulse = 15.0f;
constexpr float kCrashImpulse = 12.0f;

void TakeScreenshot() {
    if (ShareManager* share = ServicesManager::Get<ShareManager>()) {
        share->CreateScreenshot();
    }
}

IngameState LevelState() {
    const IngameManager* ingame = IngameManager::Instance();
    // Without a level the answer is a state other than Pause, so the waiting loop in CRBounce
    // cannot hang.
    return ingame ? ingame->IngameState() : IngameState::Ingame_GameOver;
}

void ReportDeathToLevel() {
    if (IngameManager* ingame = IngameManager::Instance()) {
        ingame->HandlePlayerDied();
    }
}

}  // namespace

bool PlayerController::IsLeftBehind(float z) {
    if (!instance || instance->playerState != PlayerState::Player_Living) {
        return false;
    }
    float front = instance->GetTransform().Position().z;
    // A fall throws the figure forwards; the tile it may be revived on must stay where it was.
    if (instance->playerRigidbody && !instance->playerRigidbody->IsKinematic()) {
        front = std::min(front, instance->savedLastPos.z + kBounceLength);
    }
    return z < front - RecycleDistance;
}

glm::vec3 PlayerController::CalculateQuadraticBezierPoint(float t, const glm::vec3& p0,
                                                          const glm::vec3& p1,
                                                          const glm::vec3& p2) {
    // The three weights add up to 1. At t = 0.5 they are 0.25, 0.5 and 0.25, so the curve passes
    // through both ends but goes only halfway towards the control point.
    const float u = 1.0f - t;
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

void PlayerController::Awake() {
    TakeOverInstance(instance, *this);
}

void PlayerController::OnDestroy() {
    ReleaseInstance(instance, *this);
}

void PlayerController::LandOn(const GroundController& ground) {
    const TileContent content = ground.Content();
    const int32_t before = currentPoint;
    currentPoint = Utilities::PointsAfterTile(currentPoint, content);
    // What the multipliers and traps do shows where it happens: the figure, and the points (a
    // point label only adds, and shows on its own).
    if (const char* text = ground.ChangeText(content)) {
        GroundController::PointsChanged.Raise(
            PointsChange{text, before, currentPoint, GetTransform().Position()});
    }
}

bool PlayerController::SpendPoints(int32_t price) {
    // Something free is had whatever the points are.
    if (price > 0 && currentPoint < price) {
        return false;
    }
    currentPoint -= price;
    return true;
}

void PlayerController::OnEnable() {
    ingameStateToken = IngameManager::IngameStateChanged.Subscribe(
        [this](IngameState state) { OnIngameStateChanged(state); });
}

void PlayerController::OnDisable() {
    IngameManager::IngameStateChanged.Unsubscribe(ingameStateToken);
}

void PlayerController::Start() {
    SetPlayerState(PlayerState::Player_Prepare);
    isStopControl = true;
    if (MustExist(playerRigidbody, "playerRigidbody")) {
        playerRigidbody->SetKinematic(true);
    }
    ShowEffect(burnedEffect, false);
    ShowEffect(freezedEffect, false);
    if (MustExist(meshRenderer, "meshRenderer")) {
        originalColor = meshRenderer->GetMaterial()->color;
    }
}

void PlayerController::SetPlayerParams(const PlayerParams& pParams) {
    playerParams = pParams;
}

void PlayerController::SetPlayerState(Orvanta::PlayerState state) {
    if (playerState == state) {
        return;
    }
    playerState = state;
    if (cameraController) {
        cameraController->SetFollowing(state == PlayerState::Player_Living);
    }
    PlayerStateChanged.Raise(state);
}

void PlayerController::OnIngameStateChanged(IngameState state) {
    if (state == IngameState::Ingame_CompleteLevel) {
        // The points the figure did not spend are worth coins, banked with the level's others.
        if (CoinManager* coins = ServicesManager::Get<CoinManager>()) {
            if (const int32_t bonus = coins->CoinsForPoints(currentPoint); bonus > 0) {
                coins->AddCollectedCoins(bonus, 0.0f);
            }
        }
        SetPlayerState(PlayerState::Player_CompletedLevel);
        TakeScreenshot();
        return;
    }
    if (state != IngameState::Ingame_Playing || !waitingForPlay) {
        return;
    }
    waitingForPlay = false;
    SetPlayerState(PlayerState::Player_Living);
    const IngameManager* ingame = IngameManager::Instance();
    if (ingame && ingame->IsRevived()) {
        StartRoutine(CRRevive());
    } else if (isStopControl) {
        isStopControl = false;
        StartRoutine(CRBounce());
    }
}

void PlayerController::PlayerDied() {
    SetPlayerState(PlayerState::Player_Died);
    // Set before the callers report the death to the level, so a later return to Playing is
    // recognised as a revival.
    waitingForPlay = true;
    PlaySound(&SoundManager::PlayerExploded);
    TakeScreenshot();
}

void PlayerController::PlayerCrashed() {
    engine::Transform& t = GetTransform();
    t.SetParent(nullptr, true);
    if (MustExist(playerRigidbody, "playerRigidbody")) {
        playerRigidbody->SetKinematic(false);
        const glm::vec3 push = glm::normalize(kWorldUp * 4.0f + t.Forward()) * kCrashImpulse;
        playerRigidbody->AddForceAtPosition(push, t.Position(), engine::ForceMode::Impulse);
    }
    if (cameraController) {
        cameraController->Shake();
    }
}

void PlayerController::Update() {
    if (playerState != PlayerState::Player_Living || isStopControl ||
        LevelState() == IngameState::Ingame_Pause) {
        return;
    }
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return;
    }
    const glm::vec2 touch = engine::Input::PointerPosition();
    const float worldX = camera->ScreenToWorldPoint({touch.x, touch.y, kSteeringDepth}).x;
    if (engine::Input::PointerDown()) {
        firstInputX = worldX;
        lastTouch = touch;
        return;
    }
    if (!engine::Input::PointerHeld()) {
        return;
    }
    // Last frame's touch as seen through this frame's view: the camera's own slide after the
    // character is no drag, or a finger held still would push the character on and on.
    firstInputX = camera->ScreenToWorldPoint({lastTouch.x, lastTouch.y, kSteeringDepth}).x;
    lastTouch = touch;
    // The distance steered is the difference of the two distances from the track's centre
    // line, so a drag across the centre moves the character less than its length.
    const float amount =
        std::abs(std::abs(worldX) - std::abs(firstInputX)) * swipeSpeed * engine::Time::DeltaTime();
    engine::Transform& t = GetTransform();
    glm::vec3 p = t.Position();
    p.x += worldX > firstInputX ? amount : -amount;
    t.SetPosition(p);
    firstInputX = worldX;
}

std::optional<glm::vec3> PlayerController::LandingPoint() const {
    if (!inArc || playerState != PlayerState::Player_Living) {
        return std::nullopt;
    }
    return glm::vec3{GetTransform().Position().x, arcEnd.y, arcEnd.z};
}

// The visible mesh has its own transform, which spins and shifts without turning the character
// itself. meshRenderer must be set for this call.
engine::Transform& PlayerController::Figure() const {
    return meshRenderer->GetTransform();
}

void PlayerController::ShowEffect(engine::ParticleSystem* effect, bool show) const {
    if (!MustExist(effect, "effect")) {
        return;
    }
    effect->Object().SetActive(show);
    if (show) {
        effect->Play();
    }
}

void PlayerController::PlaySound(SoundClip clip) const {
    if (SoundManager* sound = ServicesManager::Get<SoundManager>()) {
        sound->PlaySound((sound->*clip)());
    }
}

void PlayerController::BuildArc(const glm::vec3& start, const glm::vec3& end, int samples) {
    // For a level arc the peak is half of bouncingHeight: a height of 4 lifts the character by 2.
    // The list gets samples + 1 points, both ends included, and replaces the arc built before.
    const glm::vec3 control =
        start + (end - start) * 0.5f + kWorldUp * static_cast<float>(bouncingHeight);
    arcPoints.clear();
    arcPoints.push_back(start);
    for (int i = 1; i <= samples; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(samples);
        arcPoints.push_back(CalculateQuadraticBezierPoint(t, start, control, end));
    }
}

ObstacleController* PlayerController::FindObstacle() {
    const engine::Transform& figure = Figure();
    const glm::vec3 halfExtents = meshRenderer->WorldBounds().Extents();
    if (engine::PhysicsWorld::Instance().OverlapBox(figure.Position(), halfExtents,
                                                    GetTransform().Rotation(), obstacleLayerMask,
                                                    overlaps) == 0) {
        return nullptr;
    }
    // The collider hit may belong to a child, while the controller is looked for on the topmost
    // object. Only the first hit is examined, and without a controller the landing goes on as if
    // no obstacle were there.
    engine::SceneObject& top = overlaps.front()->GetTransform().Root()->Object();
    auto* obstacle = top.GetComponent<ObstacleController>();
    if (!obstacle) {
        engine::Log::Error("PlayerController: '" + top.Name() +
                           "' is on an obstacle layer but carries no ObstacleController");
    }
    return obstacle;
}

GroundController* PlayerController::FindGround() {
    if (engine::PhysicsWorld::Instance().OverlapBox(GetTransform().Position(),
                                                    kGroundProbeHalfExtents, kNoRotation,
                                                    groundLayerMask, overlaps) == 0) {
        return nullptr;
    }
    const PoolManager* pool = PoolManager::Instance();
    return pool ? pool->Grounds().FindOwner(overlaps.front()->Object()) : nullptr;
}

engine::Routine PlayerController::CRBounce() {
    for (;;) {
        if (playerState != PlayerState::Player_Living) {
            co_return;
        }
        const int samples = playerParams.PlayerJumpingPoints();
        const glm::vec3 start = GetTransform().Position();
        BuildArc(start, start + kWorldForward * kBounceLength, samples);
        const float spin = 360.0f / static_cast<float>(samples + 1);
        arcEnd = arcPoints.back();
        inArc = true;
        for (const glm::vec3& point : arcPoints) {
            // Only height and depth follow the arc, so steering keeps working mid-air.
            engine::Transform& t = GetTransform();
            t.SetPosition({t.Position().x, point.y, point.z});
            engine::Transform& figure = Figure();
            figure.RotateAround(figure.Position(), kWorldRight, spin);
            co_await engine::NextFrame{};
            while (LevelState() == IngameState::Ingame_Pause) {
                co_await engine::NextFrame{};
            }
        }
        inArc = false;
        if (playerState != PlayerState::Player_Living) {
            co_return;
        }

        if (ObstacleController* obstacle = FindObstacle()) {
            isStopControl = true;
            lastObstacle = obstacle->ObstacleType();
            switch (obstacle->ObstacleType()) {
                case ObstacleType::FIRE_OBSTACLE:
                    co_await CRBurnOrFreeze(&SoundManager::PlayerBurned, burnedColor, burnedEffect);
                    break;
                case ObstacleType::ICE_OBSTACLE:
                    co_await CRBurnOrFreeze(&SoundManager::PlayerFreezed, freezedColor,
                                            freezedEffect);
                    break;
                default:
                    Explode();
                    break;
            }
            co_return;
        }

        if (GroundController* ground = FindGround()) {
            Landed.Raise();
            PlaySound(&SoundManager::PlayerJumped);
            ground->OnPlayerJumped();
            LandOn(*ground);
            savedLastPos = ground->GetTransform().Position();
            if (IngameManager* ingame = IngameManager::Instance()) {
                ingame->CountPlayerJump();
            }
            if (ground->IsLastGround()) {
                isStopControl = true;
                StartRoutine(CRJumpIntoTank());
                co_return;
            }
            continue;
        }

        lastObstacle.reset();
        co_await CRFall();
        co_return;
    }
}

void PlayerController::Explode() {
    PlaySound(&SoundManager::PlayerExploded);
    // Only the renderer is switched off, so the object and its routines live on and CRRevive can
    // show the mesh again.
    meshRenderer->SetEnabled(false);
    if (cameraController) {
        cameraController->Shake();
    }
    PlayerDied();
    ReportDeathToLevel();
    if (EffectManager* effects = EffectManager::Instance()) {
        effects->CreatePlayerObjectExplodeEffect(GetTransform().Position(),
                                                 meshRenderer->GetMesh());
    }
}

engine::Routine PlayerController::CRBurnOrFreeze(SoundClip clip, glm::vec4 color,
                                                 engine::ParticleSystem* effect) {
    PlaySound(clip);
    meshRenderer->GetMaterial()->color = color;
    ShowEffect(effect, true);
    if (cameraController) {
        cameraController->Shake();
    }
    // The player still counts as living during this wait; the caller has already stopped the
    // steering, and PlayerDied changes the state only afterwards.
    co_await engine::WaitSeconds{kDyingSeconds};
    PlayerDied();
    ReportDeathToLevel();
}

engine::Routine PlayerController::CRFall() {
    co_await engine::WaitPhysicsStep{};
    PlaySound(&SoundManager::PlayerFalled);
    if (MustExist(playerRigidbody, "playerRigidbody")) {
        playerRigidbody->SetKinematic(false);
        const glm::vec3 push =
            glm::normalize(kWorldForward - kWorldUp * 2.0f) * kFallImpulse;  // (0, −26.8, 13.4)
        playerRigidbody->AddForce(push, engine::ForceMode::Impulse);
        playerRigidbody->AddTorque(kWorldRight * kFallAngularImpulse, engine::ForceMode::Impulse);
    }
    // The same jolt as every other death, so a fall is felt as one too.
    if (cameraController) {
        cameraController->Shake();
    }
    co_await engine::WaitSeconds{kDyingSeconds};
    PlayerDied();
    ReportDeathToLevel();
}

engine::Routine PlayerController::CRJumpIntoTank() {
    const IngameManager* ingame = IngameManager::Instance();
    TankSeat* tank = ingame ? ingame->tankController : nullptr;
    if (!tank) {
        engine::Log::Error("PlayerController: the level has no tank to jump into");
        co_return;
    }
    pointsIntoTank = currentPoint;
    BuildArc(GetTransform().Position(), tank->PlayerPosition(), kTankJumpSamples);
    const float spin = 360.0f / static_cast<float>(kTankJumpSamples + 1);
    for (const glm::vec3& point : arcPoints) {
        GetTransform().SetPosition(point);
        engine::Transform& figure = Figure();
        figure.RotateAround(figure.Position(), kWorldRight, spin);
        co_await engine::NextFrame{};
    }
    // The character sits lower in the seat while its figure stays where it was seen.
    engine::Transform& t = GetTransform();
    t.Translate(-kWorldUp * kSeatDrop);
    engine::Transform& figure = Figure();
    figure.SetLocalPosition(figure.LocalPosition() + kWorldUp * kSeatDrop);
    figure.SetLocalRotation(kNoRotation);
    t.SetParent(&tank->GetTransform(), true);

    co_await engine::WaitSeconds{kUpgradePanelDelay};
    GameEvents::UpgradePanelRequested.Raise();
}

engine::Routine PlayerController::CRRevive() {
    meshRenderer->SetEnabled(true);
    engine::Transform& figure = Figure();
    figure.SetLocalPosition(glm::vec3(0.0f));
    figure.SetLocalRotation(kNoRotation);
    meshRenderer->GetMaterial()->color = originalColor;
    if (MustExist(playerRigidbody, "playerRigidbody")) {
        playerRigidbody->SetKinematic(true);
    }
    engine::Transform& t = GetTransform();
    t.SetPosition(savedLastPos);
    t.SetRotation(kNoRotation);
    ShowEffect(burnedEffect, false);
    ShowEffect(freezedEffect, false);

    // The grace of a revive: the figure waits on its tile until the player touches the screen
    // and the camera has swung back (and at least kReviveDelay), so the first bounce is one the
    // player can steer.
    waitingForFirstTouch = true;
    isStopControl = true;  // a fall leaves steering on: a finger still down must not steer
    double waited = 0.0;
    double sinceTouch = 0.0;
    bool touched = false;
    int stillFrames = 0;
    glm::vec3 lastCamera =
        cameraController ? cameraController->GetTransform().Position() : t.Position();
    for (;;) {
        co_await engine::NextFrame{};
        if (playerState != PlayerState::Player_Living) {
            waitingForFirstTouch = false;
            co_return;
        }
        if (LevelState() == IngameState::Ingame_Pause) {
            continue;
        }
        const double dt = engine::Time::DeltaTime();
        waited += dt;
        const glm::vec3 camera =
            cameraController ? cameraController->GetTransform().Position() : t.Position();
        // Forwards only: the swing back from a fall is along the track, while sideways the
        // camera follows the figure that the player may already be lining up.
        const bool still = std::abs(camera.z - lastCamera.z) <= kSettledCameraSpeed * dt;
        stillFrames = still ? stillFrames + 1 : 0;
        lastCamera = camera;
        // A press on a button (pause) is not the touch that sets the figure going.
        if (!touched && engine::Input::PointerDown() &&
            engine::EventSystem::CurrentSelected() == nullptr) {
            // From the touch on the finger steers, measured from where it came down, so the
            // figure can be lined up on its tile while the camera comes to rest.
            touched = true;
            waitingForFirstTouch = false;
            firstInputX = PointerWorldX();
            isStopControl = false;
        }
        if (touched) {
            sinceTouch += dt;
        }
        const bool settled = stillFrames >= kSettledFrames || sinceTouch >= kMaxSettleSeconds;
        if (touched && settled && waited >= kReviveDelay) {
            break;
        }
    }
    StartRoutine(CRBounce());
}

float PlayerController::PointerWorldX() const {
    const engine::Camera* camera = engine::Camera::Main();
    const glm::vec2 touch = engine::Input::PointerPosition();
    return camera ? camera->ScreenToWorldPoint({touch.x, touch.y, kSteeringDepth}).x : firstInputX;
}

}  // namespace Orvanta
