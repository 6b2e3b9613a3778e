/*
 * Ties the shared instance pointer to this component's lifetime, from Awake to OnDestroy.
 */
#include "game/level/run/PoolManager.h"

#include "game/core/SingleInstance.h"

namespace Orvanta {

void PoolManager::Awake() {
    TakeOverInstance(instance, *this);
}

void PoolManager::OnDestroy() {
    ReleaseInstance(instance, *this);
}

}  // namespace Orvanta
