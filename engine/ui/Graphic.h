#pragma once
// Base of everything a canvas draws (Image, Text) and the painter they draw with. A graphic has
// a colour, a tint that a Button sets for its states, and may be a raycast target that presses
// land on.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/UiBatch.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

/// One visited element of a canvas walk: its frame and what the groups above it say.
struct UiNode {
    SceneObject* object = nullptr;
    UiFrame frame;
    float alpha = 1.0f;          // product of the CanvasGroup alphas at and above it
    bool blocksRaycasts = true;  // no group above lets presses through
    bool interactable = true;    // no group above switches controls off
};

/// Keeps the part of a shape on the inner side of up to two lines: dot(normal, p) + offset >= 0.
struct UiClipRegion {
    struct HalfPlane {
        glm::vec2 normal{0.0f};
        float offset = 0.0f;
    };
    std::array<HalfPlane, 2> planes{};
    int count = 0;
};

/// Where the triangles one graphic made are kept (see UiGeometryStore), and what they were made
/// from, so that a frame in which nothing about the graphic changed copies them instead of
/// building its shapes again.
struct UiGeometry {
    struct Slot {
        uint32_t offset = 0;
        uint32_t count = 0;
        uint32_t capacity = 0;
    };
    Slot vertices;  // window pixels
    Slot indices;   // counted from the slot's first vertex
    Slot runs;      // one per texture change
    uint64_t key = 0;
    uint64_t generation = 0;  // the store's generation when kept; an older one is void
};

/// One shared store for every graphic's kept triangles. Its buffers are reserved once, so
/// keeping the shapes of a widget that appears mid-level allocates nothing. A graphic that
/// grows past its slot takes a new one at the end; when the store is full it is emptied and
/// every graphic builds its shapes again on its next frame.
class UiGeometryStore {
public:
    struct Run {
        Texture* texture = nullptr;
        UiTextureMode mode = UiTextureMode::Rgba;
        uint32_t indexCount = 0;
    };
    static UiGeometryStore& Get();

    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Run> runs;
    uint64_t generation = 1;

    /// Makes room for `out` to hold the given counts; false when it cannot be kept at all.
    bool Fit(UiGeometry& out, std::size_t vertexCount, std::size_t indexCount,
             std::size_t runCount);

private:
    UiGeometryStore();
};

/// A 64-bit digest (FNV-1a) of what a graphic's triangles are made from.
class UiKey {
public:
    template <typename T>
    UiKey& Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        return Bytes(bytes, sizeof(T));
    }
    UiKey& Add(std::string_view text) {
        Add(text.size());
        return Bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    uint64_t Value() const { return hash_; }

private:
    UiKey& Bytes(const unsigned char* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
        }
        return *this;
    }
    uint64_t hash_ = 14695981039346656037ull;
};

/// Appends triangles given in an element's own units to the frame's UI batch.
class UiPainter {
public:
    explicit UiPainter(UiBatch& batch) : batch_(batch) {}

    /// Where the batch stands, to keep what is added after it (see Keep).
    struct Mark {
        std::size_t vertices = 0;
        std::size_t indices = 0;
        std::size_t commands = 0;
    };
    Mark Here() const;
    /// Keeps what was added since `mark` in the geometry store for `out`; false when it could
    /// not be kept (it is then built again next time).
    bool Keep(const Mark& mark, UiGeometry& out) const;
    /// Appends kept triangles as they were made.
    void Replay(const UiGeometry& geometry);

    /// Starts drawing with this matrix and texture (runs with the same texture are merged).
    void Begin(const glm::mat3& toScreen, Texture* texture, UiTextureMode mode);
    /// Size of one screen pixel in the current local units (for anti-aliasing fringes).
    float LocalPerPixel() const { return localPerPixel_; }
    /// Triangles from here on are cut to the union of these regions (empty span: no cut).
    void SetClip(const UiClipRegion* regions, int count);
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);

private:
    void Open(Texture* texture, UiTextureMode mode);

    UiBatch& batch_;
    glm::mat3 toScreen_{1.0f};
    float localPerPixel_ = 1.0f;
    const UiClipRegion* clip_ = nullptr;
    int clipCount_ = 0;
};

/// Adds one producer's part of the frame's UI batch with `paint`. A glyph rasterised on the way
/// can grow a font atlas, which moves the texture coordinates of glyphs already written; then
/// the batch is cut back to where it stood and the part is written again from the start.
void PaintUntilAtlasSettles(UiBatch& batch, const std::function<void(UiPainter&)>& paint);

class Graphic : public Component {
public:
    /// Base colour (straight alpha).
    glm::vec4 color{1.0f};
    /// Presses can land on it.
    bool raycastTarget = true;

    /// Multiplier applied on top of `color` (Button state tints); white means none.
    glm::vec4 Tint() const { return tint_; }
    void SetTint(glm::vec4 tint) { tint_ = tint; }
    /// `color` times the tint.
    glm::vec4 DrawColor() const { return color * tint_; }

    /// Adds this graphic's triangles for the element `node`: the ones kept from the last time
    /// when nothing they are made from has changed, else freshly built ones (which are kept).
    void Paint(UiPainter& painter, const UiNode& node);
    /// Builds this graphic's triangles for the element `node` (Paint calls it when needed).
    virtual void Populate(UiPainter& painter, const UiNode& node) = 0;

    /// How many times any graphic built its triangles (kept ones do not count).
    static uint64_t Rebuilds();

protected:
    /// Adds everything the triangles depend on besides the node, colour and tint.
    virtual void AddToKey(UiKey& key) const = 0;

private:
    glm::vec4 tint_{1.0f};
    UiGeometry kept_;
};

}  // namespace engine
