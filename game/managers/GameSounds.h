#pragma once
// The game's sounds: fifteen effects and two music loops, synthesised the first time a scene
// asks for them and shared by every scene after that.

#include "engine/audio/AudioClip.h"

namespace Orvanta {

class SoundManager;

class GameSounds {
public:
    GameSounds() = delete;

    /// Fills the sixteen clip fields of `soundManager` (the menu music and the effects).
    static void AssignTo(SoundManager& soundManager);
    /// The music of the levels, made on first use.
    static const engine::AudioClipRef& LevelMusic();
};

}  // namespace Orvanta
