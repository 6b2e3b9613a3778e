#pragma once
// A saw: its blade slides from side to side across the tile while it spins, and the character
// that comes down on it explodes. Whether it hits depends on where the blade is at that moment.

#include <glm/vec3.hpp>

#include "game/level/run/RunConfiguration.h"
#include "game/level/run/obstacles/ObstacleController.h"

namespace engine {
class Transform;
}

namespace Orvanta {

class SawObstacleController : public ObstacleController, public SawObstacleConfiguration {
public:
    // Designer-set: a part of this object's own hierarchy, made by its template and freed with
    // it; this component only points at it.
    engine::Transform* sawObjectTrans = nullptr;  // the blade, a child object

    /// Starts the blade: a new pace and first direction, from wherever the blade was left.
    void OnSetup() override;
    void ReserveRoutines(engine::Routine::FrameReserve& frames, std::size_t count) override {
        frames.Add(count, [this] { return CRMoveSaw(); });
        frames.Add(count, [this] { return CRMoveBlade({}, {}, 0.0f, 0.0f); });
    }

private:
    engine::Routine CRMoveSaw();
    /// One leg of `duration` seconds from `from` to `to`, turning `spin` degrees per second.
    engine::Routine CRMoveBlade(glm::vec3 from, glm::vec3 to, float duration, float spin);
};

}  // namespace Orvanta
