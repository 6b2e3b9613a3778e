/*
 * Offers a revive for a limited time. OnShow starts three routines side by side: one pulses the
 * button, one drains the bar and one counts the number down. The bar's routine alone ends the run
 * when time is up; the number is only for show. Both countdowns read the same wait time from the
 * level and start after the same delay, which keeps them in step.
 */
#include "game/screens/ReviveViewController.h"
#include "game/core/MustExist.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <glm/vec3.hpp>

#include "engine/platform/CharConv.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/level/run/IngameManager.h"
#include "game/services/AdManager.h"
#include "game/sound/SoundManager.h"

namespace Orvanta {

namespace {

constexpr float kFadeTime = 1.0f;
constexpr glm::vec3 kSmallScale{0.8f, 0.8f, 0.8f};
constexpr glm::vec3 kLargeScale{1.0f, 1.0f, 1.0f};
constexpr float kPulseHalfPeriod = 0.5f;

// The shortest text that reads back as the same float: 5 shows as "5", 4.5 as "4.5".
std::string FloatText(float value) {
    // The conversion adds no terminating zero, so the string is built from the start and the
    // returned end pointer.
    char buffer[32];
    const auto result = engine::ToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

void ReviveViewController::OnShow() {
    FadeInCanvasGroup(canvasGroup, kFadeTime, 0.0f);
    StartRoutine(CRScaleReviveButton());
    StartRoutine(CRCountingDownReviveSlider(kDrainDelay));
    StartRoutine(CRCountingDownText(kDrainDelay));
}

void ReviveViewController::OnClose() {
    canvasGroup->SetAlpha(0.0f);
    // The bar's routine does not touch the fill until its delay is over, so it must be left full
    // here for the next showing to begin with a full bar.
    reviveSlider->SetFillAmount(1.0f);
    reviveButtonTrans->SetScale(kLargeScale);
    Object().SetActive(false);
}

void ReviveViewController::OnClickReviveButton() {
    PlayButtonSound();
    if (AdManager* ads = ServicesManager::Get<AdManager>()) {
        ads->ShowRewardedAd(RewardedAdTarget::REVIVE_PLAYER);
    }
}

void ReviveViewController::OnClickCloseButton() {
    PlayButtonSound();
    // Declining ends the run through the same call as letting the time run out.
    if (IngameManager* level = IngameManager::Instance()) {
        level->GameOver();
    }
}

engine::Routine ReviveViewController::CRScaleReviveButton() {
    reviveButtonTrans->SetScale(kSmallScale);
    // Activity is tested only between whole pulses of grow and shrink. Each half yields at least
    // once, so the loop cannot spin within a frame.
    while (Object().ActiveInHierarchy()) {
        // Grow, then shrink.
        for (int half = 0; half < 2; ++half) {
            const glm::vec3 from = half == 0 ? kSmallScale : kLargeScale;
            const glm::vec3 to = half == 0 ? kLargeScale : kSmallScale;
            float t = 0.0f;
            while (t < kPulseHalfPeriod) {
                t += engine::Time::DeltaTime();
                // Halfway through growing, at t = 0.25, the scale is 0.9. The cap at 1 stops a
                // long frame from overshooting the target.
                reviveButtonTrans->SetScale(from +
                                            (to - from) * std::min(t / kPulseHalfPeriod, 1.0f));
                co_await engine::NextFrame{};
            }
        }
    }
}

engine::Routine ReviveViewController::CRCountingDownReviveSlider(float delay) {
    IngameManager* level = IngameManager::Instance();
    if (!MustExist(level, "level")) {
        co_return;
    }
    const float waitTime = level->ReviveWaitTime();
    countDownText->SetText(FloatText(waitTime));
    co_await engine::WaitSeconds{delay};
    float t = 0.0f;
    for (;;) {
        // Tested before the division below, so a wait time of 0 ends the run at once and is not
        // divided by. The level is looked up again because it may have gone during the waits.
        if (t >= waitTime) {
            if (IngameManager* current = IngameManager::Instance()) {
                current->GameOver();
            }
            co_return;
        }
        t += engine::Time::DeltaTime();
        // With a wait of 5 s, the bar stands at 0.75 after 1.25 s. It is drawn empty for a frame
        // before the test above ends the run.
        reviveSlider->SetFillAmount(1.0f - std::min(t / waitTime, 1.0f));
        co_await engine::NextFrame{};
    }
}

engine::Routine ReviveViewController::CRCountingDownText(float delay) {
    IngameManager* level = IngameManager::Instance();
    if (!MustExist(level, "level")) {
        co_return;
    }
    float seconds = level->ReviveWaitTime();
    countDownText->SetText(FloatText(seconds));
    co_await engine::WaitSeconds{delay};
    while (seconds > 0.0f) {
        // Lowered before the wait but shown after it, so the first number stays up for the delay
        // plus one second: from 5 the label goes 4, 3, 2, 1, 0.
        seconds -= 1.0f;
        co_await engine::WaitSeconds{1.0};
        countDownText->SetText(FloatText(seconds));
    }
}

}  // namespace Orvanta
