#include "game/sound/SoundManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/scene/Time.h"
#include "game/save/PlayerDataHandler.h"

namespace Orvanta {

void SoundManager::PlaySound(const engine::AudioClipRef& audioClip) {
    soundSource->PlayOneShot(audioClip);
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
