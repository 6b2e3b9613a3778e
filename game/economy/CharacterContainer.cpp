#include "game/economy/CharacterContainer.h"

#include <string>

#include "engine/platform/Log.h"
#include "game/economy/CharacterInforController.h"
#include "game/save/PlayerDataHandler.h"

namespace Orvanta {

namespace {
// The locked saved index already warned about: each scene has its own roster, and the one
// warning is for the process.
int32_t reportedLocked = -1;
}  // namespace

int32_t CharacterContainer::SelectedCharacterIndex() const {
    return PlayerDataHandler::GetSelectedCharacterIndex();
}

CharacterInforController* CharacterContainer::SelectedCharacterInfor() const {
    if (characterInforControllers.empty()) {
        return nullptr;
    }
    const int32_t index = SelectedCharacterIndex();
    const auto count = static_cast<int32_t>(characterInforControllers.size());
    if (index < 0 || index >= count) {
        // A record from a build with a longer roster, or an edited one: play the first figure
        // rather than none.
        engine::Log::Warning("CharacterContainer: the saved character index " +
                             std::to_string(index) + " is outside the roster of " +
                             std::to_string(count) + "; playing '" +
                             characterInforControllers.front()->CharacterName() + "'");
        return characterInforControllers.front();
    }
    CharacterInforController* selected = characterInforControllers[static_cast<std::size_t>(index)];
    if (selected->IsUnlocked()) {
        return selected;
    }
    // Only an edited record selects a figure that was never bought: it is not played for
    // free. The last free figure is the one a first start selects.
    CharacterInforController* free = characterInforControllers.front();
    for (CharacterInforController* entry : characterInforControllers) {
        if (entry->CharacterPrice() == 0) {
            free = entry;
        }
    }
    if (reportedLocked != index) {
        reportedLocked = index;
        engine::Log::Warning("CharacterContainer: the saved character '" +
                             selected->CharacterName() + "' is not unlocked; playing '" +
                             free->CharacterName() + "'");
    }
    return free;
}

std::vector<RosterCharacter> CharacterContainer::RosterForRecord() const {
    std::vector<RosterCharacter> roster;
    for (std::size_t i = 0; i < characterInforControllers.size(); ++i) {
        const CharacterInforController& entry = *characterInforControllers[i];
        // The place i is the index SelectedCharacterInfor looks up, so reordering the list changes
        // which figure a saved index means.
        roster.push_back({entry.CharacterName(), entry.CharacterPrice(), static_cast<int32_t>(i)});
    }
    return roster;
}

}  // namespace Orvanta
