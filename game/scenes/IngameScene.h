#pragma once
// The "Ingame" scene: one level. Its builder reads the scene's designer data, builds the
// persistent objects, and then the camera, the light and the backdrop, the character dressed
// as the selected figure, the pools with their templates, the effects, the parked tank seat
// and finish, and the in-game controller that sets the level up.

#include <cstdint>
#include <string>

namespace engine {
class Scene;
}

namespace Orvanta {

/// Builds the scene into `scene`; "" on success, else one message naming the file, the field
/// and the rule the designer data broke, and nothing is built.
std::string BuildIngameScene(engine::Scene& scene);

/// The level every later "Ingame" scene is played as, as the designer's testing level (saved
/// data is then left alone); 0 plays the saved level.
void SetTestingLevelOverride(int32_t level);

}  // namespace Orvanta
