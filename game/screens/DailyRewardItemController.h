#pragma once
// One day of the daily reward screen: its number, its coins, and the mark over a claimed day.

#include <cstdint>

#include "engine/scene/Component.h"
#include "game/core/CustomType.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace Orvanta {

class DailyRewardItemController : public engine::Component {
public:
    // Designer-set pointers: parts of this object's own hierarchy, made by its template
    // (game/scenes) and freed with the object; this component only points at them.
    engine::Text* rewardDayTxt = nullptr;         // the day's number
    engine::Text* rewardedCoinTxt = nullptr;      // the day's coins
    engine::SceneObject* claimedPanel = nullptr;  // shown over a claimed day

    /// Fills the labels: the digit of the day type's name and the coins.
    void OnSetup(DayType dayType, int32_t rewardedCoins);
    /// Shows the claimed mark when the saved reward index has passed this day.
    void HandleClaimedPanel();
};

}  // namespace Orvanta
