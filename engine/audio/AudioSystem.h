#pragma once
// The sound device and the table of voices behind every AudioSource. With a device each voice is
// an SDL_mixer channel; headless (no device at all) the same table keeps time by the frame clock,
// so what plays, for how long and how loud reads the same either way.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/System.h"

namespace engine {

class AudioSource;

class AudioSystem : public System {
public:
    /// Channels for clips started with AudioSource::Play (music, loops); one-shots never take them.
    static constexpr int kSourceChannels = 8;
    /// Channels for overlapping one-shots; when all are busy the oldest one-shot gives way.
    static constexpr int kOneShotChannels = 32;

    /// The audio system the running App steps; without an App, one that keeps state only.
    static AudioSystem& Instance();
    /// Makes `system` the one Instance() returns (the App's own, while it lives; nullptr after).
    static void SetCurrent(AudioSystem* system);

    /// Opens the mixer (44100 Hz, stereo, 16-bit) unless `headless`, with a limiter at the end of
    /// the mix so it never clips. When no sound device can be opened: one warning, then SDL's
    /// dummy driver, so the game still starts.
    explicit AudioSystem(bool headless);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// True when a mixer is open (a real device, the disk writer or the dummy driver).
    bool HasDevice() const { return device_ != nullptr; }
    /// The SDL audio driver in use; empty without a device.
    const std::string& DriverName() const { return driver_; }
    /// Voices sounding or paused right now, over every source.
    int ActiveVoices() const;

    /// Advances the voices by the frame time and frees the ones that finished.
    void FrameStart() override;

private:
    friend class AudioSource;

    struct Voice {
        const AudioSource* owner = nullptr;  // nullptr: the channel is free
        AudioClipRef clip;
        bool oneShot = false;
        bool loop = false;
        bool paused = false;
        float volumeScale = 1.0f;
        double position = 0.0;  // seconds into the clip
        uint64_t serial = 0;    // start order, to find the oldest voice
    };
    struct Device;

    void Start(const AudioSource& owner, AudioClipRef clip, bool oneShot, bool loop,
               float volumeScale);
    /// Stops the owner's clip, and its one-shots too when `oneShots`.
    void Stop(const AudioSource& owner, bool oneShots);
    void SetPaused(const AudioSource& owner, bool paused);
    void ApplyVolume(const AudioSource& owner);
    const Voice* MainVoice(const AudioSource& owner) const;
    std::vector<AudioClipRef> OneShots(const AudioSource& owner) const;

    void Release(int channel);
    void SetChannelVolume(int channel);
    bool OpenDevice(std::string& error);

    std::unique_ptr<Device> device_;
    std::vector<Voice> voices_;  // index = mixer channel
    std::string driver_;
    uint64_t nextSerial_ = 1;
    bool subsystemStarted_ = false;
};

}  // namespace engine
