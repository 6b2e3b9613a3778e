#pragma once
// The templates of the screens around the levels: the home view, the loading view and the
// character view, laid out on the 1080 x 1920 reference screen.

#include "engine/scene/Template.h"

namespace Orvanta {

engine::TemplateRef HomeViewTemplate();
engine::TemplateRef LoadingViewTemplate();
engine::TemplateRef CharacterViewTemplate();

}  // namespace Orvanta
