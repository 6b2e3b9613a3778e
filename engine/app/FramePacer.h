#pragma once
// Holds a loop that is called at the display's rate to at most a target rate of frames. The
// browser calls its main loop once per display refresh, 120 times a second on many phones; the
// game asks for 60 frames a second and steers by the frame time, so a faster display must not
// change how it plays. A call that comes well before the next frame is due is skipped; the
// slack takes the jitter of a display at the target rate, whose calls must all run.

#include <algorithm>

namespace engine {

class FramePacer {
public:
    explicit FramePacer(double framesPerSecond, double slackSeconds = 0.004)
        : frameSeconds_(1.0 / framesPerSecond), slack_(slackSeconds) {}

    /// Whether a frame runs at `nowSeconds` (a steady clock). A late frame does not make the
    /// next ones come sooner: a stalled page does not rush to catch up.
    bool Due(double nowSeconds) {
        if (started_ && nowSeconds < due_ - slack_) {
            return false;
        }
        due_ = started_ ? std::max(due_ + frameSeconds_, nowSeconds + frameSeconds_ - slack_)
                        : nowSeconds + frameSeconds_;
        started_ = true;
        return true;
    }

private:
    double frameSeconds_;
    double slack_;
    double due_ = 0.0;
    bool started_ = false;
};

}  // namespace engine
