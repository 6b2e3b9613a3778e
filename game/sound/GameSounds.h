#pragma once
// The game's sounds: fifteen effects and two music loops, synthesised once (on a thread of their
// own from the start of the game, or else the first time a scene asks for them) and shared by
// every scene after that.

#include "engine/audio/AudioClip.h"

namespace Orvanta {

class SoundManager;

class GameSounds {
public:
    GameSounds() = delete;

    /// Starts making every sound on a thread of its own, so that opening the window and
    /// building the first scenes do not wait for the synthesis; the calls below then take the
    /// finished clips, waiting only for what is not made yet.
    static void PrepareInBackground();
    /// Fills the sixteen clip fields of `soundManager` (the menu music and the effects).
    static void AssignTo(SoundManager& soundManager);
    /// The music of the levels, made on first use.
    static const engine::AudioClipRef& LevelMusic();
};

}  // namespace Orvanta
