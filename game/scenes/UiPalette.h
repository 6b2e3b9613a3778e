#pragma once
// The colours every screen's builder shares, so a screen made later matches the others.

#include <glm/vec4.hpp>

namespace Orvanta::ui {

/// Dark text and glyphs on light panels.
inline constexpr glm::vec4 kInk{0.10f, 0.12f, 0.25f, 1.0f};
/// The outline of the big white texts: the ink, a little see-through.
inline constexpr glm::vec4 kInkOutline{kInk.x, kInk.y, kInk.z, 0.9f};

}  // namespace Orvanta::ui
