#include "game/level/run/obstacles/SawObstacleController.h"
#include "game/core/MustExist.h"

#include <algorithm>

#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace Orvanta {

namespace {
// The blade's corners on the tile, in the blade's local space.
constexpr glm::vec3 kLeftCorner{-0.7f, 0.0f, 0.0f};
constexpr glm::vec3 kRightCorner{0.7f, 0.0f, 0.0f};
// A leg lasts this over the drawn speed: the first one starts near the middle of the tile and
// takes half as long as a full crossing.
constexpr float kFirstLegTime = 4.0f;
constexpr float kCrossingTime = 8.0f;
}  // namespace

void SawObstacleController::OnSetup() {
    StartRoutine(CRMoveSaw());
}

engine::Routine SawObstacleController::CRMoveSaw() {
    co_await engine::NextFrame{};
    if (!MustExist(sawObjectTrans, "sawObjectTrans")) {
        co_return;
    }
    const float speed = engine::Random::Range(minSawMovementSpeed, maxSawMovementSpeed);
    const glm::vec3 start = sawObjectTrans->LocalPosition();
    const bool goLeftFirst = engine::Random::Value() <= 0.5f;
    // Travelling left turns the blade forwards about its axis, travelling right backwards.
    const float leftSpin = sawRotatingSpeed;
    const float rightSpin = -sawRotatingSpeed;
    const float crossing = kCrossingTime / speed;

    if (goLeftFirst) {
        co_await CRMoveBlade(start, kLeftCorner, kFirstLegTime / speed, leftSpin);
    } else {
        co_await CRMoveBlade(start, kRightCorner, kFirstLegTime / speed, rightSpin);
    }
    while (Object().ActiveInHierarchy()) {
        if (goLeftFirst) {
            co_await CRMoveBlade(kLeftCorner, kRightCorner, crossing, rightSpin);
            co_await CRMoveBlade(kRightCorner, kLeftCorner, crossing, leftSpin);
        } else {
            co_await CRMoveBlade(kRightCorner, kLeftCorner, crossing, leftSpin);
            co_await CRMoveBlade(kLeftCorner, kRightCorner, crossing, rightSpin);
        }
    }
}

engine::Routine SawObstacleController::CRMoveBlade(glm::vec3 from, glm::vec3 to, float duration,
                                                   float spin) {
    float t = 0.0f;
    while (t < duration) {
        const float dt = engine::Time::DeltaTime();
        t += dt;
        sawObjectTrans->SetLocalPosition(from + (to - from) * std::min(t / duration, 1.0f));
        sawObjectTrans->Rotate({0.0f, 0.0f, spin * dt});
        co_await engine::NextFrame{};
    }
}

}  // namespace Orvanta
