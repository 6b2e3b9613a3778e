#pragma once
// Keeps a screen-space bar over a point of the world: every frame it moves its bar element to
// where the main camera sees its own object and sizes it to a given world width there, so a
// wall's health bar floats above the wall and shrinks with distance. Behind the camera the bar
// is not drawn.

#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
}

namespace Orvanta {

class HealthBarController : public engine::Component {
public:
    // Designer-set pointers: parts of this object's own hierarchy, made by its template
    // (game/scenes) and freed with the object; this component only points at them.
    engine::RectTransform* bar = nullptr;  // a direct child element of this object's canvas
    float worldWidth = 5.0f;               // the bar's width as seen at its point, world units

    void LateUpdate() override;
};

}  // namespace Orvanta
