#pragma once
// The landing square: a flat square that lies on the tile the character just bounced on,
// spreads to 3.5 times its size while it fades out, and then frees itself for the next landing.
// It rides on the tile while it plays, so it dips with it.

#include "engine/scene/Component.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace Orvanta {

class SquareFadeController : public engine::Component {
public:
    /// Seconds of the spread and fade, and of the wait after it before the square is free.
    static constexpr float kFadingTime = 0.25f;
    static constexpr double kRestTime = 0.25;

    // Designer-set: a part of this object's own hierarchy, made by its template and freed with
    // it; this component only points at it.
    engine::SpriteRenderer* spriteRenderr = nullptr;  // draws the square; its colour fades

    /// Attaches the square to `parent` where it stands now, lifts it just above the tile at
    /// size 1 and plays the spread and fade from the start (a running one is cut short).
    void ScaleAndFadeOut(engine::Transform* parent);

private:
    engine::Routine CRScaleAndFadeOut();

    engine::RoutineId fading = 0;
};

}  // namespace Orvanta
