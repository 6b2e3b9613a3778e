#pragma once
// The tank of a level's second phase. Once the upgrade panel hands it its weapon record it
// drives forward along z at a constant speed, turns under the user's horizontal drag inside a
// lane 14 units wide, fires volleys from its muzzle at a fixed cadence, crashes into a wall
// that still stands and completes the level at the finish line. It also runs magnet mode, the
// timed state in which coins fly to the character.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Texture.h"
#include "game/core/CustomType.h"
#include "game/core/Layers.h"
#include "game/level/run/TankSeat.h"

namespace engine {
class Collider;
class MeshCollider;
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

namespace Orvanta {

class TankController : public TankSeat {
public:
    TankController() { overlaps.reserve(4); }

    /// Half extents of the crash and finish box along the tank's right, up and forward axes.
    static constexpr glm::vec3 ContactHalfExtents{1.75f, 1.0f, 2.5f};
    /// Seconds the tank rolls on after the finish.
    static constexpr float AfterFinishSeconds = 10.0f;

    // Designer-set pointers: parts of the tank's own hierarchy, made by its template
    // (game/scenes) and freed with it; the tank only points at them. `playerPoint` (the seat)
    // comes from TankSeat.
    engine::MeshRenderer* meshFilter = nullptr;    // holds the mesh UpdateTankModel replaces
    engine::MeshRenderer* meshRenderer = nullptr;  // draws the tank; its node is the box centre
    engine::MeshCollider* meshCollider = nullptr;  // switched off when the tank crashes
    engine::ParticleSystem* muzzleFlashEffect = nullptr;  // its node is the gun's muzzle
    uint32_t wallLayerMask = Layers::WallMask;
    uint32_t finishLayerMask = Layers::FinishMask;
    /// The textures tank bands may name, found by name.
    std::vector<engine::TextureRef> tankTextures;

    /// The tank of the scene, or nullptr.
    static TankController* Instance() { return instance; }

    bool IsActiveMagnetMode() const override { return isActiveMagnetMode; }
    /// Driving, steering, testing for crash and finish, and firing.
    bool IsMoving() const { return isMoving; }

    /// Starts the drive with the weapon record, which is held by reference: later changes to
    /// it are seen. Called once per level, when the upgrade panel closes.
    void OnSetup(const TankParams& tParams);
    /// Gives the tank the mesh and texture of the level's tank band; seat and muzzle move to
    /// the new model's anchors.
    void UpdateTankModel() override;
    /// Starts magnet mode for the character's magnet time; nothing while it already runs.
    void ActiveMagnetMode() override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Turns the tank so its forward axis points along `heading`, world up staying up. A
    /// heading of (nearly) zero length leaves it as it is.
    void SetHeading(const glm::vec3& heading);
    /// Any collider of `layerMask` in the crash box.
    bool Touches(uint32_t layerMask);
    void Crash();
    void Fire();
    void CreateBullet(const glm::vec3& pos, const glm::vec3& forward);
    engine::Routine CRMoveAfterFinish();
    engine::Routine CRMagnetMode();

    static inline TankController* instance = nullptr;

    bool isActiveMagnetMode = false;
    const TankParams* tankParams = nullptr;
    glm::vec3 firstInput{0.0f};   // pointer x of the previous touch frame, pixels / 100
    glm::vec3 steeringDir{0.0f};  // pointer x movement between the last two touch frames
    float rateOfFire = 0.0f;      // seconds gathered since the last volley
    bool isMoving = false;
    std::vector<engine::Collider*> overlaps;  // reused by every crash and finish test
};

}  // namespace Orvanta
