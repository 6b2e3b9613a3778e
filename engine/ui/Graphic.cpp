#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/render/Font.h"

namespace engine {

namespace {

UiVertex Lerp(const UiVertex& a, const UiVertex& b, float t) {
    return {a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
            a.color + (b.color - a.color) * t};
}

float Side(const UiClipRegion::HalfPlane& p, const UiVertex& v) {
    return p.normal.x * v.position.x + p.normal.y * v.position.y + p.offset;
}

}  // namespace

void UiPainter::Begin(const glm::mat3& toScreen, Texture* texture, UiTextureMode mode) {
    toScreen_ = toScreen;
    const float det = std::abs(toScreen[0][0] * toScreen[1][1] - toScreen[1][0] * toScreen[0][1]);
    localPerPixel_ = det > 1e-12f ? 1.0f / std::sqrt(det) : 1.0f;
    clip_ = nullptr;
    clipCount_ = 0;
    // Consecutive runs with the same texture share one draw command.
    const auto indexCount = static_cast<uint32_t>(batch_.indices.size());
    if (!batch_.commands.empty()) {
        UiDrawCommand& last = batch_.commands.back();
        if (last.texture == texture && last.mode == mode &&
            last.firstIndex + last.indexCount == indexCount) {
            return;
        }
        if (last.indexCount == 0) {
            last = {texture, mode, indexCount, 0};
            return;
        }
    }
    batch_.commands.push_back({texture, mode, indexCount, 0});
}

void UiPainter::SetClip(const UiClipRegion* regions, int count) {
    clip_ = regions;
    clipCount_ = count;
}

void UiPainter::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    auto emit = [this](const UiVertex* poly, int n) {
        const auto base = static_cast<uint32_t>(batch_.vertices.size());
        for (int i = 0; i < n; ++i) {
            UiVertex v = poly[i];
            const glm::vec3 p = toScreen_ * glm::vec3(v.position, 1.0f);
            v.position = {p.x, p.y};
            batch_.vertices.push_back(v);
        }
        for (int i = 1; i + 1 < n; ++i) {
            batch_.indices.push_back(base);
            batch_.indices.push_back(base + static_cast<uint32_t>(i));
            batch_.indices.push_back(base + static_cast<uint32_t>(i + 1));
        }
        batch_.commands.back().indexCount += static_cast<uint32_t>((n - 2) * 3);
    };
    if (batch_.commands.empty()) {
        batch_.commands.push_back({nullptr, UiTextureMode::Rgba, 0, 0});
    }
    if (clipCount_ == 0) {
        const UiVertex tri[3] = {a, b, c};
        emit(tri, 3);
        return;
    }
    // Cut the triangle to each convex region in turn (Sutherland-Hodgman); two lines turn a
    // triangle into at most five corners.
    for (int r = 0; r < clipCount_; ++r) {
        UiVertex poly[8] = {a, b, c};
        int n = 3;
        const UiClipRegion& region = clip_[r];
        for (int p = 0; p < region.count && n > 0; ++p) {
            UiVertex out[8];
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const UiVertex& cur = poly[i];
                const UiVertex& next = poly[(i + 1) % n];
                const float sc = Side(region.planes[static_cast<std::size_t>(p)], cur);
                const float sn = Side(region.planes[static_cast<std::size_t>(p)], next);
                if (sc >= 0.0f) {
                    out[m++] = cur;
                }
                if ((sc >= 0.0f) != (sn >= 0.0f)) {
                    out[m++] = Lerp(cur, next, sc / (sc - sn));
                }
            }
            n = m;
            for (int i = 0; i < n; ++i) {
                poly[i] = out[i];
            }
        }
        if (n >= 3) {
            emit(poly, n);
        }
    }
}

void PaintUntilAtlasSettles(UiBatch& batch, const std::function<void(UiPainter&)>& paint) {
    const std::size_t vertices = batch.vertices.size();
    const std::size_t indices = batch.indices.size();
    const std::size_t commands = batch.commands.size();
    for (int attempt = 0; attempt < 3; ++attempt) {
        const uint64_t generation = Font::AnyAtlasGeneration();
        batch.vertices.resize(vertices);
        batch.indices.resize(indices);
        batch.commands.resize(commands);
        UiPainter painter(batch);
        paint(painter);
        if (Font::AnyAtlasGeneration() == generation) {
            return;
        }
    }
}

}  // namespace engine
