#pragma once
// The game's sounds: the effects, the run's own (the shot, the points' changes) and two music
// loops, made once (on a thread of their own from the start of the game, or else the first time
// a scene asks for them) and shared by every scene after that. The music is rendered only for a
// game someone hears, and only on its first start: the loops are kept in the user's cache
// folder. Otherwise the loops are silence of the same length.

#include "engine/audio/AudioClip.h"

namespace Orvanta {

class SoundManager;

class GameSounds {
public:
    GameSounds() = delete;

    /// Starts making every sound on a thread of its own, so that opening the window and
    /// building the first scenes do not wait for the synthesis; the calls below then take the
    /// finished clips, waiting only for what is not made yet. With `audible` false (headless)
    /// the music is not rendered.
    static void PrepareInBackground(bool audible);
    /// Fills the clip fields of `soundManager`: the menu music, the effects and the run's own.
    static void AssignTo(SoundManager& soundManager);
    /// The music of the levels, made on first use.
    static const engine::AudioClipRef& LevelMusic();
};

}  // namespace Orvanta
