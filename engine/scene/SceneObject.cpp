/*
 * Implements the object's side of a tree whose lifecycle the Scene drives. Changes to the active
 * flag, parent or components are recorded here first and then handed to the Scene, which works out
 * activity. Placement changes instead go straight down the tree to the registered listeners.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(this) {
}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    // Set before the call, because ActivityChanged works from the objects' own flags.
    activeSelf_ = active;
    scene_->ActivityChanged(*this);
}

bool SceneObject::ActiveInHierarchy() const {
    return activeInHierarchy_;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("layer " + std::to_string(layer) + " of object '" + name_ +
                   "' is outside 0-31; kept " + std::to_string(layer_));
        return;
    }
    layer_ = layer;
}

void SceneObject::SetLayerRecursively(int layer) {
    // Each object checks the range itself, so layer 32 on an object with two childless children
    // logs three errors and changes nothing.
    SetLayer(layer);
    for (Transform* child : transform_.Children()) {
        child->Object().SetLayerRecursively(layer);
    }
}

SceneObject& SceneObject::CreateChild(std::string name) {
    return scene_->CreateObject(std::move(name), &transform_);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The owner must be set before ComponentAdded below, since Awake and OnEnable may run there.
    c.object_ = this;
    components_.push_back(std::move(component));
    if (dynamic_cast<TransformListener*>(&c)) {
        // Its slot is made now, while the object is built, so that enabling it later (a pooled
        // piece is often first enabled in the middle of a level) allocates nothing.
        const auto followers =
            std::count_if(components_.begin(), components_.end(), [](const auto& k) {
                return dynamic_cast<const TransformListener*>(k.get()) != nullptr;
            });
        // The count includes the new component, already pushed above: a third listener component
        // reserves three slots.
        listeners_.reserve(static_cast<std::size_t>(followers));
    }
    scene_->ComponentAdded(c);
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
    for (Transform* child : transform_.Children()) {
        SceneObject& o = child->Object();
        if (o.name_ == name && !o.destroyed_) {
            return &o;
        }
        // A child's whole subtree is searched before its next sibling, and a destroyed child is
        // passed over while its descendants are still looked at.
        if (SceneObject* found = o.FindChild(name)) {
            return found;
        }
    }
    return nullptr;
}

void SceneObject::OnTransformChanged() {
    NotifyTransformChangedRecursive();
}

void SceneObject::NotifyTransformChangedRecursive() {
    // A listener must not add or remove listeners on this object from its callback, as that would
    // invalidate this loop's iterators.
    for (TransformListener* l : listeners_) {
        l->OnTransformChanged();
    }
    for (Transform* child : transform_.Children()) {
        child->Object().NotifyTransformChangedRecursive();
    }
}

void SceneObject::OnParentChanged() {
    NotifyTransformChangedRecursive();
    scene_->ActivityChanged(*this);
}

void SceneObject::RemoveTransformListener(TransformListener* l) {
    // Removes every entry equal to l and keeps the others in order; an unknown pointer changes
    // nothing.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

}  // namespace engine
