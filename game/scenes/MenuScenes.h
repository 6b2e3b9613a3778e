#pragma once
// The builders of the scenes around the levels: "Home" (the figure jumping above its platform
// under the home view), "Loading" (the loading bar) and "Character" (the selected figure on its
// stand under the character view). Each returns "" or the message naming bad designer data.

#include <string>

namespace engine {
class Scene;
}

namespace Orvanta {

std::string BuildHomeScene(engine::Scene& scene);
std::string BuildLoadingScene(engine::Scene& scene);
std::string BuildCharacterScene(engine::Scene& scene);

}  // namespace Orvanta
