/*
 * Moves a value or a position along a critically damped spring, one step per call. The smoothing
 * time becomes a stiffness, gap and velocity advance by a closed formula using the decay factor,
 * and a step that would pass the target lands on it. The caller must keep velocity between calls,
 * since nothing else is remembered.
 */
#include "engine/scene/SmoothDamp.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {
// The damped spring's exact decay e^-x, approximated by a rational polynomial that is accurate
// to well under a percent for the step sizes a frame produces.
float Decay(float x) {
    // With smoothTime 0.3 and deltaTime 0.02, x is about 0.133 and both this and e^-x give 0.875.
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // The floor keeps the division below finite when smoothTime is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = Decay(x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    // A larger gap is treated as a nearer target: at maxSpeed 10 and smoothTime 0.5, a gap of 20
    // counts as 5.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if (deltaTime > 0.0f && (originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& targetIn, glm::vec3& velocity,
                     float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = Decay(x);
    glm::vec3 change = current - targetIn;
    const glm::vec3 originalTo = targetIn;
    const float maxChange = maxSpeed * smoothTime;
    const float length = glm::length(change);
    // Shortening the whole vector keeps its direction, where a clamp per axis would bend the path.
    if (length > maxChange && length > 0.0f) {
        change = change / length * maxChange;
    }
    const glm::vec3 target = current - change;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    glm::vec3 output = target + (change + temp) * exp;
    // A positive dot product means the output lies beyond the target as seen from current.
    if (glm::dot(originalTo - current, output - originalTo) > 0.0f && deltaTime > 0.0f) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

}  // namespace engine
