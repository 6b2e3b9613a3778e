/*
 * Tints one roster figure, names it and carries out its purchase. Whether it is unlocked is not
 * kept here: it is looked up in the player record by characterName, so that name is the key that
 * ties an entry to its saved purchase. Awake sets the tint from the record, and Unlock changes
 * both record and tint. Start picks the display name by sequence number, so the number must be set
 * before Start runs.
 */
#include "game/economy/CharacterInforController.h"
#include "game/core/MustExist.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CoinManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/sound/SoundManager.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {
constexpr float kUnlockChargeDelay = 0.15f;  // seconds before the price is counted off
}  // namespace

engine::MaterialRef CharacterInforController::Material() const {
    return meshRenderer ? meshRenderer->SharedMaterial() : nullptr;
}

engine::MeshRef CharacterInforController::Mesh() const {
    return meshFilter ? meshFilter->GetMesh() : nullptr;
}

bool CharacterInforController::IsUnlocked() const {
    return PlayerDataHandler::IsUnlockedCharacter(characterName);
}

void CharacterInforController::Awake() {
    if (MustExist(meshRenderer, "meshRenderer")) {
        meshRenderer->GetMaterial()->color = IsUnlocked() ? unlockedColor : lockedColor;
    }
}

void CharacterInforController::Start() {
    if (const auto* label = Object().GetComponentInChildren<engine::Text>(true)) {
        // The name in the player's language; the designer's label where the language has none.
        const int32_t line = TextLine::FirstFigureName + SequenceNumber();
        // Figure numbers run from 0 to FigureNameCount - 1; a number outside would select a line
        // that is not a figure's name, so such an entry keeps its label's text.
        const bool named = SequenceNumber() >= 0 && SequenceNumber() < TextLine::FigureNameCount;
        characterNameTextToPlataform =
            named ? LocalizationManager::Format(line, "", label->GetText()) : label->GetText();
        return;
    }
    engine::Log::Warning("CharacterInforController: '" + Object().Name() +
                         "' has no text label; its display name stays '" +
                         characterNameTextToPlataform + "'");
}

void CharacterInforController::Unlock() {
    if (CoinManager* coins = ServicesManager::Get<CoinManager>()) {
        // The figure and its price in one write: a kill between two would give it for free.
        coins->RemoveTotalCoins(characterPrice, kUnlockChargeDelay, [this](PlayerData& record) {
            auto& list = record.ListUnlockedCharacter;
            // The name is listed at most once, so unlocking a figure already owned leaves the list
            // as it is, though its price is still passed to RemoveTotalCoins.
            if (std::find(list.begin(), list.end(), characterName) == list.end()) {
                list.push_back(characterName);
            }
        });
    } else {
        // Without a coin service the figure is recorded as unlocked and no price is taken.
        PlayerDataHandler::UpdateUnlockedCharacter(characterName);
    }
    if (SoundManager* sound = ServicesManager::Get<SoundManager>()) {
        sound->PlaySound(sound->Unlock());
    }
    if (MustExist(meshRenderer, "meshRenderer")) {
        meshRenderer->GetMaterial()->color = unlockedColor;
    }
}

void CharacterInforController::MoveByVector(const glm::vec3& dir) {
    GetTransform().Translate(dir);
}

}  // namespace Orvanta
