#pragma once
// The in-game scene for tests, built by the game's own level builder from the shipped designer
// data with only what a test needs changed (IngameDesign): the level and tank bands, the
// ground colours, the platforms placed ahead, the landings per colour, the testing level and
// the saw speeds. So the track, the pools' pieces, the character, the camera, the effects, the
// tank and the finish are the game's. Beside the level stand the persistent services (sound and
// coins, no advertising network) and screens that count how often each was shown; the HUD
// carries the magnet bar and, with `withTankPhase`, the upgrade panel that starts the tank.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Template.h"
#include "game/core/CustomType.h"
#include "game/scenes/TankPhaseTemplates.h"
#include "tests/support/Harness.h"

namespace engine {
class AudioSource;
class Camera;
class SceneObject;
}  // namespace engine

namespace Orvanta {
class CoinManager;
class EffectManager;
class IngameManager;
class IngameViewController;
class PlayerController;
class PoolManager;
class SoundManager;
class TankController;
class TankSeat;
class UpgradePanelController;
}  // namespace Orvanta

namespace orvanta_test {

/// A level band that keeps tests short and predictable: 11-frame arcs, platforms on the
/// centre line with two tiles of +1 each, nothing else.
Orvanta::LevelConfiguration PlainBand();

struct IngameDesign {
    std::vector<Orvanta::LevelConfiguration> levels{PlainBand()};
    std::vector<Orvanta::TankParamsConfiguration> tanks{Orvanta::TankParamsConfiguration{}};
    std::vector<glm::vec4> groundColors{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    int32_t initialPlatformAmount = 10;
    int32_t jumpCountToChangeColor = 10;
    int32_t testingLevel = 0;
    int32_t savedLevel = 1;       // the level in the saved record
    bool watchedTutorial = true;  // otherwise nothing starts the level by itself
    int32_t initialCoins = 500;
    glm::vec3 playerStart{0.0f};  // the camera keeps its place relative to the character
    /// Camera position minus character position; unset, the builder's own. Once the fixture is
    /// built it holds the offset in effect.
    std::optional<glm::vec3> cameraOffset{};
    float minSawMovementSpeed = 10.0f;
    float maxSawMovementSpeed = 25.0f;
    /// Otherwise the level's walls are kept set aside, far behind the start.
    bool withWalls = true;
    /// The upgrade panel in the HUD, which hands the seated tank its weapon and starts it;
    /// without it the character stays in the parked tank.
    bool withTankPhase = false;
    Orvanta::TankPhaseDesign tankPhase{};
    engine::TemplateRef reviveView{};  // the revive screen; when null, one that only counts
};

/// A short run into the game's own tank phase: PlainBand with four platforms, so the tank
/// waits at z of about 42, the first wall slot (always a gap) at 47, walls at 77 and 107 and
/// the finish at 122; walls put out magnets at `magnetItemFrequency`, by default the band's own.
IngameDesign ShortTankLevel(
    float magnetItemFrequency = Orvanta::LevelConfiguration{}.magnetItemFrequency);

/// The persistent services object as a scene builder makes it: registry, sound and coins.
struct Services {
    Orvanta::SoundManager* sound = nullptr;
    Orvanta::CoinManager* coins = nullptr;
};
Services BuildServices(engine::Scene& scene, int32_t initialCoins = 500);

class IngameFixture {
public:
    explicit IngameFixture(Harness& h, IngameDesign design = {});
    ~IngameFixture();
    IngameFixture(const IngameFixture&) = delete;
    IngameFixture& operator=(const IngameFixture&) = delete;

    Orvanta::IngameManager& Ingame() const { return *ingame_; }
    Orvanta::PlayerController& Player() const { return *player_; }
    Orvanta::PoolManager& Pool() const { return *pool_; }
    Orvanta::SoundManager& Sound() const { return *services_.sound; }
    Orvanta::CoinManager& Coins() const { return *services_.coins; }
    Orvanta::TankSeat& Tank() const { return *tank_; }
    engine::SceneObject& Finish() const { return *finish_; }
    engine::Camera& MainCamera() const { return *camera_; }
    const IngameDesign& Design() const { return design_; }

    Orvanta::TankController& TankPhase() const;
    Orvanta::IngameViewController& Hud() const;
    Orvanta::EffectManager& Effects() const { return *effects_; }
    // With `withTankPhase` only.
    Orvanta::UpgradePanelController& Panel() const;
    /// Steps until the character sits in the tank and the upgrade panel is up.
    bool StepUntilPanelShown(int maxFrames = 1200) const;
    /// Puts the level's walls far behind the start, where nothing meets them.
    void SetWallsAside() const;

    /// The fire's animation frames: the fire models the game ships.
    const std::vector<engine::MeshRef>& FireMeshes() const { return fireMeshes_; }

    /// How often the view of `viewType` was shown.
    int ShowCount(Orvanta::ViewType viewType) const;
    /// One-shots of `clip` sounding on the sound source now.
    int Sounding(const engine::AudioClipRef& clip) const;
    /// A screen point that the camera maps to world x `x` at the steering depth.
    glm::vec2 ScreenPointForWorldX(float x) const;

    /// The character's position.
    glm::vec3 PlayerPosition() const;
    /// Sets only the character's x, the way steering does, so the arc in flight ends above x.
    void SteerTo(float x) const;
    /// Steps until the character's state is `state`; false when it never came.
    bool StepUntilState(Orvanta::PlayerState state, int maxFrames = 1200) const;

private:
    Harness& h_;
    IngameDesign design_;
    Services services_;
    Orvanta::IngameManager* ingame_ = nullptr;
    Orvanta::PlayerController* player_ = nullptr;
    Orvanta::PoolManager* pool_ = nullptr;
    Orvanta::TankSeat* tank_ = nullptr;
    Orvanta::EffectManager* effects_ = nullptr;
    engine::SceneObject* finish_ = nullptr;
    engine::Camera* camera_ = nullptr;
    std::vector<engine::MeshRef> fireMeshes_;
};

}  // namespace orvanta_test
