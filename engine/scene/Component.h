#pragma once
// Base of everything attached to a scene object. Override only the hooks you need; they are
// called in component creation order. Awake and OnEnable run when the object first becomes
// active in the hierarchy, Start once before the first Update, OnDisable when it becomes
// inactive, OnDestroy when it is destroyed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/scene/Routine.h"

namespace engine {

class SceneObject;
class Transform;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *object_; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled_; }
    /// Enabling or disabling calls OnEnable/OnDisable when the object is active.
    void SetEnabled(bool enabled);
    /// Enabled and on an object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    /// Starts `routine` owned by this component; it runs at once up to its first wait.
    /// Refused (error logged, returns 0) when the object is inactive.
    RoutineId StartRoutine(Routine routine);
    /// Ends one routine started by this component (no-op when it already finished).
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    /// Calls `fn` after `seconds` of game time (at least one frame later).
    void Invoke(std::function<void()> fn, float seconds);
    void CancelInvoke();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class Scene;

    // The per-frame hooks a class overrides, so that the frame loops pass over the components
    // that would do nothing there (most of a level's pieces are switched off at any time).
    enum Hook : uint8_t {
        kFixedUpdateHook = 1,
        kUpdateHook = 2,
        kLateUpdateHook = 4,
        kAllHooks = kFixedUpdateHook | kUpdateHook | kLateUpdateHook,
    };
    template <typename T>
    static constexpr uint8_t HooksOf() {
        uint8_t hooks = 0;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) {
            hooks |= kFixedUpdateHook;
        }
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) {
            hooks |= kUpdateHook;
        }
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) {
            hooks |= kLateUpdateHook;
        }
        return hooks;
    }
    /// Records that OnEnable has run (or OnDisable has), for the frame loops.
    void MarkEnabledCalled(bool called);

    SceneObject* object_ = nullptr;
    std::size_t index_ = 0;      // in the scene's component list
    uint64_t order_ = 0;         // creation order, which the frame loops keep
    uint8_t hooks_ = kAllHooks;  // all of them unless added through AddComponent
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
};

}  // namespace engine
