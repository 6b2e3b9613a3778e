#pragma once
// The character of the platform run. It bounces by itself from platform to platform, one arc
// of 10 units per bounce while its figure turns once forwards, and the user steers it sideways
// by dragging. At the end of every arc it looks at what it came down on: an obstacle kills it,
// a tile applies its content to the points and the next arc starts, nothing makes it fall. A
// tile of the last platform sends it into the tank. It also holds the level's points.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/core/CustomType.h"
#include "game/core/Layers.h"
#include "game/core/Utilities.h"
#include "game/level/run/RunConfiguration.h"

namespace engine {
class Collider;
class MeshCollider;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace Orvanta {

class CameraController;
class GroundController;
class ObstacleController;
class SoundManager;

class PlayerController : public engine::Component, public PlayerControllerConfiguration {
public:
    /// Pieces of the level return to their pools this far (world units) behind the character.
    static constexpr float RecycleDistance = 15.0f;

    // Designer-set, besides the configuration's values. The pointers are parts of the
    // character's hierarchy or other objects of the "Ingame" scene, made by its builder and
    // freed with the scene; the character only points at them.
    engine::MeshRenderer* meshRenderer = nullptr;  // the figure: a child that holds the mesh
    engine::MeshCollider* meshCollider = nullptr;  // the character's collision shape
    engine::Rigidbody* playerRigidbody = nullptr;  // kinematic while the arcs move it
    // Made by the scene builder, owned by the scene: told to follow while the character lives,
    // and shaken when it is hurt.
    CameraController* cameraController = nullptr;
    engine::ParticleSystem* burnedEffect = nullptr;
    engine::ParticleSystem* freezedEffect = nullptr;
    uint32_t groundLayerMask = Layers::GroundMask;
    uint32_t obstacleLayerMask = Layers::ObstacleMask;

    /// The character of the scene, or nullptr.
    static PlayerController* Instance() { return instance; }
    /// Raised with the new state whenever the state changes.
    static inline engine::Event<Orvanta::PlayerState> PlayerStateChanged;
    /// Raised whenever the character lands on a tile.
    static inline engine::Event<> Landed;
    /// True while the character lives and `z` lies more than RecycleDistance behind it.
    static bool IsLeftBehind(float z);

    /// The level's points. The character is their only writer: a landing applies the tile's
    /// rule and the upgrade panel spends through SpendPoints.
    int32_t CurrentPoint() const { return currentPoint; }
    /// Sets the points outright: for tests and tools that start from a given position.
    void SetCurrentPoint(int32_t value) { currentPoint = value; }
    /// Takes `price` points when there are that many (a price of 0 is always paid); false (and
    /// nothing taken) otherwise.
    bool SpendPoints(int32_t price);
    Orvanta::PlayerState PlayerState() const { return playerState; }
    int32_t MagnetModeActiveTime() const { return magnetModeActiveTime; }
    /// The level's score: the points the character brought into the tank, or its points now
    /// when it never got there (spending points on upgrades does not lower it).
    int32_t LevelScore() const { return pointsIntoTank.value_or(currentPoint); }
    /// True while a revived character waits on its tile for the player's first touch (it may
    /// wait a moment longer, steerable, for the camera to settle).
    bool WaitingForFirstTouch() const { return waitingForFirstTouch; }
    /// The obstacle the last arc came down on; none when it found no tile and fell, or before.
    std::optional<ObstacleType> LastObstacle() const { return lastObstacle; }

    /// Where the bounce in flight comes down if the character is steered no further: its x now,
    /// the arc's end height and depth. None on the ground, in the tank or once dead.
    std::optional<glm::vec3> LandingPoint() const;

    /// Stores the level's bounce parameters (before the first frame).
    void SetPlayerParams(const PlayerParams& pParams);
    /// The character died: Player_Died, the explosion sound and a screenshot for sharing.
    void PlayerDied();
    /// Thrown out of a crashed tank: unparented, physical, and pushed up and forwards.
    void PlayerCrashed();

    /// B(t) = (1 − t)² p0 + 2 (1 − t) t p1 + t² p2.
    static glm::vec3 CalculateQuadraticBezierPoint(float t, const glm::vec3& p0,
                                                   const glm::vec3& p1, const glm::vec3& p2);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetPlayerState(Orvanta::PlayerState state);
    void OnIngameStateChanged(IngameState state);
    /// The figure's object (the spinning child).
    engine::Transform& Figure() const;
    void ShowEffect(engine::ParticleSystem* effect, bool show) const;
    /// Fills `arcPoints` with `start` and `samples` points of the arc to `end`.
    void BuildArc(const glm::vec3& start, const glm::vec3& end, int samples);
    /// The obstacle under the figure at the end of an arc, or nullptr.
    ObstacleController* FindObstacle();
    /// The tile under the character at the end of an arc, or nullptr.
    GroundController* FindGround();
    /// Applies what `ground` carries to the points and shows what a multiplier or trap did.
    void LandOn(const GroundController& ground);

    using SoundClip = const engine::AudioClipRef& (SoundManager::*)() const;
    void PlaySound(SoundClip clip) const;

    engine::Routine CRBounce();
    /// Spike and saw: the figure bursts at once.
    void Explode();
    /// Fire and ice: coloured, the effect shows, and half a second later the character dies.
    engine::Routine CRBurnOrFreeze(SoundClip clip, glm::vec4 color, engine::ParticleSystem* effect);
    engine::Routine CRFall();
    engine::Routine CRJumpIntoTank();
    /// Back on the last tile, then waits for the player's first touch and a settled camera
    /// before the bounces go on.
    engine::Routine CRRevive();
    /// World x of the pointer at the steering depth.
    float PointerWorldX() const;

    static inline PlayerController* instance = nullptr;

    int32_t currentPoint = 0;
    std::optional<ObstacleType> lastObstacle;
    std::optional<int32_t> pointsIntoTank;  // set on the jump into the tank
    Orvanta::PlayerState playerState = Orvanta::PlayerState::Player_Prepare;
    PlayerParams playerParams;
    glm::vec3 savedLastPos{0.0f};
    glm::vec4 originalColor{1.0f};
    float firstInputX = 0.0f;
    glm::vec2 lastTouch{0.0f};  // screen position of the finger in the previous frame of a drag
    bool isStopControl = false;
    bool inArc = false;      // a bounce is in the air
    glm::vec3 arcEnd{0.0f};  // where the bounce in the air ends
    bool waitingForFirstTouch = false;
    // Play starts the character only at the start of the level and after a revive: a resume
    // from pause finds the arc waiting where it was and must not start a second one.
    bool waitingForPlay = true;
    engine::Event<IngameState>::Token ingameStateToken = 0;
    std::vector<glm::vec3> arcPoints;         // reused by every arc
    std::vector<engine::Collider*> overlaps;  // reused by every landing test
};

}  // namespace Orvanta
