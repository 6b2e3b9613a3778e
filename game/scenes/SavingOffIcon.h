#pragma once
// A small mark on the home and end screens while the game cannot save (a full disk, a data
// folder that is read-only or gone): the player knows that progress lasts only until the game
// closes. It follows the preference store every frame, so it goes as soon as saving is back.

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace engine {
class SceneObject;
}

namespace Orvanta {

class SavingOffIcon : public engine::Component {
public:
    /// The mark, shown only while saving is off.
    engine::SceneObject* mark = nullptr;

    void Start() override;
    void Update() override;
};

/// Builds the mark under `parent`, centred at `at` from `anchor`, with its component.
SavingOffIcon& BuildSavingOffIcon(engine::SceneObject& parent, glm::vec2 anchor, glm::vec2 at);

}  // namespace Orvanta
