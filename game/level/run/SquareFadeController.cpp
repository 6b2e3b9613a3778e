/*
 * Plays one landing effect as a routine: the square is attached to the tile, grows while its alpha
 * falls to 0, rests unseen, then restores its size and colour, detaches and deactivates itself.
 * `fading` holds the running routine's id, so a new call can stop it first.
 */
#include "game/level/run/SquareFadeController.h"

#include <algorithm>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "game/core/EasyType.h"

namespace Orvanta {

namespace {
constexpr glm::vec3 kLift{0.0f, 0.01f, 0.0f};  // just above the tile's top, below its label
constexpr float kSpread = 3.5f;                // final size in the tile's plane
}  // namespace

void SquareFadeController::ScaleAndFadeOut(engine::Transform* parent) {
    engine::Transform& t = GetTransform();
    t.SetParent(parent, true);
    // Added after the parenting, so the lift is measured in the parent's space.
    t.SetLocalPosition(t.LocalPosition() + kLift);
    t.SetLocalScale(glm::vec3(1.0f));
    // Two routines at once would both write the size and colour, and the older would deactivate
    // the square midway through the newer one's play.
    StopRoutine(fading);
    fading = StartRoutine(CRScaleAndFadeOut());
}

engine::Routine SquareFadeController::CRScaleAndFadeOut() {
    engine::Transform& t = GetTransform();
    const glm::vec4 startColor = spriteRenderr ? spriteRenderr->Color() : glm::vec4(1.0f);
    const glm::vec4 endColor{startColor.r, startColor.g, startColor.b, 0.0f};
    const glm::vec3 startScale = t.LocalScale();
    // The height keeps its scale; x and z go from 1 to 3.5, so at e = 0.5 they are 2.25.
    const glm::vec3 endScale{kSpread, startScale.y, kSpread};

    float elapsed = 0.0f;
    while (elapsed < kFadingTime) {
        elapsed += engine::Time::DeltaTime();
        // The last step usually overshoots: 0.26 s elapsed gives 1.04, which the clamp holds at
        // the end values.
        const float e = std::clamp(
            EasyType::MatchedLerpType(LerpType::EaseOutQuad, elapsed / kFadingTime), 0.0f, 1.0f);
        if (spriteRenderr) {
            spriteRenderr->SetColor(startColor + (endColor - startColor) * e);
        }
        t.SetLocalScale(startScale + (endScale - startScale) * e);
        co_await engine::NextFrame{};
    }
    if (spriteRenderr) {
        spriteRenderr->SetColor(endColor);
    }
    co_await engine::WaitSeconds{kRestTime};

    // Back to how it started, so the next landing finds an opaque square of size 1.
    t.SetLocalScale(startScale);
    if (spriteRenderr) {
        spriteRenderr->SetColor(startColor);
    }
    t.SetParent(nullptr, true);
    fading = 0;
    Object().SetActive(false);
}

}  // namespace Orvanta
