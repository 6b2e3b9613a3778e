#pragma once
// Ready-made sounds for a casual game, all made by Synth: short effects and two music loops.
// Effects are mono, loops are stereo; every sound peaks at -3 dBFS. Each call renders the
// sound anew (a few milliseconds for an effect), so keep the clip you get.

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

namespace engine {

class SoundBank {
public:
    SoundBank() = delete;

    /// A soft, short click for buttons.
    static AudioClipRef ButtonClick();
    /// A bright two-note chime for picking up a coin.
    static AudioClipRef CoinChime();
    /// A rising, wobbling sweep for a power-up switching on.
    static AudioClipRef PowerUpSweep();
    /// A short thud with a crack, for a hit on something solid.
    static AudioClipRef ImpactThud();
    /// A burst of noise over a low boom.
    static AudioClipRef Explosion();
    /// A springy boing.
    static AudioClipRef Jump();
    /// A descending whistle.
    static AudioClipRef FallWhistle();
    /// A pop followed by a puff of noise.
    static AudioClipRef PopBurst();
    /// Crackling, like something catching fire.
    static AudioClipRef Crackle();
    /// A glassy shimmer, like ice forming.
    static AudioClipRef FrostShimmer();
    /// A major arpeggio fanfare for a win.
    static AudioClipRef VictoryFanfare();
    /// A descending minor phrase for a loss.
    static AudioClipRef DefeatCadence();
    /// A shower of small sparkling chimes.
    static AudioClipRef CoinShower();
    /// A tiny click.
    static AudioClipRef Tick();
    /// A magic, rising bell chime.
    static AudioClipRef UnlockChime();
    /// A soft, short pop with a low body, for a gun that fires many times a second.
    static AudioClipRef TankShot();
    /// A round wooden pluck, note `step` (0 to kScaleSteps - 1) of a rising major pentatonic
    /// scale from C5, for gaining something: a chain of gains climbs the scale.
    static AudioClipRef GainPluck(int step);
    /// Two bright bell notes an octave apart on the same scale step, for a multiplier.
    static AudioClipRef MultiplySparkle(int step);
    /// A falling, muffled two-note sigh, for losing a share of something.
    static AudioClipRef DivideSigh();
    /// A warbling swoop up and back down, for something turned around.
    static AudioClipRef ReverseSwoop();
    /// Steps of the scale GainPluck and MultiplySparkle climb.
    static constexpr int kScaleSteps = 8;
    /// A calm loop for menus: 100 bpm, four bars (9.6 s).
    static AudioClipRef MenuLoop();
    /// An upbeat loop for play: 120 bpm, eight bars (16 s).
    static AudioClipRef LevelLoop();
    /// The scores the two loops are rendered from (to render or look up in a cache).
    static Song MenuSong();
    static Song LevelSong();

    /// Whether the effects are rendered (the default) or made as silence of their length, for
    /// a game nobody hears; the music loops are rendered either way (see SongCache for those).
    static void SetRendered(bool rendered);

    /// Every sound above, in the order declared (the scales at their first step).
    static std::vector<AudioClipRef> All();
};

}  // namespace engine
