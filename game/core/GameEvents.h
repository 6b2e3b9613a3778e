#pragma once
// The events that carry news between rooms of the game. Gameplay raises them and whatever must
// react (the screens, the advertising policy) listens, so the level never calls a screen and the
// services never call the level. Handlers run at once, inside Raise, in subscription order, so a
// raise has the same effect at the same moment as the direct call it replaces.

#include <glm/vec3.hpp>

#include "engine/scene/Event.h"
#include "game/core/CustomType.h"

namespace Orvanta::GameEvents {

/// The level's state changed (not raised for a new level's initial Ingame_GameOver).
inline engine::Event<IngameState> IngameStateChanged;
/// The level asks for a screen; the view manager shows it.
inline engine::Event<ViewType> ViewRequested;
/// The character sits in the tank: the weapon upgrade panel comes up.
inline engine::Event<> UpgradePanelRequested;
/// Magnet mode runs: its whole time and the time left, in seconds, once at its start and every
/// frame after.
inline engine::Event<float, float> MagnetModeTimeChanged;
/// Magnet mode is over.
inline engine::Event<> MagnetModeEnded;
/// A wall's health reached 0 and it bursts, at this position: the camera shakes, time holds.
inline engine::Event<glm::vec3> WallBroken;
/// A rewarded advertisement shown for a revive closed: true when it counts as watched.
inline engine::Event<bool> ReviveAdClosed;

}  // namespace Orvanta::GameEvents
