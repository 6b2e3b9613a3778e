#pragma once
// The home scene's controller: makes the saved record on the very first start, shows the home
// view, and keeps the player's figure jumping and flipping above a platform that dips at every
// landing, with the landing square spreading on it.

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace Orvanta {

class SquareFadeController;

class HomeManager : public engine::Component {
public:
    /// Points on one jump's path (start, then 60 more), one per frame.
    static constexpr int kJumpSteps = 60;
    /// Height of the path's control point above the start; the top lies at half of it.
    static constexpr float kJumpControlHeight = 15.0f;
    /// How far the platform dips at a landing, and the seconds of each half of the dip.
    static constexpr float kBounceDepth = 0.5f;
    static constexpr float kBounceHalfTime = 0.15f;

    // Designer-set pointers: other objects of the same scene, made by the scene's builder
    // (game/scenes) and freed with the scene; this component only points at them.
    engine::Transform* platformTrans = nullptr;    // what the figure lands on
    engine::MeshRenderer* meshFilter = nullptr;    // takes the figure's shape
    engine::MeshRenderer* meshRenderer = nullptr;  // takes its look; its node is moved and turned
    SquareFadeController* squareEffectController = nullptr;

    void Start() override;

private:
    static glm::vec3 CalculateQuadraticBezierPoint(float t, glm::vec3 from, glm::vec3 middle,
                                                   glm::vec3 to);
    engine::Routine CRJump();
    engine::Routine CRBouncePlatform();
    /// Puts the square back on the platform's top, switches it on and plays it.
    void PlaySquare();

    glm::vec3 squareHome{0.0f};  // where the square lies on the platform at rest
};

}  // namespace Orvanta
