#pragma once
// The character roster: the designer's list of figures, in the order whose index is the
// character index saved in the player record.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "game/save/PlayerDataHandler.h"

namespace Orvanta {

class CharacterInforController;

class CharacterContainer : public engine::Component {
public:
    /// Designer-set: the roster, in order.
    std::vector<CharacterInforController*> characterInforControllers;

    const std::vector<CharacterInforController*>& CharacterInforControllers() const {
        return characterInforControllers;
    }
    /// The saved selected character index (it may lie outside the roster).
    int32_t SelectedCharacterIndex() const;
    /// The entry at the saved index, or the first one, with a warning, when the saved index
    /// lies outside the roster; the last free one, with one warning, when the saved figure is
    /// not unlocked; nullptr only for an empty roster.
    CharacterInforController* SelectedCharacterInfor() const;
    /// The roster as the first saved record needs it: name, price and place of every entry.
    std::vector<RosterCharacter> RosterForRecord() const;
};

}  // namespace Orvanta
