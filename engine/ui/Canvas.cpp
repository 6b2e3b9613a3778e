/*
 * Walks the object tree under a canvas in draw order, handing down a node with the frame, alpha
 * and input flags gathered so far. Painting and hit testing share this walk, so the last hit found
 * is the one drawn on top. Enabled canvases are also kept in two process-wide lists, joined in
 * OnEnable and left through Unregister.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Input.h"
#include "engine/scene/ReservedVector.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

namespace {

// Holds plain pointers and owns nothing; canvases add and remove themselves.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> list = ReservedVector<Canvas*>();
    return list;
}

// The node arrives holding the parent's values. Alpha multiplies, so 0.5 inside 0.5 gives 0.25,
// and the flags can be turned off but not back on further down.
void ApplyGroup(const SceneObject& object, UiNode& node) {
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->Enabled()) {
        node.alpha *= group->Alpha();
        node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
        node.interactable = node.interactable && group->interactable;
    }
}

// Tests the point in the element's own space, so rotated elements work. A frame scaled to almost
// nothing has no usable inverse and counts as a miss.
bool Hits(const UiFrame& frame, glm::vec2 screen) {
    if (std::abs(glm::determinant(frame.toScreen)) < 1e-12f) {
        return false;
    }
    const glm::vec3 local = glm::inverse(frame.toScreen) * glm::vec3(screen, 1.0f);
    return frame.rect.Contains({local.x, local.y});
}

}  // namespace

// An area of 540 x 1200 gives min(0.5, 0.625) = 0.5, so Size() is 1080 x 2400 units. An empty area
// yields 1, which keeps the division in Size() valid.
float Canvas::ScaleFor(glm::vec2 screenPixels) {
    if (screenPixels.x <= 0.0f || screenPixels.y <= 0.0f) {
        return 1.0f;
    }
    return std::min(screenPixels.x / kReferenceWidth, screenPixels.y / kReferenceHeight);
}

float Canvas::ScaleFactor() const {
    return ScaleFor(Screen::PlayArea().size);
}

glm::vec2 Canvas::Size() const {
    return glm::max(Screen::PlayArea().size, glm::vec2(0.0f)) / ScaleFactor();
}

UiFrame Canvas::RootFrame() const {
    const float s = ScaleFactor();
    const glm::vec2 at = Screen::PlayArea().min;
    UiFrame frame;
    frame.rect = {glm::vec2(0.0f), Size()};
    // glm fills matrices by column, so the last three values are the offset: canvas (0, 0) lands
    // on the play area's lower-left corner.
    frame.toScreen = glm::mat3(s, 0.0f, 0.0f, 0.0f, s, 0.0f, at.x, at.y, 1.0f);
    return frame;
}

void Canvas::Walk(const std::function<bool(const UiNode&)>& visit) const {
    // Activity above the canvas is checked once here; below it, ActiveSelf is enough because
    // inactive branches are not entered.
    if (!Object().ActiveInHierarchy()) {
        return;
    }
    UiNode root;
    root.object = &Object();
    root.frame = RootFrame();
    ApplyGroup(Object(), root);
    if (visit(root)) {
        WalkChildren(Object(), root, visit);
    }
}

void Canvas::WalkChildren(const SceneObject& object, const UiNode& parent,
                          const std::function<bool(const UiNode&)>& visit) const {
    const auto& children = object.GetTransform().Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        SceneObject& child = children[i]->Object();
        // A nested canvas draws its own subtree with its own order.
        if (!child.ActiveSelf() || child.IsDestroyed() || child.GetComponent<Canvas>()) {
            continue;
        }
        // Starting from a copy of the parent's node lets a child without a RectTransform keep the
        // parent's frame.
        UiNode node = parent;
        node.object = &child;
        if (const RectTransform* rt = child.GetComponent<RectTransform>()) {
            node.frame = rt->Resolve(parent.frame);
        }
        ApplyGroup(child, node);
        if (visit(node)) {
            WalkChildren(child, node, visit);
        }
    }
}

Graphic* Canvas::Raycast(glm::vec2 screen) const {
    // What lies outside the play area is not shown, so it cannot be pressed either.
    const Screen::Area& area = Screen::PlayArea();
    if (!UiRect{area.min, area.size}.Contains(screen)) {
        return nullptr;
    }
    Graphic* hit = nullptr;
    Walk([&](const UiNode& node) {
        // Flags only get stricter going down, so no descendant could accept the point either.
        if (!node.blocksRaycasts) {
            return false;
        }
        for (const auto& c : node.object->Components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && g->raycastTarget && g->Enabled() && Hits(node.frame, screen)) {
                hit = g;  // later in draw order is on top
            }
        }
        // Goes on into the children even after a miss, since they may reach outside the parent's
        // rect. The interactable flag is not tested, so such an element can still be the hit.
        return true;
    });
    return hit;
}

void Canvas::AppendUi(UiBatch& batch) {
    PaintUntilAtlasSettles(batch, [this](UiPainter& painter) {
        Walk([&](const UiNode& node) {
            // Alpha only multiplies downwards, so nothing below a transparent group can show.
            if (node.alpha <= 0.0f) {
                return false;
            }
            for (const auto& c : node.object->Components()) {
                // A disabled graphic hides itself but not its children.
                if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled()) {
                    g->Paint(painter, node);
                }
            }
            return true;
        });
    });
}

// This is the live list, in enabling order rather than sortingOrder. Enabling or disabling a
// canvas while looping over it invalidates the loop.
const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

void Canvas::OnEnable() {
    if (!registered_) {
        registered_ = true;
        Registry().push_back(this);
        UiRegistry::Add(this);
    }
}

// The flag makes repeated calls harmless, as when OnDisable, OnDestroy and the destructor run in
// turn.
void Canvas::Unregister() {
    if (registered_) {
        registered_ = false;
        std::erase(Registry(), this);
        UiRegistry::Remove(this);
    }
}

// The registries are process-wide, so a canvas leaves them on every way out.
void Canvas::OnDisable() {
    Unregister();
}

void Canvas::OnDestroy() {
    Unregister();
}

Canvas::~Canvas() {
    Unregister();
}

}  // namespace engine
