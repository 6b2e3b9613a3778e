#pragma once
// Base of everything attached to a scene object. Override only the hooks you need; they are
// called in component creation order. Awake and OnEnable run when the object first becomes
// active in the hierarchy, Start once before the first Update, OnDisable when it becomes
// inactive, OnDestroy when it is destroyed.

#include <functional>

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
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
};

}  // namespace engine
