#pragma once
// A sound in memory: 16-bit PCM at 44100 Hz, mono or interleaved stereo. A clip never changes
// once made and is shared by pointer, so a mixer channel can read it while the game goes on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    /// A clip over `samples` (interleaved when `channels` is 2). Throws std::invalid_argument
    /// unless `channels` is 1 or 2 and `samples` holds whole frames.
    AudioClip(std::string name, int channels, std::vector<int16_t> samples);

    /// Reads a WAV file and converts it to 16-bit 44100 Hz (more than two channels become
    /// stereo). On failure: nullptr and one logged error naming the file and the reason.
    static std::shared_ptr<const AudioClip> Load(const std::string& path);

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    /// Sample frames (one sample per channel each).
    int64_t Frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    /// Length in seconds.
    float Length() const { return static_cast<float>(Frames()) / kSampleRate; }
    const std::vector<int16_t>& Samples() const { return samples_; }
    /// The samples as interleaved stereo: the clip's own for stereo, a copy made once for mono.
    const std::vector<int16_t>& StereoSamples() const;

private:
    std::string name_;
    int channels_;
    std::vector<int16_t> samples_;
    mutable std::vector<int16_t> stereo_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
