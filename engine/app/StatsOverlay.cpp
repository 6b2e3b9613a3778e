/*
 * Keeps a ring of recent frame timings, averages them at the start of a frame into a fixed text
 * buffer, and turns that text into quads in the shared UI batch. The constructor and destructor
 * add and remove the object in UiRegistry, so it stays registered exactly as long as it lives.
 * Until FrameStart has run once the buffer is empty, and AppendUi then adds nothing.
 */
#include "engine/app/StatsOverlay.h"

#include <stb_easy_font.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/platform/Input.h"

namespace engine {

StatsOverlay::StatsOverlay(const App& app) : app_(app) {
    UiRegistry::Add(this);
}

StatsOverlay::~StatsOverlay() {
    UiRegistry::Remove(this);
}

void StatsOverlay::FrameStart() {
    samples_[static_cast<std::size_t>(next_)] = app_.Stats();
    // Once all 60 slots are full, next_ points at the oldest sample, which the next call
    // overwrites. Before that, filled_ keeps the unused zero slots out of the averages: after
    // three frames the samples are divided by 3, not 60.
    next_ = (next_ + 1) % kWindow;
    filled_ = std::min(filled_ + 1, kWindow);
    FrameStats avg;
    for (int i = 0; i < filled_; ++i) {
        const FrameStats& s = samples_[static_cast<std::size_t>(i)];
        avg.updateMs += s.updateMs / filled_;
        avg.physicsMs += s.physicsMs / filled_;
        avg.drawMs += s.drawMs / filled_;
        avg.frameMs += s.frameMs / filled_;
    }
    // Printed into a fixed buffer: leaving the readout on must not allocate every frame.
    std::snprintf(
        text_.data(), text_.size(),
        "frame   %6.2f ms (%.0f fps)\nupdate  %6.2f ms\nphysics %6.2f ms\ndraw    %6.2f ms",
        avg.frameMs, avg.frameMs > 0 ? 1000.0 / avg.frameMs : 0.0, avg.updateMs, avg.physicsMs,
        avg.drawMs);
}

std::string StatsOverlay::Text() const {
    return std::string(text_.data());
}

void StatsOverlay::AppendUi(UiBatch& batch) {
    if (text_[0] == '\0') {
        return;
    }
    // The font is about 7 units tall; grow it with the screen so it stays readable on phones.
    const float scale = std::max(2.0f, static_cast<float>(Screen::Height()) / 640.0f);
    const float margin = 8.0f;
    const float top = static_cast<float>(Screen::Height()) - margin;
    unsigned char white[4] = {255, 255, 255, 255};
    // A quad takes 64 bytes, so the 65536-byte scratch holds 1024; stb stops when it is full and
    // returns the count written.
    const int quads = stb_easy_font_print(0.0f, 0.0f, text_.data(), white, quads_.data(),
                                          static_cast<int>(quads_.size()));
    const float w = static_cast<float>(stb_easy_font_width(text_.data())) * scale;
    const float h = static_cast<float>(stb_easy_font_height(text_.data())) * scale;

    UiDrawCommand cmd;
    cmd.firstIndex = static_cast<uint32_t>(batch.indices.size());
    auto quad = [&batch](glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, glm::vec4 color) {
        // Indices count from the start of the whole batch, so the base is taken before this quad's
        // vertices go in.
        const auto base = static_cast<uint32_t>(batch.vertices.size());
        for (const glm::vec2& p : {a, b, c, d}) {
            batch.vertices.push_back({p, glm::vec2(0.0f), color});
        }
        batch.indices.insert(batch.indices.end(),
                             {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    const float pad = 2.0f * scale;
    const glm::vec4 shade(0.0f, 0.0f, 0.0f, 0.6f);
    // Added before the glyphs, so the text is drawn over the shade.
    quad({margin - pad, top + pad}, {margin + w + pad, top + pad},
         {margin + w + pad, top - h - pad}, {margin - pad, top - h - pad}, shade);
    // Each glyph quad: four vertices of x, y, z floats and four colour bytes.
    struct EasyVertex {
        float x, y, z;
        unsigned char rgba[4];
    };
    static_assert(sizeof(EasyVertex) == 16);
    for (int q = 0; q < quads; ++q) {
        EasyVertex v[4];
        std::memcpy(v, quads_.data() + static_cast<std::size_t>(q) * sizeof(v), sizeof(v));
        // The font's y grows downwards and the UI's upwards, hence the minus: at height 1280,
        // scale is 2 and top is 1272, so y = 7 lands at 1258.
        auto at = [&](const EasyVertex& e) {
            return glm::vec2(margin + e.x * scale, top - e.y * scale);
        };
        quad(at(v[0]), at(v[1]), at(v[2]), at(v[3]), glm::vec4(1.0f, 1.0f, 0.85f, 1.0f));
    }
    cmd.indexCount = static_cast<uint32_t>(batch.indices.size()) - cmd.firstIndex;
    batch.commands.push_back(cmd);
}

}  // namespace engine
