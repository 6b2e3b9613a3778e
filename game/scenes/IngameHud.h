#pragma once
// The template of the in-game HUD screen that the view manager makes its view from.

#include "engine/scene/Template.h"

namespace Orvanta {

/// The HUD: level label, points, pause and resume, tutorial panel and magnet bar.
engine::TemplateRef IngameHudTemplate();

}  // namespace Orvanta
