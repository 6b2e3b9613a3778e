#pragma once
// The --stats readout: update, physics, draw and whole-frame milliseconds averaged over the
// last 60 frames, in small text at the top-left corner, drawn over everything else.

#include <array>
#include <cstddef>
#include <string>

#include "engine/app/App.h"
#include "engine/render/UiBatch.h"
#include "engine/scene/System.h"

namespace engine {

class StatsOverlay : public System, public UiProducer {
public:
    explicit StatsOverlay(const App& app);
    ~StatsOverlay() override;
    StatsOverlay(const StatsOverlay&) = delete;
    StatsOverlay& operator=(const StatsOverlay&) = delete;

    /// Takes the previous frame's timings (complete by the time the next frame starts).
    void FrameStart() override;
    void AppendUi(UiBatch& batch) override;
    /// Above every canvas.
    int UiOrder() const override { return 1000000; }

    /// The averages as shown, one line per figure.
    std::string Text() const;

private:
    static constexpr int kWindow = 60;
    const App& app_;
    std::array<FrameStats, kWindow> samples_{};
    int next_ = 0;
    int filled_ = 0;
    std::array<char, 256> text_{};
    std::array<char, 1 << 16> quads_{};  // scratch for the font's quads, reused every frame
};

}  // namespace engine
