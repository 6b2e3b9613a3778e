#pragma once
// An object of the scene: a name, an own active flag, a layer, a Transform and the components
// it owns. Objects are created through Scene (or as children) and live until destroyed or until
// a scene load discards them (unless kept with DontDestroyOnLoad).

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class SceneObject {
public:
    SceneObject(Scene* scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// Sets the own active flag; lifecycle calls follow when the hierarchy activity changes.
    void SetActive(bool active);
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;

    /// Layer 0-31, used by physics masks and camera culling.
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    /// Sets the layer of this object and every descendant.
    void SetLayerRecursively(int layer);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene& GetScene() const { return *scene_; }

    /// Creates a child object (local placement at the origin).
    SceneObject& CreateChild(std::string name);

    /// Adds a component; on an active object outside a build, Awake and OnEnable run now.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        owned->hooks_ = Component::HooksOf<T>();
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }

    /// First component of type T on this object, or nullptr.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
                return t;
            }
        }
        return nullptr;
    }

    /// First T on this object or a descendant (depth first).
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || ActiveInHierarchy()) {
            if (T* t = GetComponent<T>()) {
                return t;
            }
        }
        for (Transform* child : transform_.Children()) {
            if (T* t = child->Object().GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }

    /// Every T on this object and its descendants, depth first.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// The template this object was made from, or nullptr.
    const TemplateRef& SourceTemplate() const { return template_; }

    /// Child by name, searched depth first (nullptr if absent).
    SceneObject* FindChild(const std::string& name) const;

    bool IsDestroyed() const { return destroyed_; }
    bool IsPersistent() const { return persistent_; }

    /// Called by Transform; tells components that cache world placement (physics bodies).
    void OnTransformChanged();
    void OnParentChanged();

    /// Listener for placement changes, used by physics bodies to follow their object.
    class TransformListener {
    public:
        virtual ~TransformListener() = default;
        virtual void OnTransformChanged() = 0;
    };
    void AddTransformListener(TransformListener* l) { listeners_.push_back(l); }
    void RemoveTransformListener(TransformListener* l);

private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (includeInactive || ActiveInHierarchy()) {
            for (const auto& c : components_) {
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
                    out.push_back(t);
                }
            }
        }
        for (Transform* child : transform_.Children()) {
            child->Object().CollectInChildren(out, includeInactive);
        }
    }
    void NotifyTransformChangedRecursive();

    Scene* scene_;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<TransformListener*> listeners_;
    TemplateRef template_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // cached; kept current by Scene
    bool destroyed_ = false;
    bool persistent_ = false;
    bool inBuild_ = false;  // made inside a build scope that has not ended yet
};

}  // namespace engine
