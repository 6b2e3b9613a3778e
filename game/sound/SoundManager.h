#pragma once
// Plays the sound effects and the music. Effects are one-shots on soundSource, so they overlap;
// music is one looping clip on musicSource, brought in and out by volume ramps. The on/off
// switches live in the saved player record and act through the two sources' mute flags.

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace Orvanta {

class SoundManager : public engine::Component {
public:
    /// Music never plays louder than this; every ramp that brings music in ends here.
    static constexpr float kMusicVolume = 0.3f;

    /// The sixteen designer-set clips, read-only.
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

private:
    engine::Routine CRStart();
    engine::Routine CRIncreaseVolume(float time);
    engine::Routine CRDecreaseVolume(float time, bool pause);
};

}  // namespace Orvanta
