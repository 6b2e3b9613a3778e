#pragma once
// Procedural sound: oscillators with envelopes, pitch sweeps, vibrato and filters, mixed into a
// buffer that becomes an AudioClip, and a small sequencer that renders songs as seamless loops.
// Everything is deterministic (noise comes from a seeded generator): the same code always
// makes the same sound, and no sound has to ship as a file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// Attack, decay and release in seconds; sustain is a level from 0 to 1. The decay and release
/// fall fast first and slowly after, like a struck or plucked sound.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.05f;
};

enum class FilterKind { None, LowPass, HighPass, BandPass };

/// A resonant two-pole filter whose cutoff can glide over the tone's hold time.
struct Filter {
    FilterKind kind = FilterKind::None;
    float cutoff = 1000.0f;    // Hz at the start of the tone
    float endCutoff = 0.0f;    // Hz at the end of the hold (0 = constant)
    float resonance = 0.707f;  // Q: 0.707 is flat, higher rings at the cutoff
};

/// One note of one oscillator.
struct Tone {
    Wave wave = Wave::Sine;
    float frequency = 440.0f;   // Hz at the start
    float endFrequency = 0.0f;  // Hz at the end of the hold, gliding exponentially (0 = none)
    float hold = 0.1f;          // seconds before the release begins
    Envelope envelope;
    float gain = 0.5f;          // peak level before normalising
    float pan = 0.0f;           // -1 left, 0 centre, 1 right (stereo buffers only)
    float vibratoRate = 0.0f;   // Hz
    float vibratoDepth = 0.0f;  // semitones either way
    float duty = 0.5f;          // square: the part of the period that is high
    Filter filter;
    uint32_t seed = 1;  // noise generator start

    /// `wave` at `frequency` Hz, held `hold` seconds, shaped by `envelope`, at `gain`.
    static Tone Of(Wave wave, float frequency, float hold, Envelope envelope, float gain) {
        Tone tone;
        tone.wave = wave;
        tone.frequency = frequency;
        tone.hold = hold;
        tone.envelope = envelope;
        tone.gain = gain;
        return tone;
    }
    // Chained setters for the optional parts, so a sound reads as one expression.
    Tone& Sweep(float toFrequency) {
        endFrequency = toFrequency;
        return *this;
    }
    Tone& Vibrato(float rate, float depth) {
        vibratoRate = rate;
        vibratoDepth = depth;
        return *this;
    }
    Tone& Pan(float position) {
        pan = position;
        return *this;
    }
    Tone& Duty(float highPart) {
        duty = highPart;
        return *this;
    }
    Tone& Filtered(FilterKind kind, float cutoffHz, float endCutoffHz = 0.0f,
                   float resonance = 0.707f) {
        filter = Filter{kind, cutoffHz, endCutoffHz, resonance};
        return *this;
    }
    Tone& Seed(uint32_t noiseSeed) {
        seed = noiseSeed;
        return *this;
    }
};

/// A mixing buffer of float samples at 44100 Hz.
class Synth {
public:
    /// A silent buffer `seconds` long with 1 or 2 channels. A looping buffer folds whatever
    /// sounds past its end back onto its start, so the loop point is seamless.
    explicit Synth(float seconds, int channels = 1, bool looping = false);

    /// Mixes `tone` in, starting `start` seconds into the buffer; it lasts hold + release.
    void Add(const Tone& tone, float start);
    /// Adds decaying repeats every `delay` seconds, each `feedback` times the last, the first
    /// at `level`. On a looping buffer the repeats wrap around too.
    void Echo(float delay, float feedback, float level);
    /// Scales the buffer so its highest peak sits `peakDb` below full scale.
    void Normalize(float peakDb = -3.0f);

    float Peak() const;
    int Channels() const { return channels_; }
    int64_t Frames() const { return frames_; }
    const std::vector<float>& Samples() const { return samples_; }
    /// The buffer as a 16-bit clip.
    AudioClipRef ToClip(std::string name) const;

    /// Frequency of a MIDI note number: 69 is A4 at 440 Hz, 60 is middle C.
    static float NoteFrequency(float midiNote);

private:
    int channels_;
    bool looping_;
    int64_t frames_;
    std::vector<float> samples_;  // interleaved when stereo
};

/// A note of a song, in beats from the loop start.
struct Note {
    float beat = 0.0f;
    float beats = 1.0f;      // held this long
    float midiNote = 60.0f;  // below 0: the instrument keeps its own pitch and hold (drums)
    float velocity = 1.0f;   // scales the instrument's gain
};

/// One instrument and the notes it plays. A note's pitch replaces the instrument's frequency;
/// a sweep keeps its ratio.
struct Track {
    Tone instrument;
    std::vector<Note> notes;
};

/// `beats` beats at `bpm`, rendered as one stereo loop.
struct Song {
    float bpm = 110.0f;
    int beats = 16;
    std::vector<Track> tracks;
};

/// The song as a seamless stereo loop normalised to -3 dBFS.
AudioClipRef RenderSong(const Song& song, std::string name);

}  // namespace engine
