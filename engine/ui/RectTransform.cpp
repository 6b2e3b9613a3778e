#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/platform/Input.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) {
    const glm::vec3 r = m * glm::vec3(p, 1.0f);
    return {r.x, r.y};
}

}  // namespace

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
}

void RectTransform::Stretch(glm::vec2 insetMin, glm::vec2 insetMax) {
    anchorMin_ = glm::vec2(0.0f);
    anchorMax_ = glm::vec2(1.0f);
    // The pivot decides where the anchored position points; put it so that the insets read
    // as plain distances from the parent's edges.
    sizeDelta_ = -(insetMin + insetMax);
    anchoredPosition_ = insetMin * (1.0f - pivot_) - insetMax * pivot_;
}

glm::vec3 RectTransform::Scale() const {
    return GetTransform().LocalScale();
}

void RectTransform::SetScale(glm::vec3 scale) {
    GetTransform().SetLocalScale(scale);
}

glm::vec3 RectTransform::LocalEulerAngles() const {
    return GetTransform().LocalEulerAngles();
}

void RectTransform::SetLocalEulerAngles(glm::vec3 degrees) {
    GetTransform().SetLocalEulerAngles(degrees);
}

UiFrame RectTransform::Resolve(const UiFrame& parent) const {
    // Anchors are fractions of the parent's rectangle; the element's size is the anchor span
    // plus sizeDelta, and the pivot sits at anchoredPosition from the pivot-weighted anchor point.
    const glm::vec2 anchorLow = parent.rect.min + anchorMin_ * parent.rect.size;
    const glm::vec2 anchorHigh = parent.rect.min + anchorMax_ * parent.rect.size;
    const glm::vec2 size = (anchorHigh - anchorLow) + sizeDelta_;
    const glm::vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot_ + anchoredPosition_;

    // Rotation and scale come from the Transform. The upper 2x2 of the rotation turns the
    // element about z; a tilt about x or y shows as a squash, which is what a flat panel does.
    const glm::mat3 rotation = glm::mat3_cast(GetTransform().LocalRotation());
    const glm::vec3 scale = GetTransform().LocalScale();
    glm::mat3 local(1.0f);
    local[0] = glm::vec3(rotation[0][0] * scale.x, rotation[0][1] * scale.x, 0.0f);
    local[1] = glm::vec3(rotation[1][0] * scale.y, rotation[1][1] * scale.y, 0.0f);
    local[2] = glm::vec3(pivotAt, 1.0f);

    UiFrame frame;
    frame.rect.min = -pivot_ * size;
    frame.rect.size = size;
    frame.toScreen = parent.toScreen * local;
    return frame;
}

UiFrame RectTransform::FrameOf(const SceneObject& object) {
    if (const UiRoot* root = object.GetComponent<UiRoot>()) {
        return root->RootFrame();
    }
    UiFrame parent;
    if (const Transform* p = object.GetTransform().Parent()) {
        parent = FrameOf(p->Object());
    } else {
        // Outside any canvas: the play area in window pixels.
        parent.rect = {Screen::PlayArea().min, Screen::PlayArea().size};
    }
    const RectTransform* rt = object.GetComponent<RectTransform>();
    return rt ? rt->Resolve(parent) : parent;
}

UiFrame RectTransform::Frame() const {
    return FrameOf(Object());
}

UiRect RectTransform::Rect() const {
    return Frame().rect;
}

std::array<glm::vec2, 4> RectTransform::ScreenCorners() const {
    const UiFrame f = Frame();
    const glm::vec2 lo = f.rect.min;
    const glm::vec2 hi = f.rect.Max();
    return {Apply(f.toScreen, lo), Apply(f.toScreen, {lo.x, hi.y}), Apply(f.toScreen, hi),
            Apply(f.toScreen, {hi.x, lo.y})};
}

UiRect RectTransform::ScreenRect() const {
    const auto corners = ScreenCorners();
    glm::vec2 lo = corners[0];
    glm::vec2 hi = corners[0];
    for (const glm::vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo, hi - lo};
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    const UiFrame f = Frame();
    const float det = glm::determinant(f.toScreen);
    if (std::abs(det) < 1e-12f) {
        return false;
    }
    return f.rect.Contains(Apply(glm::inverse(f.toScreen), screen));
}

UiRoot* RectTransform::GetRoot() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        if (UiRoot* root = t->Object().GetComponent<UiRoot>()) {
            return root;
        }
    }
    return nullptr;
}

RectTransform& RectTransform::Of(SceneObject& object) {
    if (RectTransform* rt = object.GetComponent<RectTransform>()) {
        return *rt;
    }
    return object.AddComponent<RectTransform>();
}

}  // namespace engine
