// Draws the game's icon from one of its voxel figures: the figure seen from the front, a little
// from the right and above, on a rounded sky-coloured square, written as a PNG. Run at build
// time, so the icon always shows the figure as it is drawn in the game.
//
// Usage: orvanta_make_icon MODEL.vox.txt OUT.png [SIZE]

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/VoxelModel.h"

namespace {

constexpr int kSupersample = 4;  // samples per pixel side, for smooth edges

struct Canvas {
    int size;
    std::vector<glm::vec4> pixels;  // straight alpha, 0..1
    explicit Canvas(int s) : size(s), pixels(static_cast<size_t>(s) * s, glm::vec4(0.0f)) {}

    // Fills a convex polygon (screen space, any winding) with `colour`.
    void Fill(const std::array<glm::vec2, 4>& quad, const glm::vec4& colour) {
        glm::vec2 lo = quad[0], hi = quad[0];
        for (const glm::vec2& p : quad) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)));
        const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
        const int x1 = std::min(size - 1, static_cast<int>(std::ceil(hi.x)));
        const int y1 = std::min(size - 1, static_cast<int>(std::ceil(hi.y)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                if (Inside(quad, p)) {
                    pixels[static_cast<size_t>(y) * size + x] = colour;
                }
            }
        }
    }

    static bool Inside(const std::array<glm::vec2, 4>& q, glm::vec2 p) {
        bool positive = false, negative = false;
        for (size_t i = 0; i < q.size(); ++i) {
            const glm::vec2 a = q[i], b = q[(i + 1) % q.size()];
            const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            positive |= cross > 1e-6f;
            negative |= cross < -1e-6f;
        }
        return !(positive && negative);
    }
};

// The backdrop: a rounded square with the sky's gradient, as the home screen shows it.
void PaintBackdrop(Canvas& c) {
    const float s = static_cast<float>(c.size);
    const float radius = s * 0.2f;
    const glm::vec4 top(0.33f, 0.67f, 0.96f, 1.0f), bottom(0.70f, 0.90f, 1.0f, 1.0f);
    for (int y = 0; y < c.size; ++y) {
        for (int x = 0; x < c.size; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const glm::vec2 inner = glm::clamp(p, glm::vec2(radius), glm::vec2(s - radius));
            if (glm::length(p - inner) <= radius) {
                c.pixels[static_cast<size_t>(y) * c.size + x] = glm::mix(top, bottom, p.y / s);
            }
        }
    }
}

void PaintFigure(Canvas& c, const engine::VoxelModel& model) {
    const glm::ivec3 n = model.Size();
    // Screen axes of the voxel grid: x to the right and a little down, z (towards the viewer,
    // the front rows) down-left, y straight up.
    const glm::vec2 ax(0.90f, 0.22f), az(-0.42f, 0.40f), ay(0.0f, -1.0f);
    auto project = [&](glm::vec3 v) { return ax * v.x + ay * v.y + az * v.z; };
    // Fit the figure's projected box into 78 % of the icon, centred.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? n.x : 0, (i & 2) ? n.y : 0, (i & 4) ? n.z : 0);
        lo = glm::min(lo, project(corner));
        hi = glm::max(hi, project(corner));
    }
    const float size = static_cast<float>(c.size);
    const float unit = size * 0.78f / std::max(hi.x - lo.x, hi.y - lo.y);
    const glm::vec2 offset = glm::vec2(size * 0.5f) - (lo + hi) * 0.5f * unit;
    auto screen = [&](glm::vec3 v) { return project(v) * unit + offset; };

    // Back to front: far rows, lower layers and left columns first.
    for (int z = 0; z < n.z; ++z) {
        for (int y = 0; y < n.y; ++y) {
            for (int x = 0; x < n.x; ++x) {
                const int index = model.At(x, y, z);
                if (index < 0) {
                    continue;
                }
                const engine::VoxelColor& colour = model.Palette()[static_cast<size_t>(index)];
                const glm::vec4 base = colour.rgba;
                auto shade = [&](float light) {
                    return colour.emissive ? base : glm::vec4(glm::vec3(base) * light, 1.0f);
                };
                const glm::vec3 p(x, y, z);
                if (model.At(x, y + 1, z) < 0) {  // top
                    c.Fill({screen(p + glm::vec3(0, 1, 0)), screen(p + glm::vec3(1, 1, 0)),
                            screen(p + glm::vec3(1, 1, 1)), screen(p + glm::vec3(0, 1, 1))},
                           shade(1.0f));
                }
                if (model.At(x, y, z + 1) < 0) {  // front
                    c.Fill({screen(p + glm::vec3(0, 0, 1)), screen(p + glm::vec3(1, 0, 1)),
                            screen(p + glm::vec3(1, 1, 1)), screen(p + glm::vec3(0, 1, 1))},
                           shade(0.86f));
                }
                if (model.At(x + 1, y, z) < 0) {  // right side
                    c.Fill({screen(p + glm::vec3(1, 0, 0)), screen(p + glm::vec3(1, 0, 1)),
                            screen(p + glm::vec3(1, 1, 1)), screen(p + glm::vec3(1, 1, 0))},
                           shade(0.68f));
                }
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MODEL.vox.txt OUT.png [SIZE]\n", argv[0]);
        return 2;
    }
    const int size = argc > 3 ? std::atoi(argv[3]) : 256;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "%s: SIZE must be 16..1024\n", argv[0]);
        return 2;
    }
    std::string error;
    const auto model = engine::VoxelModel::Load(argv[1], error);
    if (!model) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Canvas big(size * kSupersample);
    PaintBackdrop(big);
    PaintFigure(big, *model);

    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec4 sum(0.0f);  // premultiplied, so transparent samples do not darken edges
            for (int sy = 0; sy < kSupersample; ++sy) {
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const glm::vec4 s =
                        big.pixels[static_cast<size_t>(y * kSupersample + sy) * big.size +
                                   x * kSupersample + sx];
                    sum += glm::vec4(glm::vec3(s) * s.a, s.a);
                }
            }
            sum /= static_cast<float>(kSupersample * kSupersample);
            const glm::vec3 straight = sum.a > 0.0f ? glm::vec3(sum) / sum.a : glm::vec3(0.0f);
            unsigned char* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            for (int i = 0; i < 3; ++i) {
                out[i] = static_cast<unsigned char>(
                    std::lround(glm::clamp(straight[i], 0.0f, 1.0f) * 255.0f));
            }
            out[3] =
                static_cast<unsigned char>(std::lround(glm::clamp(sum.a, 0.0f, 1.0f) * 255.0f));
        }
    }
    const std::string out = argv[2];
    const std::string tmp = out + ".tmp";
    if (!stbi_write_png(tmp.c_str(), size, size, 4, rgba.data(), size * 4) ||
        std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], out.c_str());
        return 1;
    }
    return 0;
}
