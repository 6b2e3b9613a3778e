#pragma once
// The template of the daily reward screen and of its day item, laid out on the 1080 x 1920
// reference screen: the days in a grid of three, the due reward under them, the claim button or
// the count-down in the same place, the free-coins button, the coin total and the close button.

#include "engine/scene/Template.h"

namespace Orvanta {

engine::TemplateRef DailyRewardItemTemplate();
engine::TemplateRef DailyRewardViewTemplate();

}  // namespace Orvanta
