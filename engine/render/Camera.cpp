/*
 * Tracks the enabled cameras and converts between world space and play area pixels. The projection
 * matrix and both point mappings take their angle from VerticalFieldOfView and their proportions
 * from Aspect, so picking agrees with drawing. Results are computed afresh from the current
 * transform and play area; only the camera list persists between calls.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/platform/Input.h"
#include "engine/render/Frustum.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

std::vector<Camera*>& Camera::Enabled() {
    static std::vector<Camera*> list;
    return list;
}

Camera* Camera::Main() {
    auto& list = Enabled();
    return list.empty() ? nullptr : list.front();
}

void Camera::OnEnable() {
    // Appending means that a main camera switched off and on again goes behind the others.
    Enabled().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Enabled(), this);
}

Camera::~Camera() {
    // Erasing an unlisted camera does nothing, so this may follow OnDisable; it keeps a dangling
    // pointer out of the list.
    std::erase(Enabled(), this);
}

float Camera::Aspect() const {
    const glm::vec2 size = Screen::PlayArea().size;
    return size.y > 0.0f ? size.x / size.y : 1.0f;
}

float Camera::VerticalFieldOfView() const {
    const float aspect = Aspect();
    if (keepWidthAspect <= 0.0f || aspect >= keepWidthAspect) {
        return fieldOfView;
    }
    // Holds the horizontal half-angle's tangent constant: 60 degrees with keepWidthAspect 1 at
    // aspect 0.5 gives 0.577 * 1 / 0.5 = 1.155, about 98 degrees.
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f) * keepWidthAspect / aspect;
    return glm::degrees(2.0f * std::atan(tanHalf));
}

glm::mat4 Camera::ViewMatrix() const {
    // The inverse of the camera's placement without its scale.
    const Transform& t = GetTransform();
    // The conjugate inverts a unit quaternion; the translation applies first.
    return glm::mat4_cast(glm::conjugate(t.Rotation())) *
           glm::translate(glm::mat4(1.0f), -t.Position());
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(VerticalFieldOfView()), Aspect(), nearClip, farClip);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const Screen::Area& area = Screen::PlayArea();
    // At least one pixel a side, so an empty play area cannot divide by zero.
    const glm::vec2 size = glm::max(area.size, glm::vec2(1.0f));
    const glm::vec2 at = (glm::vec2(screen) - area.min) / size;
    const float tanHalf = std::tan(glm::radians(VerticalFieldOfView()) * 0.5f);
    const float d = screen.z;
    const glm::vec3 view((2.0f * at.x - 1.0f) * tanHalf * Aspect() * d,
                         (2.0f * at.y - 1.0f) * tanHalf * d, d);
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * view;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Transform& t = GetTransform();
    const glm::vec3 v = glm::conjugate(t.Rotation()) * (world - t.Position());
    const float tanHalf = std::tan(glm::radians(VerticalFieldOfView()) * 0.5f);
    // A point exactly in the camera's plane has no screen position; keep the numbers finite.
    const float d = std::abs(v.z) < 1e-6f ? 1e-6f : v.z;
    const float ndcX = v.x / (d * tanHalf * Aspect());
    const float ndcY = v.y / (d * tanHalf);
    const Screen::Area& area = Screen::PlayArea();
    // z stays signed: behind the camera it is negative and x and y come out mirrored, so check z
    // first.
    return {area.min.x + (ndcX + 1.0f) * 0.5f * area.size.x,
            area.min.y + (ndcY + 1.0f) * 0.5f * area.size.y, v.z};
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    const Screen::Area& area = Screen::PlayArea();
    return ScreenPointToRay(area.min + viewport * area.size);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec3 origin = GetTransform().Position();
    // Depth 1 keeps the point away from the origin, so normalize gets a non-zero vector.
    const glm::vec3 through = ScreenToWorldPoint(glm::vec3(screen, 1.0f));
    return Ray{origin, glm::normalize(through - origin)};
}

bool Camera::InFrustum(const Bounds& worldBox) const {
    // Projection times view yields planes in world space, matching the box.
    return Frustum(ProjectionMatrix() * ViewMatrix()).Intersects(worldBox);
}

}  // namespace engine
