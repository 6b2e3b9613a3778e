#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kFullScale = 32768.0f;
// Per frame at 44100 Hz: the gain closes a share of its gap to full each frame, about 63 % of
// it in 60 ms, slow enough that the recovery is not heard as a pumping.
constexpr float kRelease = 1.0f / (0.06f * 44100.0f);

}  // namespace

void Limiter::Process(int16_t* samples, int frames) {
    constexpr float kMakeUp = 1.0f / kHeadroom;
    for (int frame = 0; frame < frames; ++frame) {
        int16_t* io = samples + 2 * frame;
        const float left = static_cast<float>(io[0]) / kFullScale * kMakeUp;
        const float right = static_cast<float>(io[1]) / kFullScale * kMakeUp;
        const float peak = std::max(std::abs(left), std::abs(right));
        const auto slot = static_cast<std::size_t>(head_);
        // The frame leaving now was the newest kLookahead frames ago; every frame since, and
        // the one coming in, has had its say in the gain it leaves with.
        const float outLeft = delay_[2 * slot];
        const float outRight = delay_[2 * slot + 1];
        const float outNeed = need_[slot];
        delay_[2 * slot] = left;
        delay_[2 * slot + 1] = right;
        need_[slot] = peak > kCeiling ? kCeiling / peak : 1.0f;
        head_ = (head_ + 1) % kLookahead;
        const float ahead = std::min(outNeed, *std::min_element(need_.begin(), need_.end()));
        gain_ = std::min(ahead, gain_ + (1.0f - gain_) * kRelease);
        io[0] = static_cast<int16_t>(std::lround(outLeft * gain_ * kFullScale));
        io[1] = static_cast<int16_t>(std::lround(outRight * gain_ * kFullScale));
    }
}

}  // namespace engine
