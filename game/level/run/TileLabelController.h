#pragma once
// Base of the labels that lie on a ground tile (points, multiplier, trap): a label is lifted
// just above its tile when placed; the in-game controller sends it back to its pool once the
// living character has left it behind.

#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class TextLabel3D;
}

namespace Orvanta {

class TileLabelController : public engine::Component {
protected:
    /// Lifts the label just above its tile and shows `text` on `label`, when there is one.
    void PlaceLabel(engine::TextLabel3D* label, std::string_view text);
};

}  // namespace Orvanta
