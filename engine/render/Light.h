#pragma once
// The scene's one sun and its ambient light, as plain tuning data the renderer reads each frame.
// Scene builders set it through Renderer::Lighting().

#include <glm/vec3.hpp>

namespace engine {

struct LightSettings {
    /// Direction the sunlight travels (from the sun into the scene); need not be normalised.
    /// Nearly straight down, so a jumping figure's shadow marks where it will land.
    glm::vec3 sunDirection{-0.25f, -1.0f, 0.3f};
    glm::vec3 sunColor{1.0f, 0.97f, 0.92f};
    float sunIntensity = 0.85f;  // multiplier on sunColor
    glm::vec3 ambientColor{0.45f, 0.47f, 0.55f};
    bool shadows = true;
    float shadowDistance = 45.0f;  // world units from the camera that shadows reach
    float shadowStrength = 0.65f;  // 0 = no darkening in shadow, 1 = sunlight fully blocked
    int shadowResolution = 1024;   // texels along each side of the shadow map (256-4096)
};

}  // namespace engine
