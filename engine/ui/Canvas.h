#pragma once
// The root of a UI tree. It lays its children out on a virtual screen of canvas units and draws
// them, parents before children and in child order, into the frame's UI batch while enabled.
//
// Scaling: a canvas covers the window's play area (Screen::PlayArea, portrait between 9:16 and
// 9:21), and one canvas unit is min(width / 1080, height / 1920) of its pixels. The whole
// 1080 x 1920 reference area therefore always fits, centred; on a taller area the canvas gains
// units upwards, and elements anchored to an edge follow the area's edge. A portrait layout
// made for 1080 x 1920 never leaves the play area, whatever the window's shape.

#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/UiBatch.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Canvas : public Component, public UiProducer, public UiRoot {
public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    /// Canvases with a higher order draw later (on top) and receive presses first.
    int sortingOrder = 0;

    /// Pixels per canvas unit for a screen of this size.
    static float ScaleFor(glm::vec2 screenPixels);
    /// Pixels per canvas unit on the current screen (engine::Screen).
    float ScaleFactor() const;
    /// The canvas size in canvas units on the current screen.
    glm::vec2 Size() const;
    /// The canvas's own frame: the whole play area, origin at its lower-left corner.
    UiFrame RootFrame() const override;

    /// Visits every active element below the canvas in draw order; `visit` returns whether to
    /// go into the element's children. Subtrees that carry their own Canvas are skipped.
    void Walk(const std::function<bool(const UiNode&)>& visit) const;
    /// The top-most raycast target under a screen point, or nullptr.
    Graphic* Raycast(glm::vec2 screen) const;

    void AppendUi(UiBatch& batch) override;
    int UiOrder() const override { return sortingOrder; }
    /// A screen slid out of the layout stays out of sight in the margins of a wide window.
    bool ClipsToPlayArea() const override { return true; }

    /// Enabled canvases in the order they were enabled.
    static const std::vector<Canvas*>& All();

    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Unregister();
    void WalkChildren(const SceneObject& object, const UiNode& node,
                      const std::function<bool(const UiNode&)>& visit) const;
    bool registered_ = false;
};

}  // namespace engine
