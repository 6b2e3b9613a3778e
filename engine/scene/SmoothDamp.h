#pragma once
// Critically damped smoothing towards a target, the usual spring for cameras and followers.

#include <limits>

#include <glm/vec3.hpp>

namespace engine {

/// Moves `current` towards `target` so it arrives in about `smoothTime` seconds without
/// overshooting; `velocity` carries state between calls. `maxSpeed` caps the speed.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());

/// The same for a position, with the speed cap applied to the distance as a whole.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float deltaTime,
                     float maxSpeed = std::numeric_limits<float>::infinity());

}  // namespace engine
