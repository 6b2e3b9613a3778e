#pragma once
// Registers the game's scenes with the engine's scene manager by name.

#include <string>
#include <vector>

namespace Orvanta {

/// Registers every scene builder of the game; safe to call more than once.
void RegisterGameScenes();

/// The names of the game's scenes, the first one the front door: what `--scene` accepts.
const std::vector<std::string>& GameSceneNames();

}  // namespace Orvanta
