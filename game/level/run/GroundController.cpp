#include "game/level/run/GroundController.h"

#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "game/core/ServicesManager.h"
#include "game/core/Utilities.h"
#include "game/level/run/BoosterController.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PointController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/run/TrapController.h"
#include "game/level/run/obstacles/ObstacleController.h"
#include "game/sound/SoundManager.h"

namespace Orvanta {

namespace {
constexpr float kDipDepth = 0.5f;      // world units the tile sinks under a landing
constexpr float kDipHalfTime = 0.15f;  // seconds down, then the same up
}  // namespace

void GroundController::CreateObstacle(const ObstacleConfiguration& obstacleConfig) {
    ObstacleController* obstacle =
        PoolManager::Instance()->GetObstacleController(obstacleConfig.ObstacleType());
    if (!obstacle) {
        return;
    }
    obstacle->GetTransform().SetPosition(GetTransform().Position());
    obstacle->Object().SetActive(true);
    obstacle->OnSetup();
}

void GroundController::CreateBooster(const BoosterConfiguration& boosterConfig) {
    boosterController = PoolManager::Instance()->GetBoosterController();
    if (!boosterController) {
        return;
    }
    AttachLabel(*boosterController);
    boosterController->OnSetup(boosterConfig.BoosterType());
}

void GroundController::CreateTrap(const TrapConfiguration& trapConfig) {
    trapController = PoolManager::Instance()->GetTrapController();
    if (!trapController) {
        return;
    }
    AttachLabel(*trapController);
    trapController->OnSetup(trapConfig.TrapType());
}

void GroundController::CreatePoint(int32_t pointAmount) {
    if (isEmptyGround) {
        return;
    }
    pointController = PoolManager::Instance()->GetPointController();
    if (!pointController) {
        return;
    }
    AttachLabel(*pointController);
    pointController->OnSetup(pointAmount);
}

void GroundController::AttachLabel(engine::Component& label) {
    engine::Transform& t = label.GetTransform();
    t.SetPosition(GetTransform().Position());
    t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.SetParent(&GetTransform(), true);
    label.Object().SetActive(true);
}

void GroundController::OnPlayerJumped() {
    if (EffectManager* effects = EffectManager::Instance()) {
        effects->CreateSquarefadeEffect(GetTransform().Position(), &GetTransform());
    }
    StartRoutine(CRDip());
    if (!isEmptyGround) {
        ApplyLabelToPoints();
    }
}

namespace {

void PlayPointChange(PointChange change) {
    ServicesManager* services = ServicesManager::Instance();
    if (SoundManager* sound = services ? services->SoundManager() : nullptr) {
        sound->PlayPointChange(change);
    }
}

}  // namespace

void GroundController::ApplyLabelToPoints() const {
    PlayerController* player = PlayerController::Instance();
    if (!player) {
        return;
    }
    // What the multipliers and traps do shows where it happens: the figure, and the points.
    const auto changed = [player](const char* label, int32_t before) {
        PointsChanged.Raise(
            PointsChange{label, before, player->CurrentPoint(), player->GetTransform().Position()});
    };
    const int32_t before = player->CurrentPoint();
    if (boosterController) {
        if (const auto factor = BoosterFactor(boosterController->BoosterType())) {
            player->SetCurrentPoint(Utilities::MultiplyPoint(*factor));
            PlayPointChange(PointChange::Multiply);
            static constexpr const char* kTimes[] = {"×0", "×1", "×2", "×3", "×4", "×5", "×6"};
            changed(kTimes[std::clamp(*factor, 0, 6)], before);
        }
    } else if (trapController) {
        const TrapType trap = trapController->TrapType();
        if (const auto divisor = TrapDivisor(trap)) {
            player->SetCurrentPoint(Utilities::DevidePoint(*divisor));
            PlayPointChange(PointChange::Divide);
            static constexpr const char* kDivide[] = {"÷0", "÷1", "÷2", "÷3", "÷4", "÷5"};
            changed(kDivide[std::clamp(*divisor, 0, 5)], before);
        } else if (trap == TrapType::REVERSE_POINT) {
            player->SetCurrentPoint(Utilities::ReversePoint());
            PlayPointChange(PointChange::Reverse);
            changed(trapController->trapTypeText ? trapController->trapTypeText->GetText().c_str()
                                                 : "Reverse",
                    before);
        }
    } else if (pointController) {
        player->SetCurrentPoint(
            Utilities::SaturatingAdd(player->CurrentPoint(), pointController->PointAmount()));
        PlayPointChange(PointChange::Gain);
    }
}

void GroundController::SetMaterial(const engine::MaterialRef& material) {
    if (meshRenderer) {
        meshRenderer->SetSharedMaterial(material);
    }
}

engine::Routine GroundController::CRDip() {
    engine::Transform& t = GetTransform();
    const float startY = t.Position().y;
    const float endY = startY - kDipDepth;
    const float legs[2][2] = {{startY, endY}, {endY, startY}};
    for (const auto& leg : legs) {
        const float from = leg[0];
        const float to = leg[1];
        float elapsed = 0.0f;
        while (elapsed < kDipHalfTime) {
            elapsed += engine::Time::DeltaTime();
            const glm::vec3 p = t.Position();
            t.SetPosition({p.x, from + (to - from) * std::min(elapsed / kDipHalfTime, 1.0f), p.z});
            co_await engine::NextFrame{};
        }
    }
}

void GroundController::Update() {
    if (!PlayerController::IsLeftBehind(GetTransform().Position().z)) {
        return;
    }
    // The labels stay where they are and go back to their own pools by their own rule, so a
    // tile taken from the pool again never carries a label from its previous use.
    engine::Component* labels[] = {pointController, boosterController, trapController};
    for (engine::Component* label : labels) {
        if (label) {
            label->GetTransform().SetParent(nullptr, true);
        }
    }
    pointController = nullptr;
    boosterController = nullptr;
    trapController = nullptr;
    Object().SetActive(false);
}

}  // namespace Orvanta
