#include "game/economy/CharacterInforController.h"
#include "game/core/MustExist.h"

#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CoinManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/sound/SoundManager.h"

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
        characterNameTextToPlataform = label->GetText();
        return;
    }
    engine::Log::Warning("CharacterInforController: '" + Object().Name() +
                         "' has no text label; its display name stays '" +
                         characterNameTextToPlataform + "'");
}

void CharacterInforController::Unlock() {
    PlayerDataHandler::UpdateUnlockedCharacter(characterName);
    if (SoundManager* sound = ServicesManager::Get<SoundManager>()) {
        sound->PlaySound(sound->Unlock());
    }
    if (CoinManager* coins = ServicesManager::Get<CoinManager>()) {
        coins->RemoveTotalCoins(characterPrice, kUnlockChargeDelay);
    }
    if (MustExist(meshRenderer, "meshRenderer")) {
        meshRenderer->GetMaterial()->color = unlockedColor;
    }
}

void CharacterInforController::MoveByVector(const glm::vec3& dir) {
    GetTransform().Translate(dir);
}

}  // namespace Orvanta
