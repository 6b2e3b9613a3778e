#include "game/core/ServicesManager.h"

#include "game/core/SingleInstance.h"

namespace Orvanta {

void ServicesManager::Awake() {
    // A copy goes at once, not at the end of the frame, so its services never start and
    // nothing can reach them in between.
    KeepFirstInstance(instance, *this);
}

}  // namespace Orvanta
