#pragma once
// Plays the sound effects and the music. Effects are one-shots on soundSource, so they overlap;
// music is one looping clip on musicSource, brought in and out by volume ramps. The on/off
// switches live in the saved player record and act through the two sources' mute flags.

#include <array>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundBank.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace Orvanta {

/// What a landing did to the points; each has a sound of its own.
enum class PointChange : int32_t { Gain, Multiply, Divide, Reverse };

class SoundManager : public engine::Component {
public:
    /// Music never plays louder than this; every ramp that brings music in ends here.
    static constexpr float kMusicVolume = 0.3f;
    /// Effects play at this share of their source's volume: their clips peak as high as the
    /// music's, so at full volume they stood far above it; here they sit beside it.
    static constexpr float kEffectsVolume = 0.3f;
    /// Steps of a chain of gains; the chain's sounds climb one step per gain.
    static constexpr int kChainSteps = engine::SoundBank::kScaleSteps;
    /// A gain more than this many seconds after the last one starts a new chain: one bounce
    /// is about a second, so a landing that gains nothing between two gains breaks it.
    static constexpr double kChainGap = 1.5;
    /// However fast the tank fires, its shot sounds at most once in this many seconds.
    static constexpr double kShotGap = 0.06;

    /// The sixteen designer-set clips of the screens and the level, read-only.
    const engine::AudioClipRef& MusicMenu() const { return musicMenu; }
    const engine::AudioClipRef& Button() const { return button; }
    const engine::AudioClipRef& CollectCoinItem() const { return collectCoinItem; }
    const engine::AudioClipRef& EnableMagnetMode() const { return enableMagnetMode; }
    const engine::AudioClipRef& BulletExplode() const { return bulletExplode; }
    const engine::AudioClipRef& WallExplode() const { return wallExplode; }
    const engine::AudioClipRef& PlayerJumped() const { return playerJumped; }
    const engine::AudioClipRef& PlayerFalled() const { return playerFalled; }
    const engine::AudioClipRef& PlayerExploded() const { return playerExploded; }
    const engine::AudioClipRef& PlayerBurned() const { return playerBurned; }
    const engine::AudioClipRef& PlayerFreezed() const { return playerFreezed; }
    const engine::AudioClipRef& LevelCompleted() const { return levelCompleted; }
    const engine::AudioClipRef& LevelFailed() const { return levelFailed; }
    const engine::AudioClipRef& Rewarded() const { return rewarded; }
    const engine::AudioClipRef& Tick() const { return tick; }
    const engine::AudioClipRef& Unlock() const { return unlock; }

    /// Plays `audioClip` once on soundSource, over any effect already playing.
    void PlaySound(const engine::AudioClipRef& audioClip);
    /// The sound of a landing that changed the points: a gain (+N) or a multiplier climbs one
    /// step above the last gain of the chain (up to the top step), ÷ and Reverse have their own
    /// sounds and start the chain again.
    void PlayPointChange(PointChange change);
    /// The tank's shot, at most once every kShotGap seconds.
    void PlayShot();
    /// The step the next gain of the chain plays at (0 = a new chain).
    int ChainStep() const;
    /// With music on: loops `audioClip` on musicSource and fades it in over
    /// `increaseVolumeTime` seconds. With music off: nothing at all.
    void PlayMusic(const engine::AudioClipRef& audioClip, float increaseVolumeTime);
    /// Fades the music out over `decreaseVolumeTime` seconds, then stops it.
    void StopMusic(float decreaseVolumeTime);
    /// Fades the music out, then pauses it and puts its volume back to where the fade began.
    void PauseMusic(float decreaseVolumeTime);
    /// Unpauses the music and fades it in from silence.
    void ResumeMusic(float increaseVolumeTime);
    /// Switches the effects on or off, stores the choice and (un)mutes soundSource.
    void ToggleSound();
    /// Switches the music on or off, stores the choice and (un)mutes musicSource.
    void ToggleMusic();

    /// One frame later: the mute flags from the saved record, then the menu music.
    void Start() override;

    // Designer-set: sources on the manager's own object, made by the services' builder and freed
    // with it; the manager only points at them. Both must be set.
    engine::AudioSource* soundSource = nullptr;
    engine::AudioSource* musicSource = nullptr;
    engine::AudioClipRef musicMenu;
    engine::AudioClipRef button;
    engine::AudioClipRef collectCoinItem;
    engine::AudioClipRef enableMagnetMode;
    engine::AudioClipRef bulletExplode;
    engine::AudioClipRef wallExplode;
    engine::AudioClipRef playerJumped;
    engine::AudioClipRef playerFalled;
    engine::AudioClipRef playerExploded;
    engine::AudioClipRef playerBurned;
    engine::AudioClipRef playerFreezed;
    engine::AudioClipRef levelCompleted;
    engine::AudioClipRef levelFailed;
    engine::AudioClipRef rewarded;
    engine::AudioClipRef tick;
    engine::AudioClipRef unlock;
    // The run's own sounds.
    engine::AudioClipRef tankShot;
    std::array<engine::AudioClipRef, kChainSteps> gainPoint;      // one per step of a chain
    std::array<engine::AudioClipRef, kChainSteps> multiplyPoint;  // one per step of a chain
    engine::AudioClipRef dividePoint;
    engine::AudioClipRef reversePoint;

private:
    engine::Routine CRStart();
    engine::Routine CRIncreaseVolume(float time);
    engine::Routine CRDecreaseVolume(float time, bool pause);
    void PlayAtEffectsVolume(const engine::AudioClipRef& audioClip, float share = 1.0f);

    int chainLength = 0;           // gains in the running chain
    double lastGainTime = -1.0e9;  // game seconds
    double lastShotTime = -1.0e9;  // game seconds
};

}  // namespace Orvanta
