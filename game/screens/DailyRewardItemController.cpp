#include "game/screens/DailyRewardItemController.h"

#include <cctype>
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/save/PlayerDataHandler.h"

namespace Orvanta {

void DailyRewardItemController::OnSetup(DayType dayType, int32_t rewardedCoins) {
    // "DAY_4" shows "4": the part after the underscore, in upper case.
    const std::string name = EnumName(dayType);
    std::string day = name.substr(name.find('_') + 1);
    for (char& c : day) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    rewardDayTxt->SetText(day);
    rewardedCoinTxt->SetNumber(rewardedCoins);
}

void DailyRewardItemController::HandleClaimedPanel() {
    // The day number is read back from the label, so every day type's name ends in its digit.
    const std::string& text = rewardDayTxt->GetText();
    const int day = text.empty() ? 0 : text.back() - '0';
    claimedPanel->SetActive(day - 1 < PlayerDataHandler::GetCurrentRewardIndex());
}

}  // namespace Orvanta
