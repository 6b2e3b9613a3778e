/*
 * Turns descriptions of tones into float samples, mixes them in one buffer and converts the result
 * to 16-bit clips. Synth::Add builds a temporary Voice, which works out the per-tone constants,
 * then runs a sample loop specialised for the waveform and for whether a filter is used. Tones are
 * summed without a limit on level, so Normalize has to run before ToClip, which clamps to full
 * scale. RenderSong chains these steps: it copies the instrument for each note, retunes it, adds
 * it to a looping stereo buffer, normalises and converts.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace engine {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
// The table has one entry more than this, so interpolation can read the entry after the last index
// without wrapping.
constexpr int kTableSize = 4096;
// Filter coefficients cost a tan(); a gliding cutoff is recomputed this often, which is far
// finer than the ear can follow.
constexpr int kFilterUpdateFrames = 16;

// A table sine is several times cheaper than std::sin and indistinguishable at 16 bits; it is
// what keeps rendering a whole song in a few milliseconds.
const std::array<float, kTableSize + 1> kSineTable = [] {
    std::array<float, kTableSize + 1> table{};
    for (int i = 0; i <= kTableSize; ++i) {
        table[static_cast<std::size_t>(i)] =
            static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTableSize));
    }
    return table;
}();

// Expects a phase in [0, 1). A phase of 0.25 gives x = 1024 and f = 0, which reads the peak, 1.0,
// directly; other phases blend two neighbouring entries.
float TableSine(float phase) {
    const float x = phase * kTableSize;
    const int i = std::min(static_cast<int>(x), kTableSize - 1);
    const float f = x - static_cast<float>(i);
    const float a = kSineTable[static_cast<std::size_t>(i)];
    return a + f * (kSineTable[static_cast<std::size_t>(i) + 1] - a);
}

// Band-limited step correction: square and saw waves without the harsh aliasing of a naive
// jump, which is what makes them sound soft instead of buzzing.
float PolyBlep(float t, float dt) {
    // Only the samples within one step of the jump change. The result is -1 just after the jump
    // and nears +1 just before it, so a saw that subtracts it passes through 0 on both sides
    // instead of leaping from 1 to -1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float Cube(float x) {
    return x * x * x;
}

// Back into [0, 1) after a step of less than one period.
float Wrap(float phase) {
    return phase >= 1.0f ? phase - 1.0f : phase;
}

// Level of attack and decay at `t`, before any release.
float AttackDecay(const Envelope& e, float t) {
    // With t at or above 0, a zero attack or decay fails its comparison, so neither division can
    // be by zero.
    if (t < e.attack) {
        return t / e.attack;
    }
    t -= e.attack;
    if (t < e.decay) {
        // The cube makes the fall steep at first. With sustain 0.7, halfway through the decay the
        // level is 0.7 + 0.3 * 0.125 = 0.7375, already close to sustain.
        return e.sustain + (1.0f - e.sustain) * Cube(1.0f - t / e.decay);
    }
    return e.sustain;
}

class Noise {
public:
    // A zero state would stay zero through the shifts and xors and give silence, so a zero seed is
    // swapped for a nonzero constant.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(static_cast<int32_t>(state_)) / 2147483648.0f;
    }

private:
    uint32_t state_;
};

// Zero-delay-feedback state variable filter: stable at any cutoff, even while it glides.
class StateVariableFilter {
public:
    // k_ is the damping, the inverse of the resonance; the floor of 0.1 keeps the division finite
    // and k_ at 10 or less.
    StateVariableFilter(FilterKind kind, float resonance)
        : kind_(kind), k_(1.0f / std::max(resonance, 0.1f)) {}
    // Must run before the first Process, because the coefficients start at zero. The clamp keeps
    // the cutoff below half the sample rate, where the tangent would run off to infinity.
    void SetCutoff(float hz) {
        const float g =
            std::tan(std::numbers::pi_v<float> * std::clamp(hz, 20.0f, 0.45f * kRate) / kRate);
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    float Process(float v0) {
        const float v3 = v0 - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        // The two integrator states carry the filter's memory to the next sample, so samples have
        // to be fed in order and each tone needs its own filter.
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        switch (kind_) {
            case FilterKind::LowPass:
                return v2;
            case FilterKind::BandPass:
                return v1;
            case FilterKind::HighPass:
                return v0 - k_ * v1 - v2;
            case FilterKind::None:
                break;
        }
        return v0;
    }

private:
    FilterKind kind_;
    float k_;
    float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

// Per-sample factor that takes `from` to `to` over `frames` samples.
double Glide(float from, float to, int64_t frames) {
    // A ratio needs two positive ends. A zero end value means no sweep, and the factor 1 leaves
    // the value constant.
    if (from <= 0.0f || to <= 0.0f) {
        return 1.0;
    }
    return std::pow(static_cast<double>(to) / from, 1.0 / static_cast<double>(frames));
}

// Everything one tone needs while it renders, worked out once before its first sample.
class Voice {
public:
    // The initialisers build on each other in member declaration order: hold_ and release_ come
    // first, then the lengths, then the glide steps. A hold of 0.1 s and a release of 0.05 s at
    // 44100 Hz give 4410 + 2205 = 6615 frames. holdFrames_ is at least 1 because Glide divides by
    // it.
    Voice(const Tone& tone, int channels)
        : tone_(tone),
          hold_(std::max(tone.hold, 0.0f)),
          release_(std::max(tone.envelope.release, 0.0f)),
          length_(std::lround((hold_ + release_) * kRate)),
          holdFrames_(std::max<int64_t>(1, std::lround(hold_ * kRate))),
          frequencyStep_(Glide(tone.frequency, tone.endFrequency, holdFrames_)),
          cutoffStep_(Glide(tone.filter.cutoff, tone.filter.endCutoff, holdFrames_)),
          vibratoAmount_(std::exp2(tone.vibratoDepth / 12.0f) - 1.0f),
          vibratoStep_(tone.vibratoRate / kRate),
          channels_(channels) {
        envelope_ = tone.envelope;
        envelope_.attack = std::max(envelope_.attack, 0.0f);
        envelope_.decay = std::max(envelope_.decay, 0.0f);
        // The release starts from the level actually reached when the hold ends, so a note let go
        // in mid-attack fades from there without a jump.
        releaseFrom_ = AttackDecay(envelope_, hold_);
        // Equal-power pan keeps a centred tone as loud as a hard-panned one.
        const float angle =
            (std::clamp(tone.pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
        // Centre gives an angle of pi/4 and about 0.707 on each side, whose squares add up to 1.
        // Mono ignores the pan and uses the full level.
        left_ = channels == 2 ? std::cos(angle) : 1.0f;
        right_ = std::sin(angle);
    }

    template <Wave W, bool Filtered>
    void Render(std::vector<float>& samples, int64_t frames, bool looping, int64_t index) const {
        // Both glides multiply up over thousands of samples, so they are kept in double to limit
        // rounding drift.
        double frequency = tone_.frequency;
        double cutoff = tone_.filter.cutoff;
        float phase = 0.0f;
        float vibratoPhase = 0.0f;
        Noise noise(tone_.seed);
        StateVariableFilter filter(tone_.filter.kind, tone_.filter.resonance);
        const float invRelease = release_ > 0.0f ? 1.0f / release_ : 0.0f;
        for (int64_t i = 0; i < length_; ++i, ++index) {
            if (index >= frames) {
                if (!looping) {
                    return;
                }
                // One subtraction is enough since index grows by one per sample; a tone longer
                // than the loop comes through here several times and layers over itself.
                index -= frames;
            }
            const float t = static_cast<float>(i) * (1.0f / kRate);
            float level = releaseFrom_;
            if (t < hold_) {
                level = AttackDecay(envelope_, t);
            } else {
                const float rest = std::max(1.0f - (t - hold_) * invRelease, 0.0f);
                level *= rest * rest;
            }

            float f = static_cast<float>(frequency);
            if (vibratoStep_ > 0.0f) {
                // A depth of 1 semitone makes vibratoAmount_ about 0.059, so the pitch swings
                // between roughly 0.941 and 1.059 times f.
                f *= 1.0f + vibratoAmount_ * TableSine(vibratoPhase);
                vibratoPhase = Wrap(vibratoPhase + vibratoStep_);
            }
            const float dt = std::min(f * (1.0f / kRate), 0.5f);
            float sample = 0.0f;
            if constexpr (W == Wave::Sine) {
                sample = TableSine(phase);
            } else if constexpr (W == Wave::Triangle) {
                // Shifted a quarter period so it starts at zero and rises, like the sine.
                sample = 1.0f - 4.0f * std::abs(Wrap(phase + 0.25f) - 0.5f);
            } else if constexpr (W == Wave::Saw) {
                sample = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
            } else if constexpr (W == Wave::Square) {
                // Phase measured from the falling edge: it is 0 when phase equals duty, which lets
                // the same correction, subtracted, smooth the downward jump.
                const float fall = Wrap(phase + 1.0f - tone_.duty);
                sample =
                    (phase < tone_.duty ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(fall, dt);
            } else {
                sample = noise.Next();
            }
            phase = Wrap(phase + dt);
            // The sweep stops with the hold, so the release rings on at the end frequency.
            if (i < holdFrames_) {
                frequency *= frequencyStep_;
            }
            if constexpr (Filtered) {
                if (i % kFilterUpdateFrames == 0) {
                    filter.SetCutoff(static_cast<float>(cutoff));
                }
                if (i < holdFrames_) {
                    cutoff *= cutoffStep_;
                }
                sample = filter.Process(sample);
            }
            // Tested only after the oscillator, noise and filter have advanced, so the tone enters
            // the buffer in the state it would have reached by then.
            if (index < 0) {
                continue;  // a one-shot tone that starts before the buffer does
            }
            const float out = sample * level * tone_.gain;
            const auto at = static_cast<std::size_t>(index * channels_);
            samples[at] += out * left_;
            if (channels_ == 2) {
                samples[at + 1] += out * right_;
            }
        }
    }

private:
    // Refers to the caller's tone, which must outlive the Voice; Add keeps the Voice only for the
    // length of its own call.
    const Tone& tone_;
    Envelope envelope_;
    float hold_;
    float release_;
    float releaseFrom_ = 0.0f;
    int64_t length_;
    int64_t holdFrames_;
    double frequencyStep_;
    double cutoffStep_;
    float vibratoAmount_;
    float vibratoStep_;
    float left_ = 1.0f;
    float right_ = 0.0f;
    int channels_;
};

}  // namespace

// At least one frame is kept even for zero or negative seconds, so the modulo by frames_ in Add
// and Echo never divides by zero.
Synth::Synth(float seconds, int channels, bool looping)
    : channels_(channels),
      looping_(looping),
      frames_(std::max<int64_t>(1, std::lround(std::max(seconds, 0.0f) * kRate))) {
    if (channels_ != 1 && channels_ != 2) {
        throw std::invalid_argument("Synth: channels must be 1 or 2");
    }
    samples_.assign(static_cast<std::size_t>(frames_ * channels_), 0.0f);
}

void Synth::Add(const Tone& tone, float start) {
    const Voice voice(tone, channels_);
    int64_t index = std::lround(start * kRate);
    if (looping_) {
        // The remainder of a negative number is negative in C++, hence the second step: with 100
        // frames, a start at -30 becomes 70.
        index = ((index % frames_) + frames_) % frames_;
    }
    // One loop per waveform and filter choice keeps the per-sample work free of branches that
    // never change during a tone.
    const bool filtered = tone.filter.kind != FilterKind::None;
    auto run = [&]<Wave W>() {
        if (filtered) {
            voice.Render<W, true>(samples_, frames_, looping_, index);
        } else {
            voice.Render<W, false>(samples_, frames_, looping_, index);
        }
    };
    switch (tone.wave) {
        case Wave::Sine:
            run.template operator()<Wave::Sine>();
            break;
        case Wave::Square:
            run.template operator()<Wave::Square>();
            break;
        case Wave::Triangle:
            run.template operator()<Wave::Triangle>();
            break;
        case Wave::Saw:
            run.template operator()<Wave::Saw>();
            break;
        case Wave::Noise:
            run.template operator()<Wave::Noise>();
            break;
    }
}

void Synth::Echo(float delay, float feedback, float level) {
    const int64_t step = std::lround(delay * kRate);
    if (step <= 0) {
        return;
    }
    // Repeats are read from a copy; reading samples_ while adding to it would echo the echoes as
    // well.
    const std::vector<float> dry = samples_;
    float tap = level;
    // Level 0.5 with feedback 0.5 gives taps of 0.5, 0.25 and so on down to about 0.016, six
    // repeats if the buffer is long enough. A looping buffer has no end to stop at, so it relies
    // on the clamp on feedback below to bring the tap under 0.01.
    for (int64_t shift = step; tap > 0.01f && (looping_ || shift < frames_); shift += step) {
        for (int64_t n = 0; n < frames_; ++n) {
            int64_t from = n - shift;
            if (from < 0) {
                if (!looping_) {
                    continue;
                }
                from = ((from % frames_) + frames_) % frames_;
            }
            for (int c = 0; c < channels_; ++c) {
                samples_[static_cast<std::size_t>(n * channels_ + c)] +=
                    tap * dry[static_cast<std::size_t>(from * channels_ + c)];
            }
        }
        tap *= std::clamp(feedback, 0.0f, 0.95f);
    }
}

float Synth::Peak() const {
    float peak = 0.0f;
    for (float s : samples_) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

void Synth::Normalize(float peakDb) {
    const float peak = Peak();
    // A silent buffer stays as it is, which avoids dividing by zero.
    if (peak <= 0.0f) {
        return;
    }
    const float scale = std::pow(10.0f, peakDb / 20.0f) / peak;
    for (float& s : samples_) {
        s *= scale;
    }
}

AudioClipRef Synth::ToClip(std::string name) const {
    std::vector<int16_t> pcm(samples_.size());
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const float x = std::clamp(samples_[i], -1.0f, 1.0f) * 32767.0f;
        // The cast truncates toward zero, so adding half with the sign of x rounds to the nearest
        // value. The clamp above keeps the result within -32767 to 32767.
        pcm[i] = static_cast<int16_t>(x + (x < 0.0f ? -0.5f : 0.5f));
    }
    return std::make_shared<const AudioClip>(std::move(name), channels_, std::move(pcm));
}

float Synth::NoteFrequency(float midiNote) {
    // Twelve semitones double the frequency: note 81 gives 880 Hz, note 60 about 261.6 Hz.
    // Fractional notes fall in between.
    return 440.0f * std::exp2((midiNote - 69.0f) / 12.0f);
}

AudioClipRef RenderSong(const Song& song, std::string name) {
    const float secondsPerBeat = 60.0f / song.bpm;
    Synth synth(static_cast<float>(song.beats) * secondsPerBeat, 2, true);
    uint32_t seed = 1;
    for (const Track& track : song.tracks) {
        for (const Note& note : track.notes) {
            Tone tone = track.instrument;
            if (note.midiNote >= 0.0f) {
                const float frequency = Synth::NoteFrequency(note.midiNote);
                if (tone.frequency > 0.0f) {
                    // Has to come before tone.frequency is overwritten, as it needs the old pitch.
                    // An instrument sweeping 220 to 110 Hz, played at 440, ends at 220. An end of
                    // 0 stays 0, meaning no sweep.
                    tone.endFrequency *= frequency / tone.frequency;
                }
                tone.frequency = frequency;
                tone.hold = note.beats * secondsPerBeat;
            }
            tone.gain *= note.velocity;
            // Every drum hit gets its own noise, so repeated hits do not sound stamped out.
            tone.seed = track.instrument.seed + 7919u * seed++;
            synth.Add(tone, note.beat * secondsPerBeat);
        }
    }
    synth.Normalize(-3.0f);
    return synth.ToClip(std::move(name));
}

}  // namespace engine
