#pragma once
// The three objects that live for the whole run of the game, built by every scene builder so
// that any scene can be the first: the localization manager, the services (registry, sound,
// coins, the character roster, sharing) and the view manager with its screens. Copies built by
// later scenes remove themselves when they wake, so the first ones stay.

#include <string>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace Orvanta {

class SoundManager;

/// Builds the three objects in `scene` (each wakes at once); "" on success, else the message
/// naming the bad designer data, and nothing is built.
std::string BuildPersistentObjects(engine::Scene& scene);

/// Adds the sound manager to the services object: its effect and music sources, each on a child
/// of its own, and the game's clips. The caller hands it to the registry.
SoundManager& AddSoundManager(engine::SceneObject& servicesObject);

/// A fresh data folder has no saved record yet: makes the first one the way the home scene
/// does, with the wallet's initial coins and the roster. Nothing happens when one exists.
/// "" on success, else the message naming the bad designer data.
std::string CreatePlayerRecordIfMissing();

}  // namespace Orvanta
