#pragma once
// The character scene's controller: shows the character view over the selected figure, which
// turns slowly on its stand. The carousel of the whole roster grows from here.

#include "engine/scene/Component.h"

namespace engine {
class MeshRenderer;
}

namespace Orvanta {

class CharacterManager : public engine::Component {
public:
    /// Degrees per second the figure turns about the up axis.
    static constexpr float kTurnSpeed = 45.0f;

    // Designer-set.
    engine::MeshRenderer* figureRenderer = nullptr;  // dressed as the selected figure

    void Start() override;
    void Update() override;
};

}  // namespace Orvanta
