/*
 * Makes the game's sounds in code: short effects mixed from a few tones, and two looping songs
 * written out as notes. An effect creates an EffectSynth with its full length, adds tones at their
 * start times, lays an echo over them where it has one, and ends in Finish, which levels the mix
 * and names the clip. The songs take another path: one function writes the score as a Song of
 * tracks, and RenderSong turns it into a clip. A process-wide flag decides whether effects are
 * mixed or left silent. Scatter and noise seeds are fixed, so a recipe is the same on each call.
 */
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/audio/Synth.h"

namespace engine {

namespace {

using enum Wave;
using enum FilterKind;

// Atomic, so one thread may switch it while another is building an effect.
std::atomic<bool> gRendered{true};

// Renders an effect, or when nobody will hear it only its length: the clip is then silence of
// the same length, so what plays, and for how long, stays the same.
class EffectSynth {
public:
    // The flag is read once here and kept, so a switch halfway through an effect cannot leave it
    // with some of its tones but no levelling. The Synth gets the full length in both modes,
    // because the silent clip takes its duration from it.
    explicit EffectSynth(float seconds) : synth_(seconds), rendered_(gRendered.load()) {}
    void Add(const Tone& tone, float start) {
        if (rendered_) {
            synth_.Add(tone, start);
        }
    }
    void Echo(float delay, float feedback, float level) {
        if (rendered_) {
            synth_.Echo(delay, feedback, level);
        }
    }
    // Belongs after the last Add and Echo, since the levelling works on the mix as it stands at
    // that moment. It also means the gains in a recipe set the balance between its layers rather
    // than the loudness of the clip. A silent mix has no peak to scale from, so it skips the step.
    AudioClipRef Finish(const std::string& name) {
        if (rendered_) {
            synth_.Normalize(-3.0f);
        }
        return synth_.ToClip(name);
    }

private:
    Synth synth_;
    bool rendered_;
};

AudioClipRef Finish(EffectSynth& synth, const std::string& name) {
    return synth.Finish(name);
}

// Scatters sparkles and crackles the same way every time.
class Scatter {
public:
    explicit Scatter(uint32_t seed) : state_(seed) {}
    // Steps a linear congruential generator, whose unsigned arithmetic wraps at 32 bits by design,
    // and maps the result onto min to max. With seed 7 the first state is 1025555898; shifted down
    // by 8 it is 4006077, a fraction of about 0.239, so Range(0.15, 0.45) gives about 0.222. Each
    // call moves the state on, so adding, removing or reordering calls changes every later value
    // of that scatter.
    float Range(float min, float max) {
        state_ = state_ * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so they are dropped. The 24 bits left
        // fit a float exactly, and dividing by 2 to the 24th gives a fraction from 0 up to just
        // below 1.
        return min + (max - min) * static_cast<float>(state_ >> 8) / 16777216.0f;
    }

private:
    uint32_t state_;
};

// A struck bell: the fundamental plus the bright inharmonic partials that make it a bell.
void Bell(EffectSynth& synth, float frequency, float start, float ring, float gain) {
    // The three partials start together, but the envelope time is halved for the second and
    // quartered for the third, so the strike is bright and the ring settles to the plain
    // fundamental. At 784 Hz with gain 0.35 the upper two lie near 2164 and 4234 Hz with gains
    // 0.105 and 0.042.
    synth.Add(Tone::Of(Sine, frequency, ring, {0.002f, ring, 0.0f, 0.05f}, gain), start);
    synth.Add(
        Tone::Of(Sine, frequency * 2.76f, ring, {0.002f, ring * 0.5f, 0.0f, 0.05f}, gain * 0.3f),
        start);
    synth.Add(
        Tone::Of(Sine, frequency * 5.4f, ring, {0.002f, ring * 0.25f, 0.0f, 0.05f}, gain * 0.12f),
        start);
}

// Starts a track without notes; the songs push them in afterwards. For pitched instruments the 440
// Hz and length 1 in the tone are only placeholders, since each note brings its own pitch and
// length. Drums are played through Hit, so there the tone's own values count.
Track Instrument(const Tone& tone) {
    return Track{tone, {}};
}

// A drum hit or any note that keeps the instrument's own pitch and length.
Note Hit(float beat, float velocity = 1.0f) {
    // The length 0 and the note -1 are the marks for "keep the instrument's own". Note 0 could not
    // serve for the pitch, because it is a real MIDI note.
    return Note{beat, 0.0f, -1.0f, velocity};
}

}  // namespace

AudioClipRef SoundBank::ButtonClick() {
    EffectSynth synth(0.04f);
    // The main tone drops a full octave, 1400 to 700 Hz, while the quieter triangle below it stays
    // put and gives the click some body.
    synth.Add(Tone::Of(Sine, 1400.0f, 0.012f, {0.001f, 0.035f, 0.0f, 0.02f}, 0.7f).Sweep(700.0f),
              0.0f);
    synth.Add(Tone::Of(Triangle, 520.0f, 0.008f, {0.001f, 0.03f, 0.0f, 0.015f}, 0.35f), 0.0f);
    return Finish(synth, "ButtonClick");
}

AudioClipRef SoundBank::CoinChime() {
    EffectSynth synth(0.46f);
    // One note with its octave on top; the octave's envelope is half as long, so the sparkle goes
    // first and the plain note rings on.
    auto chime = [&synth](float frequency, float start, float ring) {
        const Envelope env{0.002f, ring, 0.0f, 0.06f};
        synth.Add(Tone::Of(Sine, frequency, ring, env, 0.5f), start);
        synth.Add(Tone::Of(Sine, frequency * 2.0f, ring, {0.002f, ring * 0.5f, 0.0f, 0.06f}, 0.18f),
                  start);
    };
    chime(Synth::NoteFrequency(83), 0.0f, 0.1f);     // B5
    // Starts at 0.075 s, while the B5 is still ringing, so the two notes run into each other.
    // Start, ring and the 0.06 s tail add up to 0.455 s, just inside the 0.46 s clip; a longer
    // ring needs a longer clip too.
    chime(Synth::NoteFrequency(88), 0.075f, 0.32f);  // E6
    return Finish(synth, "CoinChime");
}

AudioClipRef SoundBank::PowerUpSweep() {
    EffectSynth synth(0.44f);
    const Envelope env{0.02f, 0.1f, 0.85f, 0.1f};
    // Both layers climb two octaves in the same time with the same vibrato, 260 to 1040 Hz here
    // and 520 to 2080 Hz below, so they stay an octave apart and are heard as one voice.
    synth.Add(Tone::Of(Triangle, 260.0f, 0.32f, env, 0.5f)
                  .Sweep(1040.0f)
                  .Vibrato(16.0f, 0.5f)
                  .Filtered(LowPass, 2500.0f, 0.0f, 0.9f),
              0.0f);
    synth.Add(Tone::Of(Sine, 520.0f, 0.32f, env, 0.2f).Sweep(2080.0f).Vibrato(16.0f, 0.5f), 0.0f);
    return Finish(synth, "PowerUpSweep");
}

AudioClipRef SoundBank::ImpactThud() {
    EffectSynth synth(0.1f);
    // The falling sine carries the weight of the hit; the very short noise burst after it only
    // marks the moment of contact.
    synth.Add(Tone::Of(Sine, 170.0f, 0.05f, {0.001f, 0.09f, 0.0f, 0.04f}, 0.9f).Sweep(55.0f), 0.0f);
    synth.Add(Tone::Of(Noise, 0.0f, 0.012f, {0.0005f, 0.02f, 0.0f, 0.01f}, 0.6f)
                  .Filtered(BandPass, 2200.0f, 0.0f, 1.5f)
                  .Seed(11),
              0.0f);
    return Finish(synth, "ImpactThud");
}

AudioClipRef SoundBank::Explosion() {
    EffectSynth synth(0.6f);
    // Three layers start together: a long rumble whose filter closes from 5000 to 300 Hz, a
    // falling low sine for the punch, and a brief high crack. The two noise layers have different
    // seeds so that they do not repeat the same noise.
    synth.Add(Tone::Of(Noise, 0.0f, 0.45f, {0.002f, 0.5f, 0.0f, 0.12f}, 0.8f)
                  .Filtered(LowPass, 5000.0f, 300.0f, 0.8f)
                  .Seed(23),
              0.0f);
    synth.Add(Tone::Of(Sine, 95.0f, 0.3f, {0.003f, 0.45f, 0.0f, 0.1f}, 1.0f).Sweep(38.0f), 0.0f);
    synth.Add(Tone::Of(Noise, 0.0f, 0.02f, {0.0005f, 0.04f, 0.0f, 0.02f}, 0.3f)
                  .Filtered(HighPass, 3000.0f)
                  .Seed(29),
              0.0f);
    return Finish(synth, "Explosion");
}

AudioClipRef SoundBank::Jump() {
    EffectSynth synth(0.22f);
    const Envelope env{0.003f, 0.2f, 0.35f, 0.1f};
    // The sine and the triangle share pitch, sweep, vibrato and envelope. Change those in both
    // lines together, or the layers drift apart and beat against each other.
    synth.Add(Tone::Of(Sine, 180.0f, 0.1f, env, 0.7f).Sweep(480.0f).Vibrato(20.0f, 1.2f), 0.0f);
    synth.Add(Tone::Of(Triangle, 180.0f, 0.1f, env, 0.35f).Sweep(480.0f).Vibrato(20.0f, 1.2f),
              0.0f);
    return Finish(synth, "Jump");
}

AudioClipRef SoundBank::FallWhistle() {
    EffectSynth synth(0.72f);
    synth.Add(Tone::Of(Sine, 1500.0f, 0.6f, {0.02f, 0.3f, 0.5f, 0.12f}, 0.6f)
                  .Sweep(300.0f)
                  .Vibrato(7.0f, 0.25f),
              0.0f);
    return Finish(synth, "FallWhistle");
}

AudioClipRef SoundBank::PopBurst() {
    EffectSynth synth(0.4f);
    // The pop itself is a tone dropping fast from 650 to 110 Hz with a tiny click on its front;
    // the long noise that follows is the burst of air, darkening as its filter closes.
    synth.Add(Tone::Of(Sine, 650.0f, 0.035f, {0.0005f, 0.07f, 0.0f, 0.03f}, 0.9f).Sweep(110.0f),
              0.0f);
    synth.Add(Tone::Of(Noise, 0.0f, 0.004f, {0.0002f, 0.006f, 0.0f, 0.004f}, 0.5f)
                  .Filtered(HighPass, 2000.0f)
                  .Seed(31),
              0.0f);
    synth.Add(Tone::Of(Noise, 0.0f, 0.26f, {0.002f, 0.3f, 0.0f, 0.12f}, 0.8f)
                  .Filtered(LowPass, 3500.0f, 350.0f)
                  .Seed(37),
              0.0f);
    return Finish(synth, "PopBurst");
}

AudioClipRef SoundBank::Crackle() {
    EffectSynth synth(0.62f);
    // Two beds of noise, a thin hiss around 3500 Hz and a stronger rumble under 400 Hz, hold the
    // sound together between the single crackles added below.
    synth.Add(Tone::Of(Noise, 0.0f, 0.45f, {0.04f, 0.2f, 0.5f, 0.15f}, 0.2f)
                  .Filtered(BandPass, 3500.0f, 0.0f, 0.8f)
                  .Seed(41),
              0.0f);
    synth.Add(Tone::Of(Noise, 0.0f, 0.45f, {0.05f, 0.2f, 0.6f, 0.15f}, 0.35f)
                  .Filtered(LowPass, 400.0f)
                  .Seed(43),
              0.0f);
    Scatter scatter(7);
    for (uint32_t i = 0; i < 45; ++i) {
        // Gain and cutoff are drawn into locals first, which fixes the order of the draws; inside
        // one call the order of arguments is not fixed by the language. The start is the one draw
        // left in the call, so nothing can swap with it.
        const float gain = scatter.Range(0.15f, 0.45f);
        const float cutoff = scatter.Range(1500.0f, 6000.0f);
        synth.Add(Tone::Of(Noise, 0.0f, 0.002f, {0.0003f, 0.01f, 0.0f, 0.004f}, gain)
                      .Filtered(BandPass, cutoff, 0.0f, 2.0f)
                      .Seed(100 + i),
                  scatter.Range(0.0f, 0.55f));
    }
    return Finish(synth, "Crackle");
}

AudioClipRef SoundBank::FrostShimmer() {
    EffectSynth synth(0.9f);
    constexpr std::array<float, 5> kPartials = {96, 100, 103, 107, 110};  // C7 E7 G7 B7 D8
    for (std::size_t i = 0; i < kPartials.size(); ++i) {
        // The notes enter 0.045 s apart, the last at 0.18 s, but each holds for 0.45 s, so the run
        // piles up into a chord.
        synth.Add(Tone::Of(Sine, Synth::NoteFrequency(kPartials[i]), 0.45f,
                           {0.004f, 0.5f, 0.0f, 0.08f}, 0.3f)
                      .Vibrato(9.0f, 0.08f),
                  0.045f * static_cast<float>(i));
    }
    synth.Add(Tone::Of(Noise, 0.0f, 0.3f, {0.05f, 0.3f, 0.2f, 0.2f}, 0.06f)
                  .Filtered(HighPass, 7000.0f)
                  .Seed(47),
              0.0f);
    // Comes after the tones, so that it repeats the whole mix. The last note is over at about 0.71
    // s, and the rest of the 0.9 s clip is room for the repeats.
    synth.Echo(0.09f, 0.4f, 0.35f);
    return Finish(synth, "FrostShimmer");
}

AudioClipRef SoundBank::VictoryFanfare() {
    EffectSynth synth(1.3f);
    const Envelope env{0.005f, 0.12f, 0.55f, 0.12f};
    // A filtered square with a softer sine an octave above it, under one envelope, makes a small
    // brass-like voice.
    auto play = [&](float midi, float start, float hold, float gain) {
        const float frequency = Synth::NoteFrequency(midi);
        synth.Add(Tone::Of(Square, frequency, hold, env, gain).Filtered(LowPass, 2600.0f), start);
        synth.Add(Tone::Of(Sine, frequency * 2.0f, hold, env, gain * 0.6f), start);
    };
    play(72, 0.0f, 0.09f, 0.3f);  // C5 E5 G5, then C6 over the chord
    play(76, 0.1f, 0.09f, 0.3f);
    play(79, 0.2f, 0.09f, 0.3f);
    play(84, 0.3f, 0.45f, 0.3f);
    // The chord starts with the top C at 0.3 s and holds as long, but at about half its gain, so
    // the C stays the melody.
    for (float midi : {72.0f, 76.0f, 79.0f}) {
        play(midi, 0.3f, 0.45f, 0.16f);
    }
    synth.Echo(0.12f, 0.3f, 0.2f);
    return Finish(synth, "VictoryFanfare");
}

AudioClipRef SoundBank::DefeatCadence() {
    EffectSynth synth(1.36f);
    const Envelope env{0.01f, 0.15f, 0.6f, 0.15f};
    // Returns the tone without adding it, so the last note can still be given a sweep before it
    // goes into the mix.
    auto voice = [&env](float midi, float hold) {
        return Tone::Of(Triangle, Synth::NoteFrequency(midi), hold, env, 0.45f)
            .Vibrato(5.0f, 0.15f)
            .Filtered(LowPass, 1800.0f);
    };
    constexpr std::array<float, 3> kSteps = {67, 65, 63};  // G4 F4 Eb4 ...
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        // Each step holds 0.18 s and the next begins after 0.22 s, so its tail overlaps the new
        // note. The fourth step would fall at 0.66 s, which is where the final C and the low C
        // start.
        synth.Add(voice(kSteps[i], 0.18f), 0.22f * static_cast<float>(i));
    }
    // ... down to C4, sagging a semitone as it fades, over a low C.
    synth.Add(voice(60, 0.5f).Sweep(Synth::NoteFrequency(59)), 0.66f);
    synth.Add(Tone::Of(Sine, Synth::NoteFrequency(48), 0.5f, {0.02f, 0.3f, 0.6f, 0.15f}, 0.3f),
              0.66f);
    return Finish(synth, "DefeatCadence");
}

AudioClipRef SoundBank::CoinShower() {
    EffectSynth synth(1.25f);
    constexpr std::array<float, 6> kPentatonic = {84, 86, 88, 91, 93, 96};  // C6 .. C7
    const Envelope env{0.001f, 0.18f, 0.0f, 0.04f};
    Scatter scatter(3);
    for (int i = 0; i < 28; ++i) {
        // The upper bound stays below 6 because the cast cuts off the fraction: 5.999 still gives
        // 5, the last index, while a 6 would read past the array.
        const auto pick = static_cast<std::size_t>(scatter.Range(0.0f, 5.999f));
        // The even spacing of 0.028 s keeps the shower dense from start to end, and the jitter of
        // up to 0.015 s stops it from sounding like a steady roll. The jitter is smaller than the
        // spacing, so the coins keep their order.
        const float start = 0.028f * static_cast<float>(i) + scatter.Range(0.0f, 0.015f);
        const float frequency = Synth::NoteFrequency(kPentatonic[pick]);
        const float gain = scatter.Range(0.2f, 0.4f);
        synth.Add(Tone::Of(Sine, frequency, 0.16f, env, gain), start);
        synth.Add(Tone::Of(Sine, frequency * 2.0f, 0.16f, env, gain * 0.25f), start);
    }
    synth.Echo(0.07f, 0.35f, 0.3f);
    return Finish(synth, "CoinShower");
}

AudioClipRef SoundBank::Tick() {
    EffectSynth synth(0.02f);
    synth.Add(Tone::Of(Sine, 3200.0f, 0.003f, {0.0003f, 0.012f, 0.0f, 0.006f}, 0.6f), 0.0f);
    synth.Add(Tone::Of(Noise, 0.0f, 0.002f, {0.0002f, 0.005f, 0.0f, 0.003f}, 0.25f)
                  .Filtered(HighPass, 5000.0f)
                  .Seed(53),
              0.0f);
    return Finish(synth, "Tick");
}

AudioClipRef SoundBank::UnlockChime() {
    EffectSynth synth(1.3f);
    constexpr std::array<float, 5> kRise = {79, 84, 88, 91, 96};  // G5 C6 E6 G6 C7
    for (std::size_t i = 0; i < kRise.size(); ++i) {
        const bool last = i + 1 == kRise.size();
        // The last bell rings 0.8 s instead of 0.5 so that the climb comes to rest on it. It
        // starts at 0.36 s and with its tail ends at 1.21 s, within the 1.3 s clip.
        Bell(synth, Synth::NoteFrequency(kRise[i]), 0.09f * static_cast<float>(i),
             last ? 0.8f : 0.5f, 0.35f);
    }
    synth.Add(Tone::Of(Noise, 0.0f, 0.4f, {0.05f, 0.3f, 0.2f, 0.2f}, 0.04f)
                  .Filtered(HighPass, 6000.0f)
                  .Seed(59),
              0.3f);
    synth.Echo(0.11f, 0.35f, 0.3f);
    return Finish(synth, "UnlockChime");
}

AudioClipRef SoundBank::TankShot() {
    EffectSynth synth(0.1f);
    // A pitch drop from 760 to 240 Hz makes the shot, a low sine gives it weight and a few
    // milliseconds of noise give it an edge. The whole stays within 0.1 s, so quick fire does not
    // smear.
    synth.Add(Tone::Of(Triangle, 760.0f, 0.02f, {0.001f, 0.05f, 0.0f, 0.03f}, 0.5f)
                  .Sweep(240.0f)
                  .Filtered(LowPass, 2600.0f, 900.0f),
              0.0f);
    synth.Add(Tone::Of(Sine, 150.0f, 0.03f, {0.001f, 0.06f, 0.0f, 0.03f}, 0.6f).Sweep(70.0f), 0.0f);
    synth.Add(Tone::Of(Noise, 0.0f, 0.006f, {0.0005f, 0.012f, 0.0f, 0.008f}, 0.25f)
                  .Filtered(BandPass, 1800.0f, 0.0f, 1.2f)
                  .Seed(73),
              0.0f);
    return Finish(synth, "TankShot");
}

namespace {

// C5 D5 E5 G5 A5 C6 D6 E6: any two of them sound well together, so a climb never jars.
constexpr std::array<float, SoundBank::kScaleSteps> kPentatonicRise = {72, 74, 76, 79,
                                                                       81, 84, 86, 88};

// Steps outside the scale are held at its ends: -3 plays the C5 of step 0, and a step past the top
// repeats the top note. The clamp works on the int before the cast, since a negative step cast
// first would become a huge index. If kScaleSteps grows, add notes to the table as well, because
// missing entries are filled with 0, a far lower note.
float ScaleNote(int step) {
    return kPentatonicRise[static_cast<std::size_t>(
        std::clamp(step, 0, SoundBank::kScaleSteps - 1))];
}

}  // namespace

AudioClipRef SoundBank::GainPluck(int step) {
    EffectSynth synth(0.32f);
    const float frequency = Synth::NoteFrequency(ScaleNote(step));
    synth.Add(Tone::Of(Sine, frequency, 0.25f, {0.002f, 0.22f, 0.0f, 0.05f}, 0.6f), 0.0f);
    // The wooden knock: a short fourth partial and a click of filtered noise.
    synth.Add(Tone::Of(Sine, frequency * 4.0f, 0.03f, {0.001f, 0.04f, 0.0f, 0.02f}, 0.15f), 0.0f);
    synth.Add(Tone::Of(Triangle, frequency * 2.0f, 0.1f, {0.002f, 0.1f, 0.0f, 0.04f}, 0.12f), 0.0f);
    // The name carries the step as it was passed in, not the clamped one, so two steps past the
    // top of the scale sound alike but have different names.
    return Finish(synth, "GainPluck" + std::to_string(step));
}

AudioClipRef SoundBank::MultiplySparkle(int step) {
    EffectSynth synth(0.5f);
    const float frequency = Synth::NoteFrequency(ScaleNote(step));
    Bell(synth, frequency, 0.0f, 0.18f, 0.4f);
    // The second bell is the same note an octave higher, 0.06 s later, so the pair still tells
    // which step it is. The breath of noise enters with it.
    Bell(synth, frequency * 2.0f, 0.06f, 0.3f, 0.32f);
    synth.Add(Tone::Of(Noise, 0.0f, 0.12f, {0.01f, 0.12f, 0.0f, 0.08f}, 0.03f)
                  .Filtered(HighPass, 7000.0f)
                  .Seed(79),
              0.06f);
    synth.Echo(0.08f, 0.3f, 0.25f);
    return Finish(synth, "MultiplySparkle" + std::to_string(step));
}

AudioClipRef SoundBank::DivideSigh() {
    EffectSynth synth(0.5f);
    const Envelope env{0.01f, 0.12f, 0.6f, 0.08f};
    // Two sinking notes: G4 slips a semitone, then D4 slides down four to B flat 3. The second
    // starts at 0.15 s, before the first has faded out, which joins them into one sigh.
    synth.Add(Tone::Of(Triangle, Synth::NoteFrequency(67), 0.12f, env, 0.5f)
                  .Sweep(Synth::NoteFrequency(66))
                  .Filtered(LowPass, 1600.0f, 900.0f),
              0.0f);
    synth.Add(Tone::Of(Triangle, Synth::NoteFrequency(62), 0.22f, env, 0.5f)
                  .Sweep(Synth::NoteFrequency(58))
                  .Vibrato(6.0f, 0.15f)
                  .Filtered(LowPass, 1300.0f, 500.0f),
              0.15f);
    return Finish(synth, "DivideSigh");
}

AudioClipRef SoundBank::ReverseSwoop() {
    EffectSynth synth(0.46f);
    const Envelope env{0.01f, 0.05f, 0.8f, 0.05f};
    // The swoop goes up from 330 to 990 Hz and the second tone mirrors it back down; the filter
    // band moves along, 1200 to 2400 Hz and back. Keep the two in step, as the symmetry is what
    // makes it sound like a reversal.
    synth.Add(Tone::Of(Triangle, 330.0f, 0.16f, env, 0.45f)
                  .Sweep(990.0f)
                  .Vibrato(24.0f, 0.4f)
                  .Filtered(BandPass, 1200.0f, 2400.0f, 0.9f),
              0.0f);
    synth.Add(Tone::Of(Triangle, 990.0f, 0.16f, env, 0.45f)
                  .Sweep(330.0f)
                  .Vibrato(24.0f, 0.4f)
                  .Filtered(BandPass, 2400.0f, 1200.0f, 0.9f),
              0.2f);
    return Finish(synth, "ReverseSwoop");
}

AudioClipRef SoundBank::MenuLoop() {
    return RenderSong(MenuSong(), "MenuLoop");
}

// The score is kept apart from its rendering so that it can also be handed to SongCache, which
// takes a Song and a name. The cache file is named by a digest of what the rendering reads, so an
// edited note here leads to a new file and not to an old sound.
Song SoundBank::MenuSong() {
    Song song{100.0f, 16, {}};

    // C, Am, F, G with the voices moving as little as possible, one bar each.
    constexpr std::array<std::array<float, 3>, 4> kChords = {
        {{60, 64, 67}, {60, 64, 69}, {60, 65, 69}, {59, 62, 67}}};
    constexpr std::array<float, 4> kRoots = {48, 45, 41, 43};
    constexpr std::array<float, 3> kPadPan = {-0.35f, 0.0f, 0.35f};
    // Each chord voice gets its own track, because the pan belongs to the track's tone and the
    // three voices are spread from left to right. Voice 2, for example, plays 67, 69, 69, 67 over
    // the four bars.
    for (std::size_t voice = 0; voice < 3; ++voice) {
        Track pad = Instrument(Tone::Of(Triangle, 440.0f, 1.0f, {0.25f, 0.6f, 0.7f, 0.5f}, 0.16f)
                                   .Pan(kPadPan[voice])
                                   .Vibrato(4.0f, 0.06f)
                                   .Filtered(LowPass, 1600.0f));
        for (std::size_t bar = 0; bar < 4; ++bar) {
            // A bar is 4 beats, and 3.9 lets go just before the next chord starts.
            pad.notes.push_back({static_cast<float>(bar) * 4.0f, 3.9f, kChords[bar][voice]});
        }
        song.tracks.push_back(std::move(pad));
    }

    Track bass = Instrument(Tone::Of(Triangle, 440.0f, 1.0f, {0.01f, 0.25f, 0.6f, 0.12f}, 0.4f)
                                .Filtered(LowPass, 700.0f));
    for (std::size_t bar = 0; bar < 4; ++bar) {
        const float at = static_cast<float>(bar) * 4.0f;
        bass.notes.push_back({at, 1.5f, kRoots[bar]});
        bass.notes.push_back({at + 2.0f, 1.5f, kRoots[bar]});
    }
    song.tracks.push_back(std::move(bass));

    // Fills the 16 beats without a gap, the last note running from 15 to 16. Moving a note means
    // adjusting its neighbours, and nothing should start at 16 or later, where the loop begins
    // again.
    const std::vector<Note> melody = {
        {0, 1, 76},       {1, 0.5f, 79},     {1.5f, 0.5f, 81}, {2, 1, 79},        {3, 1, 76},
        {4, 1.5f, 72},    {5.5f, 0.5f, 74},  {6, 1, 76},       {7, 1, 69},        {8, 0.5f, 72},
        {8.5f, 0.5f, 74}, {9, 1, 77},        {10, 1.5f, 81},   {11.5f, 0.5f, 79}, {12, 1, 79},
        {13, 0.5f, 76},   {13.5f, 0.5f, 74}, {14, 1, 71},      {15, 1, 74}};
    // The track takes a copy of the melody, since the sparkle below still needs the notes.
    song.tracks.push_back({Tone::Of(Sine, 440.0f, 1.0f, {0.02f, 0.2f, 0.7f, 0.2f}, 0.3f)
                               .Pan(0.15f)
                               .Vibrato(5.0f, 0.12f),
                           melody});
    // The melody an octave up as a faint bell, for sparkle.
    Track sparkle =
        Instrument(Tone::Of(Sine, 440.0f, 1.0f, {0.002f, 0.4f, 0.0f, 0.1f}, 0.08f).Pan(-0.2f));
    // Takes each note by value, so the octave is added to the copy and the melody keeps its own
    // pitch.
    for (Note note : melody) {
        note.midiNote += 12.0f;
        sparkle.notes.push_back(note);
    }
    song.tracks.push_back(std::move(sparkle));

    Track kick =
        Instrument(Tone::Of(Sine, 120.0f, 0.09f, {0.001f, 0.14f, 0.0f, 0.05f}, 0.55f).Sweep(45.0f));
    Track shaker = Instrument(Tone::Of(Noise, 0.0f, 0.015f, {0.003f, 0.04f, 0.0f, 0.02f}, 0.08f)
                                  .Pan(0.25f)
                                  .Filtered(HighPass, 6500.0f)
                                  .Seed(61));
    for (int beat = 0; beat < 16; ++beat) {
        const auto at = static_cast<float>(beat);
        if (beat % 2 == 0) {
            kick.notes.push_back(Hit(at));
        }
        // The shaker falls between the beats, softer after even beats, where the kick has just
        // played, and full after odd ones.
        shaker.notes.push_back(Hit(at + 0.5f, beat % 2 ? 1.0f : 0.6f));
    }
    song.tracks.push_back(std::move(kick));
    song.tracks.push_back(std::move(shaker));
    return song;
}

AudioClipRef SoundBank::LevelLoop() {
    return RenderSong(LevelSong(), "LevelLoop");
}

Song SoundBank::LevelSong() {
    Song song{120.0f, 32, {}};

    // Am, F, C, G twice, one bar each.
    constexpr std::array<std::array<float, 3>, 4> kChords = {
        {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}}};
    constexpr std::array<float, 4> kRoots = {45, 41, 48, 43};
    // Chord tones of the eighth-note arpeggio; 3 is the lowest tone an octave up.
    constexpr std::array<std::size_t, 8> kArpeggio = {0, 1, 2, 3, 2, 1, 0, 1};
    constexpr std::array<float, 8> kBassOctave = {0, 0, 12, 0, 0, 0, 12, 0};

    Track pad = Instrument(Tone::Of(Saw, 440.0f, 1.0f, {0.05f, 0.3f, 0.5f, 0.2f}, 0.07f)
                               .Filtered(LowPass, 1400.0f, 0.0f, 0.8f));
    Track arp = Instrument(Tone::Of(Square, 440.0f, 1.0f, {0.002f, 0.12f, 0.0f, 0.05f}, 0.12f)
                               .Pan(0.3f)
                               .Duty(0.3f)
                               .Filtered(LowPass, 2200.0f));
    Track bass = Instrument(Tone::Of(Square, 440.0f, 1.0f, {0.005f, 0.15f, 0.5f, 0.06f}, 0.32f)
                                .Filtered(LowPass, 500.0f));
    // Eight bars of 4 beats fill the 32 beats of the song; bar % 4 runs through the four chords
    // twice.
    for (int bar = 0; bar < 8; ++bar) {
        const auto& chord = kChords[static_cast<std::size_t>(bar % 4)];
        const float root = kRoots[static_cast<std::size_t>(bar % 4)];
        const float at = static_cast<float>(bar) * 4.0f;
        for (float midi : chord) {
            pad.notes.push_back({at, 3.8f, midi});
        }
        for (std::size_t step = 0; step < 8; ++step) {
            const float beat = at + 0.5f * static_cast<float>(step);
            const std::size_t pick = kArpeggio[step];
            // Index 3 has to be caught before the lookup, as a chord holds just three tones. In
            // the first bar, with 57, 60, 64, the arpeggio comes out as 69, 72, 76, 81, 76, 72,
            // 69, 72, counting the octave added to all of them in the next line.
            const float midi = pick == 3 ? chord[0] + 12.0f : chord[pick];
            arp.notes.push_back({beat, 0.3f, midi + 12.0f, step % 2 ? 0.7f : 1.0f});
            // The bass repeats the root on each eighth and jumps an octave on steps 2 and 6: 45,
            // 45, 57, 45 and the same again in the first bar.
            bass.notes.push_back({beat, 0.4f, root + kBassOctave[step]});
        }
    }
    song.tracks.push_back(std::move(pad));
    song.tracks.push_back(std::move(arp));
    song.tracks.push_back(std::move(bass));

    // Covers beats 0 to 12 of a 16-beat half; the loop below lays it down twice, and the endings
    // fill the 4 beats left in each half.
    const std::vector<Note> phrase = {
        {0, 0.5f, 76},    {0.5f, 0.5f, 76}, {1, 0.5f, 74},    {1.5f, 0.5f, 72}, {2, 0.5f, 74},
        {2.5f, 1, 76},    {3.5f, 0.5f, 69}, {4, 0.5f, 72},    {4.5f, 0.5f, 72}, {5, 0.5f, 69},
        {5.5f, 0.5f, 72}, {6, 1.5f, 77},    {7.5f, 0.5f, 76}, {8, 1, 79},       {9, 0.5f, 76},
        {9.5f, 0.5f, 79}, {10, 1, 84},      {11, 0.5f, 83},   {11.5f, 0.5f, 79}};
    const std::vector<Note> firstEnding = {{12, 0.5f, 74}, {12.5f, 0.5f, 76}, {13, 1, 79},
                                           {14, 0.5f, 74}, {14.5f, 0.5f, 71}, {15, 1, 74}};
    // The second ending climbs back to the E the loop starts on.
    const std::vector<Note> secondEnding = {{28, 0.5f, 71}, {28.5f, 0.5f, 74}, {29, 1, 79},
                                            {30, 0.5f, 81}, {30.5f, 0.5f, 79}, {31, 1, 76}};
    Track lead = Instrument(Tone::Of(Square, 440.0f, 1.0f, {0.005f, 0.1f, 0.6f, 0.08f}, 0.16f)
                                .Pan(-0.1f)
                                .Vibrato(5.5f, 0.1f)
                                .Duty(0.25f)
                                .Filtered(LowPass, 3000.0f));
    for (float offset : {0.0f, 16.0f}) {
        for (Note note : phrase) {
            note.beat += offset;
            lead.notes.push_back(note);
        }
    }
    // The endings are written at their final beats, 12 and 28, so they get no offset. They are
    // appended after both phrases, which means the notes of this track do not stand in order of
    // time.
    lead.notes.insert(lead.notes.end(), firstEnding.begin(), firstEnding.end());
    lead.notes.insert(lead.notes.end(), secondEnding.begin(), secondEnding.end());
    song.tracks.push_back(std::move(lead));

    Track kick =
        Instrument(Tone::Of(Sine, 130.0f, 0.08f, {0.001f, 0.12f, 0.0f, 0.05f}, 0.6f).Sweep(45.0f));
    Track snare = Instrument(Tone::Of(Noise, 0.0f, 0.06f, {0.001f, 0.12f, 0.0f, 0.05f}, 0.35f)
                                 .Filtered(BandPass, 1800.0f, 0.0f, 0.7f)
                                 .Seed(67));
    // A track has one tone, so the snare takes two tracks hit on the same beats: noise for the
    // rattle and a short falling sine for the drum's body.
    Track snareBody =
        Instrument(Tone::Of(Sine, 200.0f, 0.04f, {0.001f, 0.06f, 0.0f, 0.03f}, 0.2f).Sweep(150.0f));
    Track hats = Instrument(Tone::Of(Noise, 0.0f, 0.01f, {0.001f, 0.03f, 0.0f, 0.015f}, 0.1f)
                                .Pan(-0.25f)
                                .Filtered(HighPass, 8000.0f)
                                .Seed(71));
    for (int beat = 0; beat < 32; ++beat) {
        const auto at = static_cast<float>(beat);
        kick.notes.push_back(Hit(at));
        if (beat % 2 == 1) {
            snare.notes.push_back(Hit(at));
            snareBody.notes.push_back(Hit(at));
        }
        hats.notes.push_back(Hit(at, 0.6f));
        hats.notes.push_back(Hit(at + 0.5f));
    }
    // Goes through pointers because the elements of a braced list are const: a list of the tracks
    // themselves would copy them, and they could not be moved out. The four tracks must not be
    // used after this loop.
    for (Track* drums : {&kick, &snare, &snareBody, &hats}) {
        song.tracks.push_back(std::move(*drums));
    }
    return song;
}

// Applies to effects started after the call; clips already made stay as they are. MenuLoop and
// LevelLoop do not consult the flag, and a silent song comes from SongCache::Silent instead.
void SoundBank::SetRendered(bool rendered) {
    gRendered = rendered;
}

// Builds each clip anew on every call, both songs included, so it is costly and best called once.
// The stepped sounds appear with step 0 only. The list is kept by hand, so a new sound has to be
// added here too.
std::vector<AudioClipRef> SoundBank::All() {
    return {ButtonClick(),    CoinChime(),     PowerUpSweep(),     ImpactThud(), Explosion(),
            Jump(),           FallWhistle(),   PopBurst(),         Crackle(),    FrostShimmer(),
            VictoryFanfare(), DefeatCadence(), CoinShower(),       Tick(),       UnlockChime(),
            TankShot(),       GainPluck(0),    MultiplySparkle(0), DivideSigh(), ReverseSwoop(),
            MenuLoop(),       LevelLoop()};
}

}  // namespace engine
