#pragma once
// The second chance after the character died on the run: the view fades in, the revive button
// pulses, a time bar drains and a label counts down the whole seconds. The revive button asks
// for a rewarded advertisement; when the bar runs out, or the player declines, the level is lost.

#include "engine/scene/Routine.h"
#include "game/screens/BaseViewController.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Orvanta {

class ReviveViewController : public BaseViewController {
public:
    /// Seconds the view waits, after showing, before the bar starts to drain.
    static constexpr float kDrainDelay = 0.75f;

    // Designer-set pointers: parts of this object's own hierarchy, made by its template
    // (game/scenes) and freed with the object; this component only points at them.
    engine::CanvasGroup* canvasGroup = nullptr;          // the whole view, faded in on show
    engine::RectTransform* reviveButtonTrans = nullptr;  // pulses
    engine::Image* reviveSlider = nullptr;               // the time bar, full to empty
    engine::Text* countDownText = nullptr;               // the remaining whole seconds

    /// Fades in, and starts the pulse, the bar and the countdown afresh.
    void OnShow() override;
    /// Hidden, bar full, button at its own size; every routine stops.
    void OnClose() override;

    /// Asks for a rewarded advertisement that revives; the view stays up meanwhile.
    void OnClickReviveButton();
    /// The player declines: the level is lost.
    void OnClickCloseButton();

private:
    engine::Routine CRScaleReviveButton();
    engine::Routine CRCountingDownReviveSlider(float delay);
    engine::Routine CRCountingDownText(float delay);
};

}  // namespace Orvanta
