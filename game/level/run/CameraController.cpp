#include "game/level/run/CameraController.h"

#include "engine/render/Camera.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SmoothDamp.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/GameEvents.h"

namespace Orvanta {

void CameraController::Start() {
    if (auto* camera = Object().GetComponent<engine::Camera>();
        camera && camera->depthTextureMode == engine::DepthTextureMode::None) {
        camera->depthTextureMode = engine::DepthTextureMode::Depth;
    }
    if (target) {
        offset = GetTransform().Position() - target->Position();
    }
    wallBrokenToken = GameEvents::WallBroken.Subscribe([this](glm::vec3) { Shake(); });
    listening = true;
}

void CameraController::OnDestroy() {
    if (listening) {
        GameEvents::WallBroken.Unsubscribe(wallBrokenToken);
        listening = false;
    }
}

void CameraController::Update() {
    if (!following || !target) {
        return;
    }
    engine::Transform& t = GetTransform();
    const glm::vec3 current = t.Position();
    const glm::vec3 follow = target->Position();
    const float dt = engine::Time::DeltaTime();
    // Height stays where it is: the bounces would otherwise bob the whole view. Sideways the
    // view eases after the character more slowly than forwards, so the tiles it steers
    // towards stay where the player saw them.
    const float x =
        engine::SmoothDamp(current.x, follow.x + offset.x, velocity.x, sidewaysSmoothTime, dt);
    const float z = engine::SmoothDamp(current.z, follow.z + offset.z, velocity.z, smoothTime, dt);
    t.SetPosition({x, current.y, z});
}

void CameraController::Shake() {
    StartRoutine(CRShake());
}

engine::Routine CameraController::CRShake() {
    co_await engine::WaitSeconds{kShakeDelay};
    engine::Transform& t = GetTransform();
    const glm::vec3 rest = t.LocalPosition();
    float budget = shakeDuration;
    while (budget > 0.0f) {
        // Only sideways and up and down: a shake along the view would look like a zoom.
        const glm::vec3 r = engine::Random::InsideUnitSphere();
        t.SetLocalPosition({rest.x + r.x * shakeAmount, rest.y + r.y * shakeAmount, rest.z});
        // Game time drains the budget: a decreaseFactor of 2 halves the shake to shakeDuration / 2
        // seconds. The factor must be positive for the loop to end.
        budget -= engine::Time::DeltaTime() * decreaseFactor;
        co_await engine::NextFrame{};
    }
    t.SetLocalPosition(rest);
}

}  // namespace Orvanta
