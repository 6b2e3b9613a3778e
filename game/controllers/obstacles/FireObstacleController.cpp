/*
 * The lift is relative, so a second setup raises the fire again and starts another routine.
 */
#include "game/controllers/obstacles/FireObstacleController.h"

#include "engine/scene/Transform.h"

namespace Orvanta {

void FireObstacleController::OnSetup() {
    GetTransform().Translate({0.0f, 0.01f, 0.0f});
    StartRoutine(CRAnimateMeshes(meshFilter, fireMeshes));
}

}  // namespace Orvanta
