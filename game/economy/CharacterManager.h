#pragma once
// The character scene's carousel: copies of every roster figure stand in a row along the depth
// axis, the one at the centre larger, and the row follows the finger. On release it snaps the
// figure nearest the centre into place; that figure is the current one, whose name the label
// shows. Screens learn of the current figure through the events below.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace engine {
class TextLabel3D;
}

namespace Orvanta {

class CharacterInforController;

class CharacterManager : public engine::Component {
public:
    // Designer-set pointers: other objects of the same scene, made by the scene's builder
    // (game/scenes) and freed with the scene; this component only points at them.
    float characterSpace = 20.0f;       // depth between neighbouring figures
    float characterScale = 1.25f;       // scale of the figure at the centre (the others 1)
    float snapingCharacterTime = 0.3f;  // seconds of the snap to the nearest figure
    // The finger's travel is counted in pixels of a 720-pixel-wide play area (see Update).
    float swipeThresholdX = 5.0f;               // pixels the finger must pass before the row moves
    float scrollSpeedFactor = 0.25f;            // from finger speed to row speed
    engine::TextLabel3D* textAnimal = nullptr;  // the current figure's display name
    // How each copy's figure stands in the row: its size and its turn about the up axis
    // (degrees), so that it faces the camera looking along the row.
    float figureScale = 1.0f;
    float figureTurn = 0.0f;

    /// Raised first thing at start, before the copies are made (the scene shows its screen).
    engine::Event<> started;
    /// Raised at start and whenever the figure at the centre changes.
    engine::Event<CharacterInforController&> currentCharacterChanged;

    const std::vector<CharacterInforController*>& ListCharacterInforController() const {
        return listCharacterInforController;
    }
    CharacterInforController* CurrentCharacterController() const {
        return currentCharacterController;
    }
    bool IsSnaping() const { return isSnaping; }

    /// The scale of a copy at depth `z` by its distance from the centre.
    float CentreScale(float z) const;

    /// Lays the copies out around the saved selection.
    void Start() override;
    /// Follows the finger, its travel measured in pixels of a 720-wide play area so a swipe
    /// moves the row as far on every screen; snaps on release, and shows the current name.
    void Update() override;

private:
    /// Moves the row by `dz` along the depth axis, held so the first and last figures can
    /// reach the centre and no further; every copy is rescaled.
    void MoveRow(float dz);
    void SnapToNearest();
    engine::Routine CRSnapAndRotate(float snapDistance);

    std::vector<CharacterInforController*> listCharacterInforController;
    CharacterInforController* currentCharacterController = nullptr;
    glm::vec2 firstTouchPos{0.0f};  // in pixels of a 720-wide play area
    double firstTouchTime = 0.0;
    int32_t currentCharacterIndex = 0;
    bool isSnaping = false;
    bool isClickedOnButton = false;
};

}  // namespace Orvanta
