/*
 * Draws the completion chart into an RGB pixel buffer in memory and writes it out as a PNG.
 * WriteChart first gathers the distinct profiles and levels from the rows, then maps level index
 * and completion rate to pixels and paints grid, axes, labels, curves and legend in that order,
 * later strokes covering earlier ones. All painting, glyphs included, ends in Canvas::Blend, which
 * clips at the edges, so callers may pass coordinates outside the picture.
 */
#include "tools/difficulty/Chart.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/render/Font.h"

namespace difficulty {

namespace {

using Colour = std::array<uint8_t, 3>;

constexpr Colour kInk{40, 40, 48};
constexpr Colour kGrid{222, 224, 230};
// One colour per profile line, in the order the profiles come.
constexpr std::array<Colour, 6> kLineColours{
    {{47, 111, 222}, {232, 142, 26}, {214, 55, 68}, {46, 160, 90}, {140, 82, 200}, {90, 90, 90}}};

// Margins in pixels around the plot. With the 960 by 600 chart they leave a plot 680 wide and 450
// high, its corners at (90, 70) and (770, 520).
constexpr int kLeft = 90;
constexpr int kRight = 190;  // room for the legend
constexpr int kTop = 70;
constexpr int kBottom = 80;

// An RGB image that starts white, three bytes to a pixel, rows from the top down without padding.
// The PNG writer's stride relies on that layout.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), pixels_(static_cast<std::size_t>(w * h * 3), 255) {}

    // Moves the pixel towards `c` by `alpha`: a channel of 255 blended with 40 at 0.5 gives 147.5,
    // stored as 148. Pixels outside the canvas are skipped, and alpha above 1 is cut to 1 so that
    // the result stays between the two colours.
    void Blend(int x, int y, Colour c, float alpha) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || alpha <= 0.0f) {
            return;
        }
        alpha = std::min(alpha, 1.0f);
        uint8_t* p = &pixels_[static_cast<std::size_t>((y * w_ + x) * 3)];
        for (int i = 0; i < 3; ++i) {
            p[i] = static_cast<uint8_t>(std::lround(p[i] + (c[i] - p[i]) * alpha));
        }
    }

    // A segment `width` pixels thick with soft edges.
    void Line(float ax, float ay, float bx, float by, float width, Colour c) {
        const float half = width * 0.5f;
        // Only the box around the segment is visited, widened by half the thickness and one more
        // pixel to take in the soft edge.
        const int x0 = static_cast<int>(std::floor(std::min(ax, bx) - half - 1));
        const int x1 = static_cast<int>(std::ceil(std::max(ax, bx) + half + 1));
        const int y0 = static_cast<int>(std::floor(std::min(ay, by) - half - 1));
        const int y1 = static_cast<int>(std::ceil(std::max(ay, by) + half + 1));
        const float dx = bx - ax;
        const float dy = by - ay;
        // The lower bound keeps the division below defined when both ends are the same point, as
        // they are for Disc.
        const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f - ax;
                const float py = static_cast<float>(y) + 0.5f - ay;
                // The pixel centre is projected onto the segment, and clamping `t` to its ends
                // makes the caps round. `d` is then the distance to the nearest point of the
                // segment.
                const float t = std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f);
                const float d = std::hypot(px - t * dx, py - t * dy);
                // Coverage falls from 1 to 0 over one pixel around the edge. For width 3, `half`
                // is 1.5: full colour up to a distance of 1, half at 1.5, nothing from 2 on.
                Blend(x, y, c, half + 0.5f - d);
            }
        }
    }

    // A segment of no length has only its round caps, which together form a disc.
    void Disc(float cx, float cy, float radius, Colour c) { Line(cx, cy, cx, cy, radius * 2, c); }

    const uint8_t* Data() const { return pixels_.data(); }
    int W() const { return w_; }
    int H() const { return h_; }

private:
    int w_;
    int h_;
    std::vector<uint8_t> pixels_;
};

// Text in DejaVu Sans; with no font file the chart is drawn without its words.
class Writer {
public:
    Writer() {
        // The font info keeps pointing into `data_` after stbtt_InitFont, so the bytes must stay
        // unchanged in memory as long as the writer draws.
        std::ifstream in(engine::Font::DefaultDir() + "/DejaVuSans.ttf", std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ok_ = !data_.empty() && stbtt_InitFont(&font_, data_.data(), 0) != 0;
    }

    // Adds up the same advances that Draw moves by, without kerning, so a label centred or
    // right-aligned with this width lands where it was measured. Without a font the width is 0.
    float Width(const std::string& text, float size) const {
        if (!ok_) {
            return 0.0f;
        }
        const float scale = stbtt_ScaleForPixelHeight(&font_, size);
        float width = 0.0f;
        for (const char ch : text) {
            int advance = 0;
            int lsb = 0;
            stbtt_GetCodepointHMetrics(&font_, static_cast<unsigned char>(ch), &advance, &lsb);
            width += static_cast<float>(advance) * scale;
        }
        return width;
    }

    // `x` is where the text starts, `baseline` the y of its baseline.
    void Draw(Canvas& canvas, const std::string& text, float x, float baseline, float size,
              Colour c) const {
        if (!ok_) {
            return;
        }
        const float scale = stbtt_ScaleForPixelHeight(&font_, size);
        for (const char ch : text) {
            // Each byte is taken as one code point; the cast keeps bytes above 127 from turning
            // negative.
            const int cp = static_cast<unsigned char>(ch);
            int w = 0;
            int h = 0;
            int xoff = 0;
            int yoff = 0;
            // The offsets run from the pen position on the baseline to the bitmap's top left
            // corner, so `yoff` is negative for ink above the baseline. A glyph without ink, such
            // as a space, leaves `w` and `h` at 0 and only advances the pen.
            unsigned char* bitmap =
                stbtt_GetCodepointBitmap(&font_, scale, scale, cp, &w, &h, &xoff, &yoff);
            const int left = static_cast<int>(std::lround(x)) + xoff;
            const int top = static_cast<int>(std::lround(baseline)) + yoff;
            for (int j = 0; j < h; ++j) {
                for (int i = 0; i < w; ++i) {
                    canvas.Blend(left + i, top + j, c, bitmap[j * w + i] / 255.0f);
                }
            }
            stbtt_FreeBitmap(bitmap, nullptr);
            int advance = 0;
            int lsb = 0;
            stbtt_GetCodepointHMetrics(&font_, cp, &advance, &lsb);
            x += static_cast<float>(advance) * scale;
        }
    }

private:
    std::vector<unsigned char> data_;
    stbtt_fontinfo font_{};
    bool ok_ = false;
};

}  // namespace

bool WriteChart(const std::vector<Row>& rows, const std::string& title, const std::string& path) {
    // Both lists keep the order of first appearance, which sets the colours, the legend and the
    // axis; nothing is sorted.
    std::vector<std::string> profiles;
    std::vector<int32_t> levels;
    for (const Row& r : rows) {
        if (std::find(profiles.begin(), profiles.end(), r.profile) == profiles.end()) {
            profiles.push_back(r.profile);
        }
        if (std::find(levels.begin(), levels.end(), r.level) == levels.end()) {
            levels.push_back(r.level);
        }
    }
    Canvas canvas(kChartWidth, kChartHeight);
    const Writer text;
    const float plotW = static_cast<float>(kChartWidth - kLeft - kRight);
    const float plotH = static_cast<float>(kChartHeight - kTop - kBottom);
    // Levels are spread evenly across, whatever their numbers: the chart reads level by level.
    const auto xOf = [&](std::size_t i) {
        // Levels keep 4% of the plot free at either side: the first sits at x 117.2, the last at
        // 742.8. A single level goes to the middle, which also avoids dividing by zero.
        return levels.size() < 2
                   ? kLeft + plotW * 0.5f
                   : kLeft + plotW * (0.04f + 0.92f * static_cast<float>(i) /
                                                  static_cast<float>(levels.size() - 1));
    };
    // Pixel y grows downwards, so the rate is inverted: 1 maps to 70, 0.5 to 295 and 0 to 520.
    const auto yOf = [&](double rate) { return static_cast<float>(kTop + plotH * (1.0 - rate)); };

    text.Draw(canvas, title, kLeft, 40, 22, kInk);
    for (int step = 0; step <= 5; ++step) {
        const double rate = step / 5.0;
        const float y = yOf(rate);
        canvas.Line(kLeft, y, kLeft + plotW, y, 1.0f, kGrid);
        const std::string label = std::to_string(step * 20) + "%";
        text.Draw(canvas, label, kLeft - 12 - text.Width(label, 15), y + 5, 15, kInk);
    }
    canvas.Line(kLeft, kTop, kLeft, kTop + plotH, 1.5f, kInk);
    canvas.Line(kLeft, kTop + plotH, kLeft + plotW, kTop + plotH, 1.5f, kInk);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string label = std::to_string(levels[i]);
        const float x = xOf(i);
        canvas.Line(x, kTop + plotH, x, kTop + plotH + 6, 1.5f, kInk);
        text.Draw(canvas, label, x - text.Width(label, 15) * 0.5f, kTop + plotH + 24, 15, kInk);
    }
    const std::string across = "level";
    text.Draw(canvas, across, kLeft + plotW * 0.5f - text.Width(across, 16) * 0.5f,
              kTop + plotH + 52, 16, kInk);
    text.Draw(canvas, "runs completed", kLeft - 60, kTop - 12, 15, kInk);

    for (std::size_t p = 0; p < profiles.size(); ++p) {
        // From the seventh profile on the colours repeat from the first.
        const Colour colour = kLineColours[p % kLineColours.size()];
        std::vector<std::array<float, 2>> points;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            for (const Row& r : rows) {
                // A level without runs gets no point, and the line joins its neighbours straight
                // across the gap.
                if (r.profile == profiles[p] && r.level == levels[i] && r.runs > 0) {
                    points.push_back({xOf(i), yOf(r.CompletionRate())});
                }
            }
        }
        for (std::size_t i = 1; i < points.size(); ++i) {
            canvas.Line(points[i - 1][0], points[i - 1][1], points[i][0], points[i][1], 3.0f,
                        colour);
        }
        // Markers come after the whole line so that they lie on top of its joints.
        for (const auto& point : points) {
            canvas.Disc(point[0], point[1], 5.0f, colour);
        }
        const float legendY = kTop + 20 + 30.0f * static_cast<float>(p);
        const float legendX = kChartWidth - kRight + 30;
        canvas.Line(legendX, legendY, legendX + 36, legendY, 3.0f, colour);
        canvas.Disc(legendX + 18, legendY, 5.0f, colour);
        text.Draw(canvas, profiles[p], legendX + 46, legendY + 6, 17, kInk);
    }
    // Each row takes 960 * 3 = 2880 bytes. stbi_write_png returns 0 on failure.
    return stbi_write_png(path.c_str(), canvas.W(), canvas.H(), 3, canvas.Data(), canvas.W() * 3) !=
           0;
}

}  // namespace difficulty
