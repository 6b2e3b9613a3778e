#include "game/level/run/CameraRotator.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace Orvanta {

void CameraRotator::Update() {
    // Lowering the Euler y angle is a turn about the world's up axis applied last, so the x and
    // z angles stay as they are.
    engine::Transform& t = GetTransform();
    const float degrees = -kDegreesPerSecond * engine::Time::DeltaTime();
    t.SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)) *
                  t.Rotation());
}

}  // namespace Orvanta
