#pragma once
// The "Ingame" scene: one level. Its builder reads the scene's designer data, builds the
// persistent objects, and then the level: the camera, the light and the backdrop, the
// character dressed as the selected figure, the pools with their templates, the effects, the
// parked tank seat and finish, and the in-game controller that sets the level up.

#include <cstdint>
#include <string>

namespace engine {
class Scene;
}

namespace Orvanta {

struct IngameConfiguration;
struct TankPhaseDesign;

/// Builds the scene into `scene`; "" on success, else one message naming the file, the field
/// and the rule the designer data broke, and nothing is built.
std::string BuildIngameScene(engine::Scene& scene);

/// Builds the level into `scene` beside the persistent objects already there, from designer
/// data that has passed its checks (the scene's own, or a test's); "" on success, else the
/// message naming the first piece the pools have no template for.
std::string BuildLevel(engine::Scene& scene, const IngameConfiguration& config,
                       const TankPhaseDesign& design);

/// The level every later "Ingame" scene is played as, as the designer's testing level (saved
/// data is then left alone); 0 plays the saved level.
void SetTestingLevelOverride(int32_t level);

}  // namespace Orvanta
