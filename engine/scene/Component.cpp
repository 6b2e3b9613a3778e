/*
 * Carries a component's own on/off switch and passes its timed work to the scene, which keeps
 * routines and delayed calls by owner. object_ must be set before any of these calls.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Transform& Component::GetTransform() const {
    return object_->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Just the flag is stored here; the scene reads enabled_ when the object becomes active or its
    // build ends.
    if (destroyed_ || !object_->ActiveInHierarchy() || object_->GetScene().Building()) {
        return;
    }
    if (enabled && !enabledCalled_) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        // Marked before the hook, so an OnEnable that disables its own component still gets its
        // OnDisable.
        MarkEnabledCalled(true);
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        MarkEnabledCalled(false);
        OnDisable();
    }
}

void Component::MarkEnabledCalled(bool called) {
    enabledCalled_ = called;
    object_->GetScene().RefreshCalls(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_->ActiveInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
    return object_->GetScene().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    object_->GetScene().StopRoutine(*this, id);
}

void Component::StopAllRoutines() {
    object_->GetScene().StopRoutines(*this);
}

void Component::Invoke(std::function<void()> fn, float seconds) {
    object_->GetScene().Invoke(*this, std::move(fn), seconds);
}

void Component::CancelInvoke() {
    object_->GetScene().CancelInvokes(*this);
}

}  // namespace engine
