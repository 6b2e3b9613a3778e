/*
 * Plays a screen's timed effects: moving, scaling and fading UI elements, and changing scene after
 * a delay. Each of these methods only starts a routine and returns, so the effect is still running
 * when the caller goes on. The animations share one pattern: add the frame's time, write the eased
 * value, wait for the next frame. They keep plain pointers, so the element or group must live
 * until its routine ends.
 */
#include "game/screens/BaseViewController.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EasyType.h"
#include "game/core/ServicesManager.h"
#include "game/sound/SoundManager.h"

namespace Orvanta {

namespace {

// The animations ease out, and EaseOutQuart dips below 1 past the end; the factor is kept in
// [0, 1] but the last step is not snapped to the end value.
float Factor(float t, float duration) {
    // The duration must not be 0 here. The loops ensure that, since with t starting at 0 a
    // duration of 0 or less never enters them.
    return std::clamp(EasyType::EaseOutQuart(t / duration), 0.0f, 1.0f);
}

// Nearest integer with halves to the even one (2.5 -> 2, 3.5 -> 4), whatever the FPU mode.
float RoundHalfEven(float v) {
    const float down = std::floor(v);
    const float diff = v - down;
    if (diff > 0.5f) {
        return down + 1.0f;
    }
    if (diff < 0.5f) {
        return down;
    }
    // Only exact halves get here. For -2.5 the floor is -3, which is odd, so the result is -2.
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

engine::Routine CRMoveRectTransform(engine::RectTransform* element, glm::vec2 startPos,
                                    glm::vec2 endPos, float movingTime) {
    const glm::vec2 now = element->AnchoredPosition();
    // Already there to the nearest unit: leave it alone instead of jumping back to the start.
    if (RoundHalfEven(now.x) == endPos.x && RoundHalfEven(now.y) == endPos.y) {
        co_return;
    }
    element->SetAnchoredPosition(startPos);
    float t = 0.0f;
    while (t < movingTime) {
        t += engine::Time::DeltaTime();
        element->SetAnchoredPosition(startPos + (endPos - startPos) * Factor(t, movingTime));
        co_await engine::NextFrame{};
    }
}

// Has no early exit like the move: the element is put at the start scale even if it already has
// the end one.
engine::Routine CRScaleRectTransform(engine::RectTransform* element, glm::vec2 startScale,
                                     glm::vec2 endScale, float scalingTime) {
    element->SetScale({startScale, 0.0f});
    float t = 0.0f;
    while (t < scalingTime) {
        t += engine::Time::DeltaTime();
        element->SetScale({startScale + (endScale - startScale) * Factor(t, scalingTime), 0.0f});
        co_await engine::NextFrame{};
    }
}

engine::Routine CRFadeInCanvasGroup(engine::CanvasGroup* group, float fadingTime, float delay) {
    // Until the delay is over the group keeps whatever alpha it had, so a caller who wants it
    // unseen meanwhile must set that first.
    co_await engine::WaitSeconds{delay};
    group->SetAlpha(0.0f);
    float t = 0.0f;
    while (t < fadingTime) {
        t += engine::Time::DeltaTime();
        group->SetAlpha(Factor(t, fadingTime));
        co_await engine::NextFrame{};
    }
}

// Starts from full alpha whatever the group showed before. Only the alpha changes; the object
// stays active afterwards.
engine::Routine CRFadeOutCanvasGroup(engine::CanvasGroup* group, float fadingTime) {
    group->SetAlpha(1.0f);
    float t = 0.0f;
    while (t < fadingTime) {
        t += engine::Time::DeltaTime();
        group->SetAlpha(1.0f - Factor(t, fadingTime));
        co_await engine::NextFrame{};
    }
}

}  // namespace

void BaseViewController::MoveRectTransform(engine::RectTransform* element, glm::vec2 startPos,
                                           glm::vec2 endPos, float movingTime) {
    StartRoutine(CRMoveRectTransform(element, startPos, endPos, movingTime));
}

void BaseViewController::ScaleRectTransform(engine::RectTransform* element, glm::vec2 startScale,
                                            glm::vec2 endScale, float scalingTime) {
    StartRoutine(CRScaleRectTransform(element, startScale, endScale, scalingTime));
}

void BaseViewController::FadeInCanvasGroup(engine::CanvasGroup* group, float fadingTime,
                                           float delay) {
    StartRoutine(CRFadeInCanvasGroup(group, fadingTime, delay));
}

void BaseViewController::FadeOutCanvasGroup(engine::CanvasGroup* group, float fadingTime) {
    StartRoutine(CRFadeOutCanvasGroup(group, fadingTime));
}

void BaseViewController::LoadScene(const std::string& sceneName, float delay) {
    // The routine keeps its own copy of the name: the caller's string may be gone by then.
    StartRoutine([](std::string target, float wait) -> engine::Routine {
        // The lambda captures nothing: captures would live in the temporary lambda object, which
        // is gone after this wait, while parameters are kept in the routine itself.
        co_await engine::WaitSeconds{wait};
        // Set before the load, so the destination is already known when the Loading scene starts.
        targetScene = target;
        if (engine::SceneManager::IsRegistered("Loading")) {
            engine::SceneManager::LoadScene("Loading");
        } else {
            engine::SceneManager::LoadScene(target);
        }
    }(sceneName, delay));
}

void BaseViewController::PlayButtonSound() {
    // Without a registered sound manager the press is simply silent.
    if (SoundManager* sound = ServicesManager::Get<SoundManager>()) {
        sound->PlaySound(sound->Button());
    }
}

}  // namespace Orvanta
