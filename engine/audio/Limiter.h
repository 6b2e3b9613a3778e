#pragma once
// The last stage of the mix: the mixer sums its channels at half level, so the sum has room and
// never saturates; the limiter brings it back to full level and, wherever that would pass the
// ceiling, turns the gain down just ahead of the peak (a look-ahead of 64 frames, 1.5 ms) and lets
// it come back over about 60 ms. No sample leaves above the ceiling, so the mix never clips.

#include <array>
#include <cstdint>

namespace engine {

class Limiter {
public:
    /// Frames a sample waits before it leaves: the limiter sees a peak this far ahead.
    static constexpr int kLookahead = 64;
    /// The level the mixer sums its channels at; Process makes it up again.
    static constexpr float kHeadroom = 0.5f;
    /// The highest level that leaves: -1.5 dBFS, below the -1 dBFS a mix must stay under.
    static constexpr float kCeiling = 0.8414f;

    Limiter() { need_.fill(1.0f); }

    /// Makes up the mixer's headroom and limits interleaved stereo 16-bit `samples` in place.
    /// What comes out is what went in kLookahead frames earlier.
    void Process(int16_t* samples, int frames);

private:
    std::array<float, 2 * kLookahead> delay_{};  // frames waiting to leave, oldest at head_
    std::array<float, kLookahead> need_{};       // the gain each waiting frame needs
    int head_ = 0;
    float gain_ = 1.0f;
};

}  // namespace engine
