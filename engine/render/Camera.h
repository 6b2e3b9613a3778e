#pragma once
// A perspective view into the left-handed world (+z forward). The first enabled camera is the
// main one the renderer draws from, into the window's play area (Screen::PlayArea). The screen
// mappings use the current play area, so they work headless too. Screen points are window
// pixels with the origin at the bottom-left; the viewport is the play area from (0, 0) to
// (1, 1).

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

enum class DepthTextureMode : int { None, Depth };

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    /// Above 0: in a play area narrower than this aspect (width over height) the view opens up
    /// and down instead of losing its sides, so it spans as much of the world across as at
    /// this aspect with `fieldOfView`.
    float keepWidthAspect = 0.0f;
    float nearClip = 0.3f;    // world units
    float farClip = 1000.0f;  // world units
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n set = objects on layer n are drawn
    /// Kept for game code that asks for a depth texture; drawing does not depend on it.
    DepthTextureMode depthTextureMode = DepthTextureMode::None;

    /// The first enabled camera on an active object, or nullptr.
    static Camera* Main();

    /// Width over height of the play area.
    float Aspect() const;
    /// The vertical angle of view drawn in the play area now, degrees: `fieldOfView`, or wider
    /// to keep the width (`keepWidthAspect`).
    float VerticalFieldOfView() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    /// World point at screen pixel (x, y), `depth` units in front of the camera along forward.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    /// Screen pixel (x, y) of a world point, and its distance in front of the camera as z.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// Ray from the camera through a viewport point ((0, 0) bottom-left, (1, 1) top-right).
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    /// Ray from the camera through a screen pixel.
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    /// Whether a world-space box touches the view frustum.
    bool InFrustum(const Bounds& worldBox) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    static std::vector<Camera*>& Enabled();
};

}  // namespace engine
