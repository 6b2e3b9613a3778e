#include "game/sound/SoundManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/scene/Time.h"
#include "game/save/PlayerDataHandler.h"

namespace Orvanta {

namespace {
// The shot repeats many times a second and the landings every second: both sit a little under
// the other effects so they never wear on the ear.
constexpr float kShotShare = 0.5f;
constexpr float kPointShare = 0.8f;
}  // namespace

void SoundManager::PlaySound(const engine::AudioClipRef& audioClip) {
    PlayAtEffectsVolume(audioClip);
}

void SoundManager::PlayAtEffectsVolume(const engine::AudioClipRef& audioClip, float share) {
    soundSource->PlayOneShot(audioClip, kEffectsVolume * share);
}

int SoundManager::ChainStep() const {
    const bool running = engine::Time::TimeSinceStart() - lastGainTime <= kChainGap;
    return running ? std::min(chainLength, kChainSteps - 1) : 0;
}

void SoundManager::PlayPointChange(PointChange change) {
    const double now = engine::Time::TimeSinceStart();
    switch (change) {
        case PointChange::Gain:
        case PointChange::Multiply: {
            const int step = ChainStep();
            chainLength = step + 1;
            lastGainTime = now;
            const auto& clips = change == PointChange::Gain ? gainPoint : multiplyPoint;
            if (const engine::AudioClipRef& clip = clips[static_cast<std::size_t>(step)]) {
                PlayAtEffectsVolume(clip, kPointShare);
            }
            return;
        }
        case PointChange::Divide:
        case PointChange::Reverse: {
            chainLength = 0;
            lastGainTime = -1.0e9;
            const engine::AudioClipRef& clip =
                change == PointChange::Divide ? dividePoint : reversePoint;
            if (clip) {
                PlayAtEffectsVolume(clip, kPointShare);
            }
            return;
        }
    }
}

void SoundManager::PlayShot() {
    const double now = engine::Time::TimeSinceStart();
    if (!tankShot || now - lastShotTime < kShotGap) {
        return;
    }
    lastShotTime = now;
    PlayAtEffectsVolume(tankShot, kShotShare);
}

void SoundManager::PlayMusic(const engine::AudioClipRef& audioClip, float increaseVolumeTime) {
    // With music off the source keeps whatever it had: switching music on later only unmutes,
    // and the next PlayMusic brings the music back.
    if (PlayerDataHandler::IsMusicOff()) {
        return;
    }
    musicSource->SetClip(audioClip);
    musicSource->SetLoop(true);
    musicSource->Play();
    StartRoutine(CRIncreaseVolume(increaseVolumeTime));
}

void SoundManager::StopMusic(float decreaseVolumeTime) {
    StartRoutine(CRDecreaseVolume(decreaseVolumeTime, false));
}

void SoundManager::PauseMusic(float decreaseVolumeTime) {
    StartRoutine(CRDecreaseVolume(decreaseVolumeTime, true));
}

void SoundManager::ResumeMusic(float increaseVolumeTime) {
    musicSource->UnPause();
    StartRoutine(CRIncreaseVolume(increaseVolumeTime));
}

void SoundManager::ToggleSound() {
    const bool turnOn = PlayerDataHandler::IsSoundOff();
    PlayerDataHandler::UpdateSoundState(!turnOn);
    soundSource->SetMute(!turnOn);
}

void SoundManager::ToggleMusic() {
    const bool turnOn = PlayerDataHandler::IsMusicOff();
    PlayerDataHandler::UpdateMusicState(!turnOn);
    musicSource->SetMute(!turnOn);
}

void SoundManager::Start() {
    StartRoutine(CRStart());
}

engine::Routine SoundManager::CRStart() {
    // One frame first, so the scene that made us (and the saved record) is complete.
    co_await engine::NextFrame{};
    soundSource->SetMute(PlayerDataHandler::IsSoundOff());
    musicSource->SetMute(PlayerDataHandler::IsMusicOff());
    if (musicMenu) {
        PlayMusic(musicMenu, 0.5f);
        engine::Log::Info("Reproduciendo musica menu");
    }
}

// Ramps start without stopping one already running: two ramps started close together both
// write the volume every frame until each has ended.
engine::Routine SoundManager::CRIncreaseVolume(float time) {
    musicSource->SetVolume(0.0f);
    float t = 0.0f;
    // The volume is set after t has grown, so the last step always lands exactly on full.
    while (t < time) {
        t += engine::Time::DeltaTime();
        musicSource->SetVolume(kMusicVolume * std::clamp(t / time, 0.0f, 1.0f));
        co_await engine::NextFrame{};
    }
}

engine::Routine SoundManager::CRDecreaseVolume(float time, bool pause) {
    const float startVolume = musicSource->Volume();
    float t = 0.0f;
    while (t < time) {
        t += engine::Time::DeltaTime();
        musicSource->SetVolume(startVolume * (1.0f - std::clamp(t / time, 0.0f, 1.0f)));
        co_await engine::NextFrame{};
    }
    if (pause) {
        musicSource->Pause();
        musicSource->SetVolume(startVolume);
    } else {
        musicSource->Stop();
    }
}

}  // namespace Orvanta
