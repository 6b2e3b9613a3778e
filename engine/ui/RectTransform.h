#pragma once
// The placement of a UI element inside its parent's rectangle: anchors (fractions of the
// parent), a pivot (fraction of itself), an anchored position and a size delta, in canvas units.
// Scale and z rotation are the object's Transform, so the two never disagree.

#include <array>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {

class SceneObject;

/// An axis-aligned rectangle, y up.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

/// A rectangle and the matrix from its coordinates to screen pixels (origin bottom-left).
struct UiFrame {
    UiRect rect;
    glm::mat3 toScreen{1.0f};
};

/// The root of a UI tree as the elements under it see it: the frame they are laid out in. The
/// Canvas is one; an element finds its root above it without knowing the canvas, which draws
/// the graphics that are laid out by their elements.
class UiRoot {
public:
    virtual UiFrame RootFrame() const = 0;

protected:
    ~UiRoot() = default;
};

class RectTransform : public Component {
public:
    glm::vec2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(glm::vec2 v) { anchorMin_ = v; }
    glm::vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(glm::vec2 v) { anchorMax_ = v; }
    /// Both anchors at once.
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    glm::vec2 Pivot() const { return pivot_; }
    void SetPivot(glm::vec2 v) { pivot_ = v; }
    /// Position of the pivot relative to the anchors, canvas units.
    glm::vec2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(glm::vec2 v) { anchoredPosition_ = v; }
    /// Size beyond the distance between the anchors (the size itself when they coincide).
    glm::vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 v) { sizeDelta_ = v; }
    /// Anchors to the parent's edges with the given insets (left, bottom) and (right, top).
    void Stretch(glm::vec2 insetMin = glm::vec2(0.0f), glm::vec2 insetMax = glm::vec2(0.0f));

    /// The object's local scale; z is kept but does not affect drawing.
    glm::vec3 Scale() const;
    void SetScale(glm::vec3 scale);
    /// The object's local Euler angles in degrees; only z turns the element on screen.
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    /// This element's rectangle in its own units (origin at the pivot), as laid out now.
    UiRect Rect() const;
    /// Rectangle and screen matrix, resolved through the parents up to the canvas.
    UiFrame Frame() const;
    /// Corners on screen in pixels: lower-left, upper-left, upper-right, lower-right.
    std::array<glm::vec2, 4> ScreenCorners() const;
    /// The axis-aligned pixel box around the corners.
    UiRect ScreenRect() const;
    /// Whether a screen point (pixels, origin bottom-left) lies on the element, honouring scale
    /// and rotation. A zero scale covers nothing.
    bool ContainsScreenPoint(glm::vec2 screen) const;
    /// The nearest root (a canvas) at or above this element, or nullptr.
    UiRoot* GetRoot() const;

    /// One layout step: this element's frame inside its parent's.
    UiFrame Resolve(const UiFrame& parent) const;
    /// The frame of any object: its canvas's root frame, its RectTransform inside its parent's
    /// frame, or its parent's frame when it has no RectTransform.
    static UiFrame FrameOf(const SceneObject& object);
    /// The object's RectTransform, added when it has none.
    static RectTransform& Of(SceneObject& object);

private:
    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f};
};

}  // namespace engine
