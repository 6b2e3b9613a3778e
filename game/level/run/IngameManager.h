#pragma once
// The controller of one level. It owns the level's state and broadcasts every change of it,
// sets the level up before the first frame (band, backdrop, bounce parameters, the track's
// records and its first platforms), places the next piece of track whenever a platform falls
// behind, counts the character's landings to run the ground-colour wave, and offers the
// operations that screens, character and tank call to play, pause, revive, lose and complete.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/core/CustomType.h"
#include "game/core/GameEvents.h"
#include "game/level/run/RunConfiguration.h"

namespace engine {
class ParticleSystem;
class SceneObject;
}  // namespace engine

namespace Orvanta {

class PlatformController;
class PoolManager;
class TankSeat;

class IngameManager : public engine::Component, public IngameManagerConfiguration {
public:
    // Designer-set, besides the configuration's values. The pointers are other objects of the
    // "Ingame" scene, made by its builder and freed with the scene; the controller only points
    // at them.
    std::vector<engine::AudioClipRef> backgroundMusicClips;  // the music the bands name
    engine::MaterialRef backgroundMaterial;  // receives the band's "_TopColor"/"_BottomColor"
    engine::MaterialRef groundMaterial;      // copied into one material per platform
    TankSeat* tankController = nullptr;      // the level's tank, parked until the end is placed
    engine::SceneObject* finishPlatformTrans = nullptr;    // hidden until the end is placed
    std::vector<engine::ParticleSystem*> confettiEffects;  // played when the level is completed

    /// The level's controller, or nullptr.
    static IngameManager* Instance() { return instance; }
    /// Raised with the new state on every change of the level's state (not for its initial
    /// Ingame_GameOver).
    static inline engine::Event<Orvanta::IngameState>& IngameStateChanged =
        GameEvents::IngameStateChanged;

    int32_t CurrentLevel() const { return currentLevel; }
    /// True once the character was revived in this level (at most once).
    bool IsRevived() const { return isRevived; }
    Orvanta::IngameState IngameState() const { return ingameState; }
    float ReviveWaitTime() const { return reviveWaitTime; }
    /// The generated track, in order; filled once before the first frame.
    const std::vector<PlatformParams>& ListPlatformParams() const { return listPlatformParams; }
    const std::vector<WallParams>& ListWallParams() const { return listWallParams; }

    /// Starts (or continues after a revive) the level: Ingame_Playing and the music.
    void PlayingGame();
    /// Ingame_Pause; the music fades out and pauses.
    void PauseGame();
    /// Back to Ingame_Playing; the music resumes.
    void UnpauseGame();
    /// Offers a revive: Ingame_Revive and the revive screen after 1 s.
    void Revive();
    /// The level is lost: Ingame_GameOver and the end screen after 0.25 s.
    void GameOver();
    /// The character died: a revive when none was used and a rewarded advertisement is ready,
    /// otherwise the level is lost with the end screen after 1 s.
    void HandlePlayerDied();
    /// A revive advertisement was watched: revived, and play continues 0.05 s later.
    void SetContinueGame();
    /// The tank reached the finish: Ingame_CompleteLevel, confetti, and the saved level raised
    /// (unless a testing level is played).
    void CompletedLevel();
    /// The tank band of the current level (the last band when none covers it) with its prices
    /// risen for the level's place in it; set before the first frame (nullptr before, or
    /// without bands).
    const TankParamsConfiguration* GetTankParamsConfiguration() const;
    /// Counts a landing; every jumpCountToChangeColor landings the next ground colour runs
    /// along the track as a wave.
    void CountPlayerJump();
    /// Places the next platform, or after the last one the tank, the walls and the finish.
    void CreateNextPlatform();

    void Awake() override;
    void Start() override;
    /// Sends back to their pools the pieces the living character has left behind.
    void Update() override;
    void OnDestroy() override;

private:
    void RecycleLeftBehind();
    void SetIngameState(Orvanta::IngameState state);
    void ShowView(ViewType viewType, double delay);
    engine::Routine CRShowView(ViewType viewType, double delay);
    /// Chooses the band, colours the backdrop and draws the character's and the track's records.
    void GenerateLevel();
    /// Builds the pieces the end section and the tank phase can need at once while the level
    /// loads: the walls, their items, the bullets and the effects of items and hits.
    void ReserveLevelPieces();
    /// The tiles, labels and obstacles the track can have out at once, and their routines.
    void ReserveTrackPieces(PoolManager& pool, engine::Routine::FrameReserve& frames) const;
    void PlaceEndSection();
    void PlaceNextPlatform();
    /// Ends the level as lost: the end screen after `screenDelay` seconds.
    void EndLost(double screenDelay);
    /// A revive advertisement closed: a level still waiting on its revive decision goes on when
    /// it was watched and is lost when not; one lost or left meanwhile stays as it is.
    void OnReviveAdClosed(bool watched);

    static inline IngameManager* instance = nullptr;
    engine::Event<bool>::Token reviveAdToken = 0;

    int32_t currentLevel = 0;
    std::optional<TankParamsConfiguration> tankBand;  // priced for currentLevel
    bool isRevived = false;
    Orvanta::IngameState ingameState = Orvanta::IngameState::Ingame_GameOver;
    std::vector<PlatformParams> listPlatformParams;
    std::vector<WallParams> listWallParams;
    const LevelConfiguration* currentLevelConfigs = nullptr;
    engine::AudioClipRef backgroundMusic;
    glm::vec3 nextPlatformPos{0.0f};
    int32_t platformParamsIndex = 0;
    int32_t groundColorsIndex = 0;
    int32_t currentJumpCount = 0;
    std::vector<PlatformController*> wavePlatforms;  // reused by every colour wave
};

}  // namespace Orvanta
