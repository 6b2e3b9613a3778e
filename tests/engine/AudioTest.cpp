// Sound as the game meets it: sources keep exact state headless, the synthesiser makes clips
// with the properties the mixer and the ear need, and with a device the mixer really mixes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Limiter.h"
#include "engine/audio/SongCache.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/Synth.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/Harness.h"

using namespace engine;
using orvanta_test::Harness;

namespace {

constexpr float kPeakAtMinus3Db = 0.70795f;

// A plain tone of `seconds` at full sustain, easy to reason about.
AudioClipRef Beep(float seconds, const std::string& name = "beep") {
    Synth synth(seconds);
    synth.Add(Tone::Of(Wave::Sine, 440.0f, seconds, {0.001f, 0.0f, 1.0f, 0.0f}, 0.5f), 0.0f);
    return synth.ToClip(name);
}

int ZeroCrossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int count = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        count += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    }
    return count;
}

float Rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) {
        sum += static_cast<double>(v) * v;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// How far the signal moves from one sample to the next: high for fizz, low for rumble.
float MeanStep(const std::vector<float>& s) {
    double sum = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        sum += std::abs(s[i] - s[i - 1]);
    }
    return static_cast<float>(sum / static_cast<double>(s.size() - 1));
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSource& MakeSource(const std::string& name = "speaker") {
        return h.Scene().CreateObject(name).AddComponent<AudioSource>();
    }
    Harness h;
};

}  // namespace

// ---------------------------------------------------------------- sources, headless

TEST_F(AudioSourceTest, PlayPauseStopAndLoopKeepExactState) {
    AudioSource& source = MakeSource();
    const AudioClipRef clip = Beep(0.5f);
    source.SetClip(clip);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FALSE(AudioSystem::Instance().HasDevice());  // headless: state only, nothing opened
    h.Step(6);
    EXPECT_NEAR(source.Time(), 0.1f, 1e-4f);

    // Paused time does not count.
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    h.Step(30);
    EXPECT_NEAR(source.Time(), 0.1f, 1e-4f);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());

    // A clip that does not loop ends once its whole length has played: 30 frames for 0.5 s.
    h.Step(23);
    EXPECT_TRUE(source.IsPlaying());
    h.Step(1);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
    EXPECT_EQ(source.Clip(), clip);  // the clip stays set for the next Play

    source.SetLoop(true);
    source.Play();
    h.Step(40);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 40.0f / 60.0f - 0.5f, 1e-3f);
    // Play again restarts from the top.
    source.Play();
    EXPECT_EQ(source.Time(), 0.0f);

    // Volume and mute change nothing about what plays.
    source.SetVolume(1.5f);
    EXPECT_EQ(source.Volume(), 1.0f);
    source.SetVolume(-0.5f);
    EXPECT_EQ(source.Volume(), 0.0f);
    source.SetMute(true);
    EXPECT_TRUE(source.IsPlaying());

    // A new clip stops the old one; it sounds at the next Play.
    source.SetClip(Beep(0.2f, "other"));
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(source.IsPaused());
}

TEST_F(AudioSourceTest, RefusesWithoutClipOrWhenInactive) {
    AudioSource& source = MakeSource();
    source.Play();
    source.PlayOneShot(nullptr);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(h.Logged("warning: Play on 'speaker' without a clip"));
    EXPECT_TRUE(h.Logged("warning: PlayOneShot on 'speaker' without a clip"));

    source.SetClip(Beep(1.0f));
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(Beep(1.0f));
    // An object that goes inactive falls silent, and stays so.
    source.Object().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.PlayingOneShots().empty());
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(h.Logged("refused: the source is inactive"));
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutInterruptingAnything) {
    AudioSource& source = MakeSource();
    const AudioClipRef music = Beep(2.0f, "music");
    const AudioClipRef shortShot = Beep(0.1f, "short");
    const AudioClipRef longShot = Beep(0.3f, "long");
    source.SetClip(music);
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(shortShot);
    source.PlayOneShot(longShot, 0.5f);
    source.PlayOneShot(shortShot);
    EXPECT_EQ(source.PlayingOneShots(),
              (std::vector<AudioClipRef>{shortShot, longShot, shortShot}));
    EXPECT_TRUE(source.IsPlaying());

    h.Step(6);  // 0.1 s: both short ones are over, the long one and the music go on
    EXPECT_EQ(source.PlayingOneShots(), (std::vector<AudioClipRef>{longShot}));
    EXPECT_TRUE(source.IsPlaying());

    // Pause holds the one-shots too.
    source.Pause();
    h.Step(60);
    EXPECT_EQ(source.PlayingOneShots().size(), 1u);
    source.UnPause();
    h.Step(12);
    EXPECT_TRUE(source.PlayingOneShots().empty());

    // Another source's Stop leaves this one alone.
    AudioSource& other = MakeSource("other");
    source.PlayOneShot(shortShot);
    other.PlayOneShot(shortShot);
    other.Stop();
    EXPECT_EQ(source.PlayingOneShots(), (std::vector<AudioClipRef>{shortShot}));

    // The one-shot channels are shared by every source; when all are busy the oldest one-shot
    // gives way. Music never does.
    std::vector<AudioClipRef> shots;
    for (int i = 0; i <= AudioSystem::kOneShotChannels; ++i) {
        shots.push_back(Beep(1.0f, "shot" + std::to_string(i)));
        source.PlayOneShot(shots.back());
    }
    const auto playing = source.PlayingOneShots();
    ASSERT_EQ(playing.size(), static_cast<std::size_t>(AudioSystem::kOneShotChannels));
    EXPECT_EQ(playing.front(), shots[1]);
    EXPECT_EQ(playing.back(), shots.back());
    EXPECT_TRUE(source.IsPlaying());

    // Its own Stop ends everything.
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.PlayingOneShots().empty());
    EXPECT_EQ(AudioSystem::Instance().ActiveVoices(), 0);
}

// ---------------------------------------------------------------- clips

TEST(AudioClipTest, LoadsAndConvertsWavAndReportsFailures) {
    const auto dir = orvanta_test::MakeTempDir("orvanta-audio");
    const auto path = dir / "blip.wav";
    {
        // 0.25 s of an 8-bit mono square wave at 22050 Hz: every field must be converted.
        constexpr uint32_t kRate = 22050;
        constexpr uint32_t kFrames = kRate / 4;
        std::ofstream f(path, std::ios::binary);
        auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        f.write("RIFF", 4);
        u32(36 + kFrames);
        f.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(kRate);
        u32(kRate);
        u16(1);
        u16(8);
        f.write("data", 4);
        u32(kFrames);
        for (uint32_t i = 0; i < kFrames; ++i) {
            f.put(static_cast<char>((i / 50) % 2 ? 200 : 56));
        }
    }
    const AudioClipRef clip = AudioClip::Load(path.string());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "blip");
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_NEAR(clip->Length(), 0.25f, 0.002f);
    const auto loudest = std::max_element(clip->Samples().begin(), clip->Samples().end());
    EXPECT_GT(*loudest, 10000);
    EXPECT_EQ(clip->StereoSamples().size(), clip->Samples().size() * 2);

    std::vector<std::string> errors;
    Log::SetSink([&errors](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) {
            errors.emplace_back(text);
        }
    });
    std::ofstream(dir / "noise.wav") << "not a sound";
    EXPECT_EQ(AudioClip::Load((dir / "missing.wav").string()), nullptr);
    EXPECT_EQ(AudioClip::Load((dir / "noise.wav").string()), nullptr);
    Log::SetSink(nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Could not load sound '" + (dir / "missing.wav").string() + "': "),
              std::string::npos);
    EXPECT_NE(errors[1].find("noise.wav"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------- synthesiser

TEST(SynthTest, OscillatorsSweepsEnvelopesAndFilters) {
    // Pitch: a 441 Hz sine crosses zero 882 times a second.
    Synth sine(1.0f);
    sine.Add(Tone::Of(Wave::Sine, 441.0f, 1.0f, {0.0f, 0.0f, 1.0f, 0.0f}, 0.5f), 0.0f);
    EXPECT_NEAR(ZeroCrossings(sine.Samples(), 0, 44100), 882, 2);
    for (Wave wave : {Wave::Square, Wave::Triangle, Wave::Saw}) {
        Synth synth(1.0f);
        synth.Add(Tone::Of(wave, 441.0f, 1.0f, {0.0f, 0.0f, 1.0f, 0.0f}, 0.5f), 0.0f);
        EXPECT_NEAR(ZeroCrossings(synth.Samples(), 0, 44100), 882, 4) << static_cast<int>(wave);
        EXPECT_LE(synth.Peak(), 0.65f) << static_cast<int>(wave);  // band-limited: little overshoot
    }

    // A sweep glides from its start to its end frequency over the hold.
    Synth sweep(1.0f);
    sweep.Add(Tone::Of(Wave::Sine, 200.0f, 1.0f, {0.0f, 0.0f, 1.0f, 0.0f}, 0.5f).Sweep(800.0f),
              0.0f);
    EXPECT_NEAR(ZeroCrossings(sweep.Samples(), 0, 4410) * 10 / 2, 214, 10);
    EXPECT_NEAR(ZeroCrossings(sweep.Samples(), 39690, 44100) * 10 / 2, 746, 20);

    // The tone lasts hold + release (0.3 s from 0.1 s), rises from silence and fades back to it.
    Synth env(0.5f);
    env.Add(Tone::Of(Wave::Sine, 300.0f, 0.2f, {0.01f, 0.05f, 0.5f, 0.1f}, 1.0f), 0.1f);
    auto peakBetween = [&env](std::size_t from, std::size_t to) {
        float peak = 0.0f;
        for (std::size_t i = from; i < to; ++i) {
            peak = std::max(peak, std::abs(env.Samples()[i]));
        }
        return peak;
    };
    EXPECT_EQ(peakBetween(0, 4411), 0.0f);  // the attack starts at zero
    EXPECT_GT(peakBetween(4410, 4410 + 441), 0.9f);
    EXPECT_NEAR(peakBetween(4410 + 4410, 4410 + 8820), 0.5f, 0.02f);  // sustain
    EXPECT_LT(peakBetween(17640 - 441, 17640), 0.02f);                // released
    EXPECT_EQ(peakBetween(17640, 22050), 0.0f);

    // A low-pass takes the fizz out of noise; a high-pass keeps it.
    auto noise = [](FilterKind kind) {
        Synth synth(0.5f);
        synth.Add(Tone::Of(Wave::Noise, 0.0f, 0.5f, {0.0f, 0.0f, 1.0f, 0.0f}, 0.5f)
                      .Filtered(kind, 500.0f)
                      .Seed(5),
                  0.0f);
        return MeanStep(synth.Samples()) / Rms(synth.Samples());
    };
    EXPECT_LT(noise(FilterKind::LowPass), 0.1f * noise(FilterKind::None));
    EXPECT_GT(noise(FilterKind::HighPass), 0.8f * noise(FilterKind::None));

    // Normalising puts the peak at -3 dBFS; the same seed makes the same noise.
    Synth a(0.1f), b(0.1f);
    for (Synth* synth : {&a, &b}) {
        synth->Add(Tone::Of(Wave::Noise, 0.0f, 0.1f, {0.0f, 0.0f, 1.0f, 0.0f}, 3.0f).Seed(9), 0.0f);
        synth->Normalize();
    }
    EXPECT_NEAR(a.Peak(), kPeakAtMinus3Db, 1e-5f);
    EXPECT_EQ(a.Samples(), b.Samples());
}

TEST(SynthTest, LoopingBuffersFoldTailsOntoTheirStart) {
    // A tone that starts 0.05 s before the end of a looping buffer goes on at its start.
    Synth loop(0.5f, 2, true);
    loop.Add(Tone::Of(Wave::Sine, 300.0f, 0.2f, {0.001f, 0.0f, 1.0f, 0.0f}, 0.5f).Pan(1.0f), 0.45f);
    const auto& s = loop.Samples();
    float leftPeak = 0.0f, rightHead = 0.0f;
    for (std::size_t frame = 0; frame < 4410; ++frame) {
        leftPeak = std::max(leftPeak, std::abs(s[2 * frame]));
        rightHead = std::max(rightHead, std::abs(s[2 * frame + 1]));
    }
    EXPECT_GT(rightHead, 0.45f);
    EXPECT_LT(leftPeak, 1e-6f);  // panned hard right
    const AudioClipRef clip = loop.ToClip("loop");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frames(), 22050);
    EXPECT_EQ(&clip->StereoSamples(), &clip->Samples());

    // Not looping, the same tone is simply cut at the end.
    Synth once(0.5f);
    once.Add(Tone::Of(Wave::Sine, 300.0f, 0.2f, {0.001f, 0.0f, 1.0f, 0.0f}, 0.5f), 0.45f);
    EXPECT_EQ(std::abs(once.Samples()[100]), 0.0f);
}

TEST(SynthTest, SoundBankClipsArePleasantToPlay) {
    auto bank = SoundBank::All();
    ASSERT_EQ(bank.size(), 22u);
    // Every step of the scales the chains of gains climb, too.
    for (int step = 1; step < SoundBank::kScaleSteps; ++step) {
        bank.push_back(SoundBank::GainPluck(step));
        bank.push_back(SoundBank::MultiplySparkle(step));
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < bank.size(); ++i) {
        const AudioClip& clip = *bank[i];
        SCOPED_TRACE(clip.Name());
        names.push_back(clip.Name());
        const bool loop = clip.Name().find("Loop") != std::string::npos;
        const auto& pcm = clip.Samples();
        int peak = 0;
        double energy = 0.0;
        for (int16_t v : pcm) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            energy += static_cast<double>(v) * v;
        }
        const double rms = std::sqrt(energy / static_cast<double>(pcm.size())) / 32767.0;
        EXPECT_NEAR(peak / 32767.0, kPeakAtMinus3Db, 0.002);  // normalised, never clipping
        EXPECT_GT(rms, 0.03);                                 // clearly audible
        if (loop) {
            EXPECT_EQ(clip.Channels(), 2);
            EXPECT_GE(clip.Length(), 8.0f);
            EXPECT_LE(clip.Length(), 16.0f);
            // Seamless: the last frame runs into the first without a jump, in both channels.
            for (std::size_t c = 0; c < 2; ++c) {
                EXPECT_LT(std::abs(pcm[pcm.size() - 2 + c] - pcm[c]), 0.02 * 32767);
            }
        } else {
            EXPECT_EQ(clip.Channels(), 1);
            EXPECT_GT(clip.Length(), 0.015f);
            EXPECT_LT(clip.Length(), 1.5f);
            // Starts and ends at silence, so no click at either end.
            EXPECT_LT(std::abs(pcm.front()), 0.01 * 32767);
            EXPECT_LT(std::abs(pcm.back()), 0.01 * 32767);
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    // Generated the same way every time.
    EXPECT_EQ(SoundBank::CoinShower()->Samples(), bank[12]->Samples());
}

namespace {

// The strongest frequency of `clip` (Hz) among the semitones from C4 to C8: a plain DFT at
// each, enough to tell the notes of a scale apart.
float StrongestNote(const AudioClip& clip) {
    float best = 0.0f;
    double bestPower = -1.0;
    const auto& pcm = clip.Samples();
    const std::size_t frames = std::min<std::size_t>(pcm.size(), 4096);
    for (int midi = 60; midi <= 108; ++midi) {
        const double w =
            2.0 * M_PI * Synth::NoteFrequency(static_cast<float>(midi)) / AudioClip::kSampleRate;
        double re = 0.0;
        double im = 0.0;
        for (std::size_t n = 0; n < frames; ++n) {
            re += pcm[n] * std::cos(w * static_cast<double>(n));
            im += pcm[n] * std::sin(w * static_cast<double>(n));
        }
        if (re * re + im * im > bestPower) {
            bestPower = re * re + im * im;
            best = Synth::NoteFrequency(static_cast<float>(midi));
        }
    }
    return best;
}

}  // namespace

TEST(SynthTest, AChainOfGainsClimbsAndEveryPointSoundIsItsOwn) {
    float last = 0.0f;
    for (int step = 0; step < SoundBank::kScaleSteps; ++step) {
        const float note = StrongestNote(*SoundBank::GainPluck(step));
        EXPECT_GT(note, last) << "step " << step << " sounds higher than the one before";
        last = note;
    }
    EXPECT_EQ(SoundBank::GainPluck(99)->Samples(),
              SoundBank::GainPluck(SoundBank::kScaleSteps - 1)->Samples())
        << "past the top the chain stays there";
    // +, ×, ÷ and Reverse each sound different, and none is the tank's shot.
    const std::vector<AudioClipRef> kinds{SoundBank::GainPluck(0), SoundBank::MultiplySparkle(0),
                                          SoundBank::DivideSigh(), SoundBank::ReverseSwoop(),
                                          SoundBank::TankShot()};
    for (std::size_t a = 0; a < kinds.size(); ++a) {
        for (std::size_t b = a + 1; b < kinds.size(); ++b) {
            EXPECT_NE(kinds[a]->Samples(), kinds[b]->Samples())
                << kinds[a]->Name() << " and " << kinds[b]->Name();
        }
    }
    // The shot is short: at ten shots a second it does not smear into one long noise.
    EXPECT_LE(SoundBank::TankShot()->Length(), 0.1f);
}

// ---------------------------------------------------------------- the end of the mix

namespace {

// Interleaved stereo of `frames` frames, both channels `level(frame)` of full scale.
std::vector<int16_t> Stereo(int frames, const std::function<double(int)>& level) {
    std::vector<int16_t> out;
    for (int frame = 0; frame < frames; ++frame) {
        const auto v = static_cast<int16_t>(std::lround(level(frame) * 32767.0));
        out.push_back(v);
        out.push_back(v);
    }
    return out;
}

}  // namespace

TEST(LimiterTest, AQuietMixComesBackAtFullLevelAndALoudOneNeverPassesTheCeiling) {
    // What the mixer sums at half level: a quiet tone, then many sounds at once at the very top
    // of the mixer's range, then the quiet tone again.
    const auto tone = [](int frame) { return 0.2 * std::sin(frame * 0.05); };
    constexpr int kQuiet = 4410;
    constexpr int kLoud = 4410;
    constexpr int kTail = 5 * kQuiet;  // half a second for the gain to come back
    const std::vector<int16_t> in = Stereo(kQuiet + kLoud + kTail, [&](int frame) {
        const bool loud = frame >= kQuiet && frame < kQuiet + kLoud;
        return loud ? (frame % 40 < 20 ? 1.0 : -1.0) : tone(frame);
    });
    std::vector<int16_t> out = in;
    Limiter limiter;
    // In the mixer's own buffers of 1024 frames, the last one short.
    for (std::size_t at = 0; at < out.size(); at += 2 * 1024) {
        const int frames = static_cast<int>(std::min<std::size_t>(2 * 1024, out.size() - at) / 2);
        limiter.Process(out.data() + at, frames);
    }
    constexpr double kMinus1Db = 0.8913 * 32768.0;
    int atFullScale = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_LT(std::abs(static_cast<double>(out[i])), kMinus1Db) << i;
        atFullScale += (out[i] == 32767 || out[i] == -32768) ? 1 : 0;
    }
    EXPECT_EQ(atFullScale, 0);
    // Before the loud part (and once it has long passed) the tone comes back at twice the
    // level, a look-ahead later, to the nearest sample (at the end, nearly).
    constexpr int kDelay = Limiter::kLookahead;
    for (int frame = kDelay; frame < kQuiet; ++frame) {
        ASSERT_NEAR(out[2 * frame], 2 * in[2 * (frame - kDelay)], 2) << frame;
    }
    for (int frame = kLoud + kTail; frame < kQuiet + kLoud + kTail; ++frame) {
        ASSERT_NEAR(out[2 * frame], 2 * in[2 * (frame - kDelay)], 16) << frame;
    }
}

// ---------------------------------------------------------------- a real mixer

namespace {

// The headless loop's fixed frame time, but with a sound device: what the game runs on a
// machine without a display.
// A rendered song is kept once and loaded after that; a changed score, or a file that is not a
// song, is rendered again; silence stands in with the very same length.
TEST(SongCacheTest, KeepsRenderedSongsAndRendersChangedOrDamagedOnesAgain) {
    Harness h;
    const std::string folder = (h.DataDir() / "cache").string();
    Song song{240.0f, 2, {}};
    Track bass;
    bass.instrument = Tone::Of(Wave::Saw, 110.0f, 0.1f, {}, 0.5f);
    bass.notes = {{0.0f, 0.5f, 45.0f, 1.0f}, {1.0f, 0.5f, 48.0f, 0.8f}};
    song.tracks.push_back(bass);

    const AudioClipRef rendered = RenderSong(song, "Riff");
    const AudioClipRef first = SongCache::Get(song, "Riff", folder);
    const std::string file = SongCache::FileFor(song, "Riff", folder);
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto loaded = [&] { return SongCache::Get(song, "Riff", folder); };
    EXPECT_EQ(first->Samples(), rendered->Samples());
    EXPECT_EQ(loaded()->Samples(), rendered->Samples());
    EXPECT_EQ(loaded()->Name(), "Riff");
    EXPECT_EQ(loaded()->Channels(), 2);

    // Any note changed, or the same score under another name, is another file.
    Song changed = song;
    changed.tracks[0].notes[1].velocity = 0.9f;
    EXPECT_NE(SongCache::FileFor(changed, "Riff", folder), file);
    EXPECT_NE(SongCache::FileFor(song, "Other", folder), file);
    EXPECT_NE(SongCache::Get(changed, "Riff", folder)->Samples(), rendered->Samples());

    for (const char* damage : {"not a song", ""}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damage;
        EXPECT_EQ(loaded()->Samples(), rendered->Samples()) << "damaged: '" << damage << "'";
        EXPECT_EQ(std::filesystem::file_size(file),
                  24u + rendered->Samples().size() * sizeof(int16_t))
            << "written again whole";
    }

    const AudioClipRef silent = SongCache::Silent(song, "Riff");
    EXPECT_EQ(silent->Frames(), rendered->Frames());
    EXPECT_EQ(silent->Channels(), 2);
    EXPECT_TRUE(std::all_of(silent->Samples().begin(), silent->Samples().end(),
                            [](int16_t s) { return s == 0; }));
}

class DeviceBackend : public HeadlessBackend {
public:
    bool Headless() const override { return false; }
};

void TickFor(App& app, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        app.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<int16_t> ReadSamples(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

bool AnySound(const std::vector<int16_t>& samples, std::size_t from = 0) {
    return std::any_of(samples.begin() + static_cast<std::ptrdiff_t>(from), samples.end(),
                       [](int16_t v) { return std::abs(v) > 100; });
}

// Runs in a child process: SDL audio is process-wide, and the driver comes from the
// environment. Exits 0 with "mixed" when the disk file holds what was played, silence while
// the source was muted and sound once it was not.
[[noreturn]] void MixToDiskFile(const std::string& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    auto fail = [](const char* why) {
        std::fprintf(stderr, "%s\n", why);
        std::_Exit(1);
    };
    {
        App app(std::make_unique<DeviceBackend>());
        AudioSystem& audio = AudioSystem::Instance();
        if (!audio.HasDevice() || audio.DriverName() != "disk") {
            fail("the disk driver did not open");
        }
        AudioSource& source = app.GetScene().CreateObject("speaker").AddComponent<AudioSource>();
        source.SetMute(true);
        source.PlayOneShot(Beep(0.2f));
        TickFor(app, 0.35);
        if (!source.PlayingOneShots().empty()) {
            fail("the mixer never finished the one-shot");
        }
        const auto silent = ReadSamples(file);
        if (silent.empty() || AnySound(silent)) {
            fail("a muted source was heard");
        }
        source.SetMute(false);
        source.SetVolume(0.8f);
        source.PlayOneShot(Beep(0.2f));
        TickFor(app, 0.35);
        const auto heard = ReadSamples(file);
        if (!AnySound(heard, silent.size())) {
            fail("nothing was mixed");
        }
    }
    std::fprintf(stderr, "mixed\n");
    std::_Exit(0);
}

// Exits 0 with "fell back" when an unusable driver leaves one warning and the dummy driver.
[[noreturn]] void FallBackToDummy() {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> warnings;
    Log::SetSink([&warnings](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) {
            warnings.emplace_back(text);
        }
    });
    bool ok = false;
    {
        App app(std::make_unique<DeviceBackend>());
        AudioSystem& audio = AudioSystem::Instance();
        AudioSource& source = app.GetScene().CreateObject("speaker").AddComponent<AudioSource>();
        source.PlayOneShot(Beep(0.1f));
        TickFor(app, 0.1);
        ok = audio.HasDevice() && audio.DriverName() == "dummy" && warnings.size() == 1 &&
             warnings[0].starts_with("No sound device (");
    }
    std::fprintf(stderr, ok ? "fell back\n" : "no fallback\n");
    std::_Exit(ok ? 0 : 1);
}

}  // namespace

TEST(AudioDeviceTest, MixesThroughSdlAndFallsBackWithoutDevice) {
    const auto dir = orvanta_test::MakeTempDir("orvanta-mixer");
    const std::string file = (dir / "mix.raw").string();
    EXPECT_EXIT(MixToDiskFile(file), ::testing::ExitedWithCode(0), "mixed");
    EXPECT_EXIT(FallBackToDummy(), ::testing::ExitedWithCode(0), "fell back");
    std::filesystem::remove_all(dir);
}
