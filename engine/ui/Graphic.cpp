/*
 * Turns a graphic's shapes into window-pixel triangles in the frame's UI batch, and copies the
 * previous ones when their inputs are unchanged. Paint digests the inputs; on a match it replays
 * the kept slots, otherwise it marks the batch, has the graphic populate it through the painter
 * and keeps what was added behind the mark. Kept data sits in one shared store whose generation
 * ties a slot to the current contents: emptying the store raises the number, and older slots stop
 * matching. The painter cuts triangles in local units first, transforms them next, and merges
 * neighbouring draws that share their state.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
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

namespace {
uint64_t gRebuilds = 0;
}  // namespace

// The root of the determinant is the scale: a matrix that doubles both axes gives 4, so one pixel
// is 0.5 local units. A collapsed matrix falls back to 1 instead of dividing by zero. The clip is
// dropped here, so SetClip has to come after this call.
void UiPainter::Begin(const glm::mat3& toScreen, Texture* texture, UiTextureMode mode) {
    toScreen_ = toScreen;
    const float det = std::abs(toScreen[0][0] * toScreen[1][1] - toScreen[1][0] * toScreen[0][1]);
    localPerPixel_ = det > 1e-12f ? 1.0f / std::sqrt(det) : 1.0f;
    clip_ = nullptr;
    clipCount_ = 0;
    Open(texture, mode);
}

void UiPainter::Open(Texture* texture, UiTextureMode mode) {
    // Consecutive runs with the same texture share one draw command.
    const auto indexCount = static_cast<uint32_t>(batch_.indices.size());
    if (!batch_.commands.empty()) {
        UiDrawCommand& last = batch_.commands.back();
        // Merging also needs the last command to end exactly where the next index goes, since a
        // command describes one unbroken index range.
        if (last.texture == texture && last.mode == mode &&
            last.clipToPlayArea == batch_.clipToPlayArea &&
            last.firstIndex + last.indexCount == indexCount) {
            return;
        }
        if (last.indexCount == 0) {
            last = {texture, mode, indexCount, 0, batch_.clipToPlayArea};
            return;
        }
    }
    batch_.commands.push_back({texture, mode, indexCount, 0, batch_.clipToPlayArea});
}

UiPainter::Mark UiPainter::Here() const {
    return {batch_.vertices.size(), batch_.indices.size(), batch_.commands.size()};
}

namespace {
// Room for the kept shapes of a few busy screens at once (about 8 MB).
constexpr std::size_t kStoreVertices = 1u << 18;
constexpr std::size_t kStoreIndices = 1u << 18;
constexpr std::size_t kStoreRuns = 1u << 14;

// A slot that fits `count`, in place when it can, else at the end of `buffer`.
template <typename T>
bool Place(std::vector<T>& buffer, std::size_t limit, UiGeometry::Slot& slot, std::size_t count) {
    // Shrinking keeps the capacity. A shape of 40 entries reserves 50, so it can grow to 50 in
    // place; at 51 it moves to the end and the old slot lies idle until the store is emptied.
    if (count <= slot.capacity) {
        slot.count = static_cast<uint32_t>(count);
        return true;
    }
    // A little headroom, so a label that grows by a digit keeps its slot.
    const std::size_t capacity = count + count / 4;
    if (buffer.size() + capacity > limit) {
        return false;
    }
    slot = {static_cast<uint32_t>(buffer.size()), static_cast<uint32_t>(count),
            static_cast<uint32_t>(capacity)};
    buffer.resize(buffer.size() + capacity);
    return true;
}
}  // namespace

UiGeometryStore& UiGeometryStore::Get() {
    static UiGeometryStore store;
    return store;
}

UiGeometryStore::UiGeometryStore() {
    vertices.reserve(kStoreVertices);
    indices.reserve(kStoreIndices);
    runs.reserve(kStoreRuns);
}

bool UiGeometryStore::Fit(UiGeometry& out, std::size_t vertexCount, std::size_t indexCount,
                          std::size_t runCount) {
    // With headroom, the largest accepted shape asks for 81,920 of the 262,144 vertices, so
    // whatever passes this test fits into an emptied store on the second attempt.
    if (vertexCount > kStoreVertices / 4 || indexCount > kStoreIndices / 4 ||
        runCount > kStoreRuns / 4) {
        return false;  // too big to be worth keeping
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Offsets from an earlier generation may now belong to other graphics, so they are dropped
        // before Place could reuse them.
        if (out.generation != generation) {
            out = UiGeometry{};
        }
        if (Place(vertices, kStoreVertices, out.vertices, vertexCount) &&
            Place(indices, kStoreIndices, out.indices, indexCount) &&
            Place(runs, kStoreRuns, out.runs, runCount)) {
            out.generation = generation;
            return true;
        }
        // Full of slots that graphics outgrew or left behind: start over.
        vertices.clear();
        indices.clear();
        runs.clear();
        // Voids the slots of the other graphics without visiting them. Triangles already copied
        // into the batch are unaffected.
        ++generation;
    }
    return false;
}

bool UiPainter::Keep(const Mark& mark, UiGeometry& out) const {
    // The command open at the mark may have grown with this graphic's first triangles.
    const std::size_t firstCommand = mark.commands > 0 ? mark.commands - 1 : 0;
    std::size_t runCount = 0;
    for (std::size_t c = firstCommand; c < batch_.commands.size(); ++c) {
        const UiDrawCommand& cmd = batch_.commands[c];
        if (static_cast<std::size_t>(cmd.firstIndex) + cmd.indexCount > mark.indices) {
            ++runCount;
        }
    }
    UiGeometryStore& store = UiGeometryStore::Get();
    if (!store.Fit(out, batch_.vertices.size() - mark.vertices,
                   batch_.indices.size() - mark.indices, runCount)) {
        return false;
    }
    std::copy(batch_.vertices.begin() + static_cast<long>(mark.vertices), batch_.vertices.end(),
              store.vertices.begin() + out.vertices.offset);
    // Indices are stored relative to the graphic's first vertex, because a replay starts at
    // another one: index 107 after a mark at 100 is kept as 7.
    const auto first = static_cast<uint32_t>(mark.vertices);
    for (std::size_t i = mark.indices; i < batch_.indices.size(); ++i) {
        store.indices[out.indices.offset + (i - mark.indices)] = batch_.indices[i] - first;
    }
    std::size_t run = out.runs.offset;
    for (std::size_t c = firstCommand; c < batch_.commands.size(); ++c) {
        const UiDrawCommand& cmd = batch_.commands[c];
        // Only the part behind the mark belongs to this graphic: with the mark at index 30, a
        // command covering 24 to 36 yields a run of 6.
        const std::size_t from = std::max<std::size_t>(cmd.firstIndex, mark.indices);
        const std::size_t to = static_cast<std::size_t>(cmd.firstIndex) + cmd.indexCount;
        if (to > from) {
            store.runs[run++] = {cmd.texture, cmd.mode, static_cast<uint32_t>(to - from)};
        }
    }
    return true;
}

// The vertices are already cut and in window pixels, so matrix and clip play no part here. Open
// may merge a run into the command before it, which is why the count is added rather than set.
void UiPainter::Replay(const UiGeometry& geometry) {
    const UiGeometryStore& store = UiGeometryStore::Get();
    const auto base = static_cast<uint32_t>(batch_.vertices.size());
    const auto vertices = store.vertices.begin() + geometry.vertices.offset;
    batch_.vertices.insert(batch_.vertices.end(), vertices, vertices + geometry.vertices.count);
    std::size_t next = geometry.indices.offset;
    for (uint32_t r = 0; r < geometry.runs.count; ++r) {
        const UiGeometryStore::Run& run = store.runs[geometry.runs.offset + r];
        Open(run.texture, run.mode);
        for (uint32_t i = 0; i < run.indexCount; ++i) {
            batch_.indices.push_back(base + store.indices[next++]);
        }
        batch_.commands.back().indexCount += run.indexCount;
    }
}

// Keeps the pointer only: the regions must stay alive until the clip is cleared or replaced.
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
        batch_.commands.push_back({nullptr, UiTextureMode::Rgba, 0, 0, batch_.clipToPlayArea});
    }
    if (clipCount_ == 0) {
        const UiVertex tri[3] = {a, b, c};
        emit(tri, 3);
        return;
    }
    // Cut the triangle to each convex region in turn (Sutherland-Hodgman); two lines turn a
    // triangle into at most five corners.
    for (int r = 0; r < clipCount_; ++r) {
        // Each region cuts the original triangle afresh and emits its own piece, which yields the
        // union; overlapping regions would draw their common part twice.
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
                // The signs differ here, so the divisor cannot be zero. With sc = 3 and sn = -1
                // the cut lies at 3 / 4 of the edge.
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

void Graphic::Paint(UiPainter& painter, const UiNode& node) {
    UiKey key;
    // Kept vertices are in window pixels, so a moved frame must change the key just as a new
    // colour does.
    key.Add(node.frame.toScreen).Add(node.frame.rect.min).Add(node.frame.rect.size);
    key.Add(node.alpha).Add(color).Add(tint_);
    AddToKey(key);
    if (kept_.generation == UiGeometryStore::Get().generation && kept_.key == key.Value()) {
        painter.Replay(kept_);
        return;
    }
    const UiPainter::Mark mark = painter.Here();
    Populate(painter, node);
    ++gRebuilds;
    if (painter.Keep(mark, kept_)) {
        kept_.key = key.Value();
    } else {
        // The store counts from 1 upwards, so 0 never matches and the next Paint builds again.
        kept_.generation = 0;
    }
}

uint64_t Graphic::Rebuilds() {
    return gRebuilds;
}

void PaintUntilAtlasSettles(UiBatch& batch, const std::function<void(UiPainter&)>& paint) {
    const std::size_t vertices = batch.vertices.size();
    const std::size_t indices = batch.indices.size();
    const std::size_t commands = batch.commands.size();
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Read before painting, so that a change caused by this very attempt shows up in the
        // comparison below.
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
