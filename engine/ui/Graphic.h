#pragma once
// Base of everything a canvas draws (Image, Text) and the painter they draw with. A graphic has
// a colour, a tint that a Button sets for its states, and may be a raycast target that presses
// land on.

#include <array>
#include <cstdint>
#include <functional>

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

/// Appends triangles given in an element's own units to the frame's UI batch.
class UiPainter {
public:
    explicit UiPainter(UiBatch& batch) : batch_(batch) {}

    /// Starts drawing with this matrix and texture (runs with the same texture are merged).
    void Begin(const glm::mat3& toScreen, Texture* texture, UiTextureMode mode);
    /// Size of one screen pixel in the current local units (for anti-aliasing fringes).
    float LocalPerPixel() const { return localPerPixel_; }
    /// Triangles from here on are cut to the union of these regions (empty span: no cut).
    void SetClip(const UiClipRegion* regions, int count);
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);

private:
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

    /// Adds this graphic's triangles for the element `node`.
    virtual void Populate(UiPainter& painter, const UiNode& node) = 0;

private:
    glm::vec4 tint_{1.0f};
};

}  // namespace engine
