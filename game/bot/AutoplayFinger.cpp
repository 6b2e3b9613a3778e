#include "game/bot/AutoplayFinger.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Input.h"
#include "engine/render/Camera.h"

namespace Orvanta {

namespace {

constexpr float kSteeringDepth = 10.0f;  // where the character maps a touch into the world
constexpr float kFingerHeight = 0.3f;    // share of the screen height: below every HUD control
constexpr float kEdgeMargin = 0.06f;     // share of the width kept clear of the screen's edges
constexpr float kStartShare = 0.2f;      // a drag starts this far in from the edge it leaves
constexpr float kClose = 0.01f;          // world units: near enough to the target
constexpr float kUsefulShare = 0.3f;     // a drag step moving less than this share of a full
                                         // step is not worth keeping the finger down for

// What the character makes of a finger moving from world x `from` to `to`.
float MoveOf(float from, float to, float gain) {
    const float amount = std::abs(std::abs(to) - std::abs(from)) * gain;
    return to > from ? amount : -amount;
}

}  // namespace

AutoplayFinger::Mapping AutoplayFinger::MappingOf(const engine::Camera& camera) {
    const auto h = static_cast<float>(engine::Screen::Height()) * kFingerHeight;
    const float w = static_cast<float>(engine::Screen::Width());
    const float left = camera.ScreenToWorldPoint({0.0f, h, kSteeringDepth}).x;
    const float right = camera.ScreenToWorldPoint({w, h, kSteeringDepth}).x;
    return {left, (right - left) / std::max(w, 1.0f)};
}

float AutoplayFinger::MaxStepPerFrame(const engine::Camera& camera, float gain) {
    const float w = static_cast<float>(engine::Screen::Width());
    return std::abs(MappingOf(camera).slope) * w * kStepShare * gain;
}

void AutoplayFinger::Press(glm::vec2 at) {
    engine::Input::Queue(engine::Input::EventKind::Down, at);
    down = true;
    position = at;
}

void AutoplayFinger::Lift() {
    if (down) {
        engine::Input::Queue(engine::Input::EventKind::Up, position);
        down = false;
    }
}

void AutoplayFinger::Touch() {
    if (down) {
        Lift();
        return;
    }
    Press({static_cast<float>(engine::Screen::Width()) * 0.5f,
           static_cast<float>(engine::Screen::Height()) * kFingerHeight});
}

void AutoplayFinger::Steer(const engine::Camera& camera, float characterX, float targetX,
                           float gain) {
    const float want = targetX - characterX;
    if (std::abs(want) < kClose || gain <= 0.0f) {
        Lift();
        return;
    }
    const Mapping map = MappingOf(camera);
    const float w = static_cast<float>(engine::Screen::Width());
    const float y = static_cast<float>(engine::Screen::Height()) * kFingerHeight;
    const auto worldAt = [&map](float x) { return map.origin + map.slope * x; };
    // Moving right needs the finger's world x to grow.
    const bool fingerGoesRight = (want > 0.0f) == (map.slope > 0.0f);
    if (!down) {
        // The press itself moves nothing; it sets where the drag is measured from.
        const float x = fingerGoesRight ? w * kStartShare : w * (1.0f - kStartShare);
        Press({x, y});
        return;
    }

    // The reachable stretch of screen this frame.
    const float step = w * stepShare;
    const float lo = std::max(w * kEdgeMargin, position.x - step);
    const float hi = std::min(w * (1.0f - kEdgeMargin), position.x + step);
    const float aLo = worldAt(std::min(lo, hi));
    const float aHi = worldAt(std::max(lo, hi));
    const float aMin = std::min(aLo, aHi);
    const float aMax = std::max(aLo, aHi);

    // Finger x values that give exactly the wanted move: |a| = |b| ± want / gain, on either
    // side of the centre, clipped to what the finger can reach; and the two ends of the reach.
    // The character reads last frame's touch through the same view as this one's.
    const float b = worldAt(position.x);
    const float d = std::abs(want) / gain;
    float candidates[6] = {aMin, aMax};
    int count = 2;
    for (const float magnitude : {std::abs(b) + d, std::abs(b) - d}) {
        if (magnitude < 0.0f) {
            continue;
        }
        for (const float a : {magnitude, -magnitude}) {
            candidates[count++] = std::clamp(a, aMin, aMax);
        }
    }
    float best = b;
    float bestMiss = std::abs(want);
    float bestTravel = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float a = candidates[i];
        const float miss = std::abs(MoveOf(b, a, gain) - want);
        const float travel = std::abs(a - b);
        if (miss < bestMiss - 1e-6f ||
            (std::abs(miss - bestMiss) <= 1e-6f && travel < bestTravel)) {
            best = a;
            bestMiss = miss;
            bestTravel = travel;
        }
    }
    // Against the edge of the screen the drag has no room left (only the camera's drift moves
    // the finger's world x): lift, and press again on the far side next frame.
    const float fullMove = std::abs(map.slope) * step * gain;
    if (std::abs(want) - bestMiss < std::min(std::abs(want), kUsefulShare * fullMove)) {
        Lift();
        return;
    }
    position.x = (best - map.origin) / map.slope;
    engine::Input::Queue(engine::Input::EventKind::Move, position);
}

}  // namespace Orvanta
