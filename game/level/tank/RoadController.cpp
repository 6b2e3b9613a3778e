/*
 * Spreads a fixed set of pieces along z and switches off the surplus. Enabling the component lays
 * the road again from the positions that the tank and finish have at that moment.
 */
#include "game/level/tank/RoadController.h"

#include <cmath>

#include "engine/scene/SceneObject.h"
#include "game/level/tank/TankController.h"

namespace Orvanta {

namespace {
// The tank's lane is centred on the track's axis (its steering keeps it within
// ±TankController::LaneHalfWidth of it).
constexpr float kLaneCentreX = 0.0f;
}  // namespace

void RoadController::OnEnable() {
    Lay();
}

void RoadController::Lay() {
    const glm::vec3 finish =
        GetTransform().Parent() ? GetTransform().Parent()->Position() : GetTransform().Position();
    const TankController* tank = TankController::Instance();
    const float startZ = (tank ? tank->GetTransform().Position().z : finish.z) - behindTank;
    const float endZ = finish.z + pastFinish;
    const float y = finish.y - belowSurface;
    laid_ = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const float z = startZ + static_cast<float>(i) * pieceLength;
        // A piece counts while its origin lies before the end. With the default lengths, a tank at
        // 0 and a finish at 100, pieces start at -6, 4 and so on up to 154, which makes 17.
        const bool used = z < endZ;
        if (used) {
            pieces[i]->SetPosition({kLaneCentreX, y, z});
            ++laid_;
        }
        pieces[i]->Object().SetActive(used);
    }
}

}  // namespace Orvanta
