#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#define ORVANTA_QUIET_ALSA 1
#endif

#include "engine/audio/AudioSource.h"
#include "engine/audio/Limiter.h"
#include "engine/platform/Log.h"
#include "engine/scene/Time.h"

namespace engine {

namespace {

constexpr int kChannels = AudioSystem::kSourceChannels + AudioSystem::kOneShotChannels;
// 1024 frames is about 23 ms of latency: short enough for a tap to sound at once, long enough
// that a busy frame does not starve the device.
constexpr int kDeviceBufferFrames = 1024;

// Sources used with no App running (tools) still keep their state.
AudioSystem& Detached() {
    static AudioSystem detached(true);
    return detached;
}

// The audio system the running App steps; cleared when it is destroyed.
AudioSystem* gCurrent = nullptr;

#ifdef ORVANTA_QUIET_ALSA
// ALSA's library prints a dozen lines of its own to the terminal when a machine has no sound
// card, before we can say the one line that matters. SDL loads the library by name at run time,
// so we load the same copy first and give it a handler that keeps quiet; our own warning, with
// SDL's reason, still says what went wrong.
extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {
}

void QuietAlsaMessages() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa) {
        return;
    }
    // Kept open for the life of the process, so the handler stays in place.
    if (auto setHandler =
            reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        setHandler(IgnoreAlsaMessage);
    }
}
#else
void QuietAlsaMessages() {
}
#endif

}  // namespace

// The mixer keeps a pointer to the chunk it plays (it rereads it on every loop), so each
// channel owns one chunk at a fixed address for as long as the device is open.
struct AudioSystem::Device {
    std::vector<Mix_Chunk> chunks = std::vector<Mix_Chunk>(kChannels);
    Limiter limiter;  // touched only by the mixer's thread, once the device is open
};

namespace {

// The mixer's thread hands every finished buffer (16-bit stereo, as opened) to the limiter.
void LimitMix(void* limiter, Uint8* stream, int bytes) {
    static_cast<Limiter*>(limiter)->Process(reinterpret_cast<int16_t*>(stream),
                                            bytes / static_cast<int>(2 * sizeof(int16_t)));
}

}  // namespace

AudioSystem& AudioSystem::Instance() {
    return gCurrent ? *gCurrent : Detached();
}

void AudioSystem::SetCurrent(AudioSystem* system) {
    gCurrent = system;
}

AudioSystem::AudioSystem(bool headless) : voices_(kChannels) {
    if (headless) {
        return;
    }
    QuietAlsaMessages();
    std::string error;
    if (OpenDevice(error)) {
        return;
    }
    // A machine without sound (a server, a container, a broken driver) still runs the game:
    // the dummy driver takes the mix and throws it away, so every source behaves as usual.
    Log::Warning("No sound device (" + error + "); the game runs without sound");
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string dummyError;
    OpenDevice(dummyError);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

AudioSystem::~AudioSystem() {
    if (device_) {
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioSystem::OpenDevice(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // No format changes allowed: SDL converts for the hardware, so our 44100 Hz 16-bit stereo
    // clips go to the mixer as they are.
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 2, kDeviceBufferFrames, nullptr,
                            0) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    subsystemStarted_ = true;
    Mix_AllocateChannels(kChannels);
    device_ = std::make_unique<Device>();
    Mix_SetPostMix(LimitMix, &device_->limiter);
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "";
    return true;
}

int AudioSystem::ActiveVoices() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.owner; }));
}

void AudioSystem::FrameStart() {
    const double dt = Time::DeltaTime();
    for (int channel = 0; channel < kChannels; ++channel) {
        Voice& v = voices_[static_cast<std::size_t>(channel)];
        if (!v.owner || v.paused) {
            continue;
        }
        // With a device the mixer knows when a clip has really finished (its buffer runs a
        // little behind the frame clock); without one the frame clock decides.
        if (device_ && !Mix_Playing(channel)) {
            Release(channel);
            continue;
        }
        v.position += dt;
        const double length = v.clip->Length();
        if (v.loop) {
            v.position = std::fmod(v.position, length);
        } else if (v.position >= length) {
            if (device_) {
                v.position = length;
            } else {
                Release(channel);
            }
        }
    }
}

void AudioSystem::Start(const AudioSource& owner, AudioClipRef clip, bool oneShot, bool loop,
                        float volumeScale) {
    if (!oneShot) {
        Stop(owner, false);
    }
    if (clip->Frames() == 0) {
        return;
    }
    const int first = oneShot ? kSourceChannels : 0;
    const int end = oneShot ? kChannels : kSourceChannels;
    int channel = -1;
    for (int i = first; i < end && channel < 0; ++i) {
        if (!voices_[static_cast<std::size_t>(i)].owner) {
            channel = i;
        }
    }
    if (channel < 0) {
        channel = first;
        for (int i = first; i < end; ++i) {
            if (voices_[static_cast<std::size_t>(i)].serial <
                voices_[static_cast<std::size_t>(channel)].serial) {
                channel = i;
            }
        }
        Release(channel);
    }
    Voice& v = voices_[static_cast<std::size_t>(channel)];
    v = Voice{&owner, std::move(clip), oneShot, loop, false, volumeScale, 0.0, nextSerial_++};
    if (!device_) {
        return;
    }
    const std::vector<int16_t>& pcm = v.clip->StereoSamples();
    Mix_Chunk& chunk = device_->chunks[static_cast<std::size_t>(channel)];
    chunk.allocated = 0;  // the clip owns the samples
    // The mixer only reads the buffer; its API just is not const.
    chunk.abuf = reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm.data()));
    chunk.alen = static_cast<Uint32>(pcm.size() * sizeof(int16_t));
    chunk.volume = MIX_MAX_VOLUME;
    SetChannelVolume(channel);
    if (Mix_PlayChannel(channel, &chunk, loop ? -1 : 0) < 0) {
        Log::Warning("Could not play sound '" + v.clip->Name() + "': " + Mix_GetError());
        v = Voice{};
    }
}

void AudioSystem::Stop(const AudioSource& owner, bool oneShots) {
    for (int channel = 0; channel < kChannels; ++channel) {
        const Voice& v = voices_[static_cast<std::size_t>(channel)];
        if (v.owner == &owner && (!v.oneShot || oneShots)) {
            Release(channel);
        }
    }
}

void AudioSystem::SetPaused(const AudioSource& owner, bool paused) {
    for (int channel = 0; channel < kChannels; ++channel) {
        Voice& v = voices_[static_cast<std::size_t>(channel)];
        if (v.owner != &owner || v.paused == paused) {
            continue;
        }
        v.paused = paused;
        if (device_ && paused) {
            Mix_Pause(channel);
        } else if (device_) {
            Mix_Resume(channel);
        }
    }
}

void AudioSystem::ApplyVolume(const AudioSource& owner) {
    if (!device_) {
        return;
    }
    for (int channel = 0; channel < kChannels; ++channel) {
        if (voices_[static_cast<std::size_t>(channel)].owner == &owner) {
            SetChannelVolume(channel);
        }
    }
}

const AudioSystem::Voice* AudioSystem::MainVoice(const AudioSource& owner) const {
    for (int channel = 0; channel < kSourceChannels; ++channel) {
        const Voice& v = voices_[static_cast<std::size_t>(channel)];
        if (v.owner == &owner) {
            return &v;
        }
    }
    return nullptr;
}

std::vector<AudioClipRef> AudioSystem::OneShots(const AudioSource& owner) const {
    std::vector<const Voice*> mine;
    for (const Voice& v : voices_) {
        if (v.owner == &owner && v.oneShot) {
            mine.push_back(&v);
        }
    }
    std::sort(mine.begin(), mine.end(),
              [](const Voice* a, const Voice* b) { return a->serial < b->serial; });
    std::vector<AudioClipRef> clips;
    for (const Voice* v : mine) {
        clips.push_back(v->clip);
    }
    return clips;
}

void AudioSystem::Release(int channel) {
    // Halt before the clip can go: the mixer must not read a buffer that is about to be freed.
    if (device_) {
        Mix_HaltChannel(channel);
    }
    voices_[static_cast<std::size_t>(channel)] = Voice{};
}

void AudioSystem::SetChannelVolume(int channel) {
    const Voice& v = voices_[static_cast<std::size_t>(channel)];
    const float volume =
        v.owner->Mute() ? 0.0f : std::clamp(v.owner->Volume() * v.volumeScale, 0.0f, 1.0f);
    // Summed at half level, so many sounds at once never saturate the mixer's 16 bits; the
    // limiter at the end of the mix makes the level up again.
    Mix_Volume(channel,
               static_cast<int>(std::lround(volume * Limiter::kHeadroom * MIX_MAX_VOLUME)));
}

}  // namespace engine
