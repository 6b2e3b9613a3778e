#pragma once
// A component that plays sound: one clip started with Play (music, loops) and any number of
// overlapping one-shots. Volume and mute apply at once to everything it is playing. Headless,
// nothing is heard but the state (what plays, where, how loud, paused or not) is kept exactly.

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    /// The clip Play starts.
    const AudioClipRef& Clip() const { return clip_; }
    /// Changing the clip stops what Play started; the new clip sounds at the next Play.
    void SetClip(AudioClipRef clip);
    /// Whether Play loops the clip.
    bool Loop() const { return loop_; }
    /// Takes effect at the next Play.
    void SetLoop(bool loop) { loop_ = loop; }
    /// 0 (silent) to 1 (as recorded).
    float Volume() const { return volume_; }
    /// Clamped to 0..1; applies at once to everything the source is playing.
    void SetVolume(float volume);
    /// A muted source keeps playing silently.
    bool Mute() const { return mute_; }
    /// Applies at once to everything the source is playing.
    void SetMute(bool mute);

    /// Plays Clip() from its start, restarting it if it plays. Refused with a warning without a
    /// clip or on an inactive object.
    void Play();
    /// Stops the clip and every one-shot of this source.
    void Stop();
    /// Holds the clip and the one-shots where they are.
    void Pause();
    /// Carries on from where Pause held them.
    void UnPause();
    /// Plays `clip` once at Volume() × volumeScale over whatever else plays. Refused with a
    /// warning for a null clip or on an inactive object.
    void PlayOneShot(AudioClipRef clip, float volumeScale = 1.0f);

    /// The clip started by Play is sounding: started, not finished, not paused.
    bool IsPlaying() const;
    /// The clip started by Play is held by Pause.
    bool IsPaused() const;
    /// Seconds into the clip started by Play (0 when none).
    float Time() const;
    /// Clips of the one-shots still sounding, oldest first.
    std::vector<AudioClipRef> PlayingOneShots() const;

    /// A source on an object that goes inactive falls silent.
    void OnDisable() override;

private:
    bool CanPlay(const AudioClipRef& clip, const char* what) const;

    AudioClipRef clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
};

}  // namespace engine
