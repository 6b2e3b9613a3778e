#pragma once
// The template of the end-of-level screen that the view manager makes its view from.

#include "engine/scene/Template.h"

namespace Orvanta {

/// The end-of-level screen over the dimmed game: the wallet at the top, the result caption on a
/// turning sunburst with the level number, the collected coins with the claim and double-coins
/// buttons, the big next-level or replay button, and home, characters and share at the bottom.
engine::TemplateRef EndGameViewTemplate();

}  // namespace Orvanta
