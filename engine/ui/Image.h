#pragma once
// A coloured or textured shape filling its element: a rectangle, a rounded rectangle, an ellipse,
// a ring, or one of the built-in vector icons. A fill amount can show only part of it, growing
// horizontally or clockwise from the top (progress bars, countdown rings).

#include <glm/vec4.hpp>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageShape : int { Rectangle, RoundedRectangle, Circle, Ring, Icon };

/// Simple vector icons, drawn in the image colour inside the largest centred square.
enum class IconKind : int {
    Play,
    Pause,
    Gear,
    SpeakerOn,
    SpeakerOff,
    MusicOn,
    MusicOff,
    Share,
    Star,
    Coin,
    Lock,
    Arrow,  // points right; turn the element for other directions
    Close,
    Trophy,
    Gift,
    Warning,
    Check,
    Home,
    Replay,
    Video,
    Person,
};

enum class FillMethod : int {
    None,        // always whole
    Horizontal,  // from the left edge (or the right with fillFromRight)
    Radial360,   // clockwise from the top (counter-clockwise with fillClockwise = false)
};

class Image : public Graphic {
public:
    ImageShape shape = ImageShape::Rectangle;
    IconKind icon = IconKind::Play;
    /// Corner radius of a rounded rectangle, canvas units (limited to half the shorter side).
    float cornerRadius = 24.0f;
    /// Width of a ring's band, canvas units.
    float ringThickness = 16.0f;

    /// Optional texture stretched over the element (v = 0 at the top row), and the part of it
    /// to show as (u0, v0, u1, v1).
    TextureRef texture;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    FillMethod fillMethod = FillMethod::None;
    bool fillFromRight = false;
    bool fillClockwise = true;
    /// Shown part, 0 to 1; values outside are limited to that range (NaN counts as 0).
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    void Populate(UiPainter& painter, const UiNode& node) override;

protected:
    void AddToKey(UiKey& key) const override;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
