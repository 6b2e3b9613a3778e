/*
 * Forwards the playback calls of a component to the shared AudioSystem, which owns the voices; the
 * source keeps only its clip, volume, loop and mute settings. Play and PlayOneShot pass through
 * CanPlay before anything starts. The state queries look the main voice up on each call, so they
 * turn false or 0 as soon as the system frees a finished voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

AudioSource::~AudioSource() {
    // Voices refer to their owner by raw pointer, so none may outlive the source; the one-shots go
    // too.
    AudioSystem::Instance().Stop(*this, true);
}

void AudioSource::SetClip(AudioClipRef clip) {
    if (clip == clip_) {
        return;
    }
    // Passing false lets one-shots ring on. Setting the same clip again returns above and does not
    // interrupt it.
    AudioSystem::Instance().Stop(*this, false);
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioSystem::Instance().ApplyVolume(*this);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    AudioSystem::Instance().ApplyVolume(*this);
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
    AudioSystem::Instance().Stop(*this, true);
}

void AudioSource::Pause() {
    AudioSystem::Instance().SetPaused(*this, true);
}

void AudioSource::UnPause() {
    AudioSystem::Instance().SetPaused(*this, false);
}

void AudioSource::PlayOneShot(AudioClipRef clip, float volumeScale) {
    if (CanPlay(clip, "PlayOneShot")) {
        // The scale multiplies the source volume and the product is clamped later: volume 0.5 with
        // scale 3 plays at 1, not 1.5.
        AudioSystem::Instance().Start(*this, std::move(clip), true, false, volumeScale);
    }
}

bool AudioSource::IsPlaying() const {
    const auto* voice = AudioSystem::Instance().MainVoice(*this);
    return voice && !voice->paused;
}

bool AudioSource::IsPaused() const {
    const auto* voice = AudioSystem::Instance().MainVoice(*this);
    return voice && voice->paused;
}

float AudioSource::Time() const {
    const auto* voice = AudioSystem::Instance().MainVoice(*this);
    return voice ? static_cast<float>(voice->position) : 0.0f;
}

std::vector<AudioClipRef> AudioSource::PlayingOneShots() const {
    return AudioSystem::Instance().OneShots(*this);
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
