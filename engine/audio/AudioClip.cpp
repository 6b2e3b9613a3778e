/*
 * Turns sample data or a WAV file into clips that the mixer can read directly. Load decodes with
 * SDL, converts to the one sample rate and format used at playback, and passes the result to the
 * constructor, which refuses malformed data by throwing. A mono clip stays mono in memory until
 * StereoSamples builds an interleaved copy, which the clip then keeps.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "engine/platform/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), channels_(channels), samples_(std::move(samples)) {
    // This check has to come first: a channel count of 0 would make the remainder below divide by
    // zero.
    if (channels_ != 1 && channels_ != 2) {
        throw std::invalid_argument("AudioClip '" + name_ + "': channels must be 1 or 2");
    }
    if (samples_.size() % static_cast<std::size_t>(channels_) != 0) {
        throw std::invalid_argument("AudioClip '" + name_ + "': samples are not whole frames");
    }
}

const std::vector<int16_t>& AudioClip::StereoSamples() const {
    if (channels_ == 2) {
        return samples_;
    }
    // Made on first play with a device; headless runs never pay for the copy.
    if (stereo_.size() != samples_.size() * 2) {
        stereo_.resize(samples_.size() * 2);
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            stereo_[2 * i] = samples_[i];
            stereo_[2 * i + 1] = samples_[i];
        }
    }
    return stereo_;
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& path) {
    auto fail = [&path](const std::string& reason) {
        Log::Error("Could not load sound '" + path + "': " + reason);
        return std::shared_ptr<const AudioClip>();
    };
    SDL_AudioSpec format{};
    Uint8* wav = nullptr;
    Uint32 wavBytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &format, &wav, &wavBytes)) {
        return fail(SDL_GetError());
    }
    const int channels = format.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS,
                          static_cast<Uint8>(channels), kSampleRate) < 0) {
        SDL_FreeWAV(wav);
        return fail(SDL_GetError());
    }
    // SDL converts in place, so the buffer needs room for the largest stage, len_mult times the
    // input, and not only for the WAV bytes.
    std::vector<Uint8> buffer(static_cast<std::size_t>(wavBytes) *
                              static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(buffer.data(), wav, wavBytes);
    SDL_FreeWAV(wav);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(wavBytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        return fail(SDL_GetError());
    }
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : wavBytes;
    const std::size_t frameBytes = sizeof(int16_t) * static_cast<std::size_t>(channels);
    // The division drops a partial last frame, which the constructor would throw on: 10 bytes of
    // stereo give 2 frames, so 4 samples.
    std::vector<int16_t> samples((bytes / frameBytes) * static_cast<std::size_t>(channels));
    std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(int16_t));
    return std::make_shared<const AudioClip>(std::filesystem::path(path).stem().string(), channels,
                                             std::move(samples));
}

}  // namespace engine
