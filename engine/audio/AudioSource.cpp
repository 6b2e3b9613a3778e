#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

AudioSource::~AudioSource() {
    // Find, not Instance: a source that never played must not open a device while the App
    // is shutting down.
    if (AudioSystem* system = AudioSystem::Find()) {
        system->Stop(*this, true);
    }
}

void AudioSource::SetClip(AudioClipRef clip) {
    if (clip == clip_) {
        return;
    }
    if (AudioSystem* system = AudioSystem::Find()) {
        system->Stop(*this, false);
    }
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (AudioSystem* system = AudioSystem::Find()) {
        system->ApplyVolume(*this);
    }
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (AudioSystem* system = AudioSystem::Find()) {
        system->ApplyVolume(*this);
    }
}

bool AudioSource::CanPlay(const AudioClipRef& clip, const char* what) const {
    if (!clip) {
        Log::Warning(std::string(what) + " on '" + Object().Name() + "' without a clip");
        return false;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning(std::string(what) + " on '" + Object().Name() +
                     "' refused: the source is inactive");
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (CanPlay(clip_, "Play")) {
        AudioSystem::Instance().Start(*this, clip_, false, loop_, 1.0f);
    }
}

void AudioSource::Stop() {
    if (AudioSystem* system = AudioSystem::Find()) {
        system->Stop(*this, true);
    }
}

void AudioSource::Pause() {
    if (AudioSystem* system = AudioSystem::Find()) {
        system->SetPaused(*this, true);
    }
}

void AudioSource::UnPause() {
    if (AudioSystem* system = AudioSystem::Find()) {
        system->SetPaused(*this, false);
    }
}

void AudioSource::PlayOneShot(AudioClipRef clip, float volumeScale) {
    if (CanPlay(clip, "PlayOneShot")) {
        AudioSystem::Instance().Start(*this, std::move(clip), true, false, volumeScale);
    }
}

bool AudioSource::IsPlaying() const {
    const AudioSystem* system = AudioSystem::Find();
    const auto* voice = system ? system->MainVoice(*this) : nullptr;
    return voice && !voice->paused;
}

bool AudioSource::IsPaused() const {
    const AudioSystem* system = AudioSystem::Find();
    const auto* voice = system ? system->MainVoice(*this) : nullptr;
    return voice && voice->paused;
}

float AudioSource::Time() const {
    const AudioSystem* system = AudioSystem::Find();
    const auto* voice = system ? system->MainVoice(*this) : nullptr;
    return voice ? static_cast<float>(voice->position) : 0.0f;
}

std::vector<AudioClipRef> AudioSource::PlayingOneShots() const {
    const AudioSystem* system = AudioSystem::Find();
    return system ? system->OneShots(*this) : std::vector<AudioClipRef>{};
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
