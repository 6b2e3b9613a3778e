/*
 * Each setup call adds the lift again and starts one more mesh routine.
 */
#include "game/controllers/obstacles/IceObstacleController.h"

#include "engine/scene/Transform.h"

namespace Orvanta {

void IceObstacleController::OnSetup() {
    GetTransform().Translate({0.0f, 0.01f, 0.0f});
    StartRoutine(CRAnimateMeshes(meshFilter, iceMeshes));
}

}  // namespace Orvanta
