/*
 * Puts pooled labels and obstacles on a tile and answers a landing with effects, a dip and a
 * sound. The Create methods fill the three label pointers, Content turns them into one description
 * of what the tile does, and the landing sound and the short text are chosen from such a
 * description. Recycle detaches the labels and clears the pointers so that the tile can be used
 * again. The empty flag overrides the labels: it has to be set before CreatePoint, and while it is
 * set Content reports nothing.
 */
#include "game/level/run/GroundController.h"
#include "game/core/MustExist.h"

#include <algorithm>
#include <optional>

#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "game/core/ServicesManager.h"
#include "game/level/run/BoosterController.h"
#include "game/level/run/EffectManager.h"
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

// The obstacle is not remembered, so Recycle does not touch it. It gets a copy of the tile's
// position and therefore does not sink with the dip.
void GroundController::CreateObstacle(const ObstacleConfiguration& obstacleConfig) {
    ObstacleController* obstacle =
        PoolManager::Instance()->Obstacles().Take(obstacleConfig.ObstacleType());
    if (!obstacle) {
        return;
    }
    obstacle->GetTransform().SetPosition(GetTransform().Position());
    obstacle->Object().SetActive(true);
    obstacle->OnSetup();
}

// The pointer is overwritten even when the pool gives nothing, so it never keeps an earlier label.
// Unlike CreatePoint, this does not look at the empty flag.
void GroundController::CreateBooster(const BoosterConfiguration& boosterConfig) {
    boosterController = PoolManager::Instance()->Boosters().Take();
    if (!boosterController) {
        return;
    }
    AttachLabel(*boosterController);
    boosterController->OnSetup(boosterConfig.BoosterType());
}

void GroundController::CreateTrap(const TrapConfiguration& trapConfig) {
    trapController = PoolManager::Instance()->Traps().Take();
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
    pointController = PoolManager::Instance()->Points().Take();
    if (!pointController) {
        return;
    }
    AttachLabel(*pointController);
    pointController->OnSetup(pointAmount);
}

// Being a child makes the label ride along when the tile dips. The rotation is reset because a
// pooled label may come with the one from its last use.
void GroundController::AttachLabel(engine::Component& label) {
    engine::Transform& t = label.GetTransform();
    t.SetPosition(GetTransform().Position());
    t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.SetParent(&GetTransform(), true);
    label.Object().SetActive(true);
}

namespace {

// The sound of what a tile does to the points, if it does anything.
std::optional<PointChange> PointChangeOf(const TileContent& content) {
    switch (content.kind) {
        case TileContent::Kind::Points:
            return PointChange::Gain;
        case TileContent::Kind::Booster:
            // A multiplier without a factor changes no points, so it falls through to the empty
            // result and stays silent.
            if (BoosterFactor(content.booster)) {
                return PointChange::Multiply;
            }
            break;
        case TileContent::Kind::Trap:
            if (TrapDivisor(content.trap)) {
                return PointChange::Divide;
            }
            // Reversing has no divisor, so it needs its own test after the one for division.
            if (content.trap == TrapType::REVERSE_POINT) {
                return PointChange::Reverse;
            }
            break;
        case TileContent::Kind::Nothing:
            break;
    }
    return std::nullopt;
}

}  // namespace

void GroundController::OnPlayerJumped() {
    if (EffectManager* effects = EffectManager::Instance()) {
        effects->CreateSquarefadeEffect(GetTransform().Position(), &GetTransform());
        // A gain bursts from its tile, more sparks for more points.
        if (!isEmptyGround && pointController && !boosterController && !trapController) {
            // The condition matches the tiles for which Content reports points, so a multiplier or
            // trap throws no sparks even if a point label is there too.
            effects->CreatePointBurstEffect(GetTransform().Position(),
                                            pointController->PointAmount());
        }
    }
    StartRoutine(CRDip());
    if (const std::optional<PointChange> change = PointChangeOf(Content())) {
        if (SoundManager* sound = ServicesManager::Get<SoundManager>()) {
            sound->PlayPointChange(*change);
        }
    }
}

// If several labels were placed, the multiplier wins over the trap and the trap over the points.
// The landing sound depends on this order through PointChangeOf.
TileContent GroundController::Content() const {
    TileContent content;
    if (isEmptyGround) {
        return content;
    }
    if (boosterController) {
        content.kind = TileContent::Kind::Booster;
        content.booster = boosterController->BoosterType();
    } else if (trapController) {
        content.kind = TileContent::Kind::Trap;
        content.trap = trapController->TrapType();
    } else if (pointController) {
        content.kind = TileContent::Kind::Points;
        content.pointAmount = pointController->PointAmount();
    }
    return content;
}

// The number is used directly as the index, so each table must start at 0 and have no gaps: a
// factor of 3 picks "×3". The clamp keeps the index inside the table, and its upper bound must
// change together with the table's length.
const char* GroundController::ChangeText(const TileContent& content) const {
    if (content.kind == TileContent::Kind::Booster) {
        if (const auto factor = BoosterFactor(content.booster)) {
            static constexpr const char* kTimes[] = {"×0", "×1", "×2", "×3", "×4", "×5", "×6"};
            return kTimes[std::clamp(*factor, 0, 6)];
        }
    } else if (content.kind == TileContent::Kind::Trap) {
        if (const auto divisor = TrapDivisor(content.trap)) {
            static constexpr const char* kDivide[] = {"÷0", "÷1", "÷2", "÷3", "÷4", "÷5"};
            return kDivide[std::clamp(*divisor, 0, 5)];
        }
        if (content.trap == TrapType::REVERSE_POINT) {
            // Uses the text set on the trap's own label, with a fixed word when there is none.
            // `content` must describe the trap this tile still carries, so ask before Recycle
            // clears the pointer.
            return trapController->trapTypeText ? trapController->trapTypeText->GetText().c_str()
                                                : "Reverse";
        }
    }
    return nullptr;
}

void GroundController::SetMaterial(const engine::MaterialRef& material) {
    if (MustExist(meshRenderer, "meshRenderer")) {
        meshRenderer->SetSharedMaterial(material);
    }
}

// Moves the height in a straight line down and back up. At 0.04 s a frame, a tile at 0 goes to
// about -0.13, -0.27, -0.4 and then -0.5: the fourth step is at 0.16 s, and the min cuts it to the
// end of the leg, so the tile neither sinks too far nor ends above its start.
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
            // Read again every frame so that only the height is driven here and a sideways move
            // made meanwhile is kept.
            const glm::vec3 p = t.Position();
            t.SetPosition({p.x, from + (to - from) * std::min(elapsed / kDipHalfTime, 1.0f), p.z});
            co_await engine::NextFrame{};
        }
    }
}

// The labels are detached before the tile is switched off, so they do not go with it, and they are
// not switched off here. The empty and last flags keep their values, so whoever takes the tile
// again must set both.
void GroundController::Recycle() {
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
