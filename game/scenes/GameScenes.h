#pragma once
// Registers the game's scenes with the engine's scene manager by name.

namespace Orvanta {

/// Registers every scene builder of the game; safe to call more than once.
void RegisterGameScenes();

}  // namespace Orvanta
