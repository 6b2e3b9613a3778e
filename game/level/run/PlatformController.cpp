/*
 * Builds one platform as a row of tiles across the track and blends its colour when asked. OnSetup
 * works out the tile positions, may leave one as a gap, gives random ones to an obstacle, a
 * booster and a trap, then fills the rest with point tiles. The taken flags run parallel to
 * tilePositions and tell these steps which places are gone. Position and material have to be set
 * before OnSetup, which shifts the one and hands the other to the tiles.
 */
#include "game/level/run/PlatformController.h"
#include "game/core/MustExist.h"

#include <algorithm>

#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/PoolManager.h"

namespace Orvanta {

namespace {
constexpr glm::vec3 kWorldRight{1.0f, 0.0f, 0.0f};
constexpr float kTilePitch = 4.0f;        // world units between neighbouring tiles
constexpr float kColorChangeTime = 0.2f;  // seconds of one colour blend
}  // namespace

// Walks the list, taking each weight off r until r falls inside one. With weights 0.2 and 0.3, r
// is drawn up to 1: 0.4 becomes 0.2 after the first entry and picks the second, while 0.7 runs
// past both and gives nullptr. An entry of weight 0 is never picked.
template <typename Configuration>
const Configuration* PlatformController::ChooseWeighted(const std::vector<Configuration>* list) {
    float sum = 0.0f;
    if (list) {
        for (const Configuration& entry : *list) {
            sum += entry.Frequency();
        }
    }
    // Weights below 1 in total are probabilities and the rest means "nothing"; from 1 up they
    // are relative weights.
    float r = engine::Random::Range(0.0f, std::max(sum, 1.0f));
    if (!list) {
        return nullptr;
    }
    for (const Configuration& entry : *list) {
        if (r < entry.Frequency()) {
            return &entry;
        }
        r -= entry.Frequency();
    }
    return nullptr;
}

// The template's body is in this source file, so other files can link against it only for the
// types instantiated here.
template const ObstacleConfiguration* PlatformController::ChooseWeighted(
    const std::vector<ObstacleConfiguration>*);
template const BoosterConfiguration* PlatformController::ChooseWeighted(
    const std::vector<BoosterConfiguration>*);
template const TrapConfiguration* PlatformController::ChooseWeighted(
    const std::vector<TrapConfiguration>*);

void PlatformController::OnSetup(const PlatformParams& platformParams) {
    engine::Transform& t = GetTransform();
    const bool empty = platformParams.IsEmptyPlatform();
    if (!empty) {
        // The shift is relative to where the platform stands, so a second call without a new
        // position would move it again.
        t.SetPosition(t.Position() +
                      kWorldRight * static_cast<float>(platformParams.HorizontalDeviation()));
    }

    // Centre first, then outwards: left 4, right 4, left 8, right 8, ...
    const glm::vec3 centre = t.Position();
    const auto amount = static_cast<std::size_t>(std::max(platformParams.GroundAmount(), 1));
    tilePositions.clear();
    tilePositions.push_back(centre);
    for (int a = 1; tilePositions.size() < amount; ++a) {
        const glm::vec3 step = kWorldRight * (kTilePitch * static_cast<float>(a));
        tilePositions.push_back(centre - step);
        // Stops an even amount after its left tile: 4 gives the offsets 0, -4, 4 and -8.
        if (tilePositions.size() < amount) {
            tilePositions.push_back(centre + step);
        }
    }
    taken.assign(tilePositions.size(), false);
    std::size_t freeCount = tilePositions.size();

    // At least two free positions are required for each special tile, so every platform keeps
    // at least one tile with points (or a blank one) to land on.
    if (freeCount >= 2 && !empty &&
        engine::Random::Value() <= platformParams.DisableGroundFrequency()) {
        // The position is marked taken but gets no tile, so the last loop skips it and it stays a
        // gap.
        TakeRandomFreePosition();
        --freeCount;
    }
    // The weighted draw is made for every platform, the tile only where it fits.
    auto placeSpecial = [&](const auto* configuration, auto create) {
        // With four tiles, a gap leaves 3 free, an obstacle 2 and a booster 1, so a trap drawn
        // after them is dropped.
        if (freeCount < 2 || !configuration || empty) {
            return;
        }
        if (GroundController* tile = PlaceTile(TakeRandomFreePosition(), platformParams)) {
            (tile->*create)(*configuration);
            tile->SetMaterial(material);
        }
        // Counted down even when the pool had no tile, because the position is taken either way.
        --freeCount;
    };
    placeSpecial(ChooseWeighted(platformParams.ListObstacleConfiguration()),
                 &GroundController::CreateObstacle);
    placeSpecial(ChooseWeighted(platformParams.ListBoosterConfiguration()),
                 &GroundController::CreateBooster);
    placeSpecial(ChooseWeighted(platformParams.ListTrapConfiguration()),
                 &GroundController::CreateTrap);
    for (std::size_t i = 0; i < tilePositions.size(); ++i) {
        if (taken[i]) {
            continue;
        }
        taken[i] = true;
        GroundController* tile = PlaceTile(i, platformParams);
        const int32_t points =
            engine::Random::Range(platformParams.MinPointAmount(), platformParams.MaxPointAmount());
        if (tile) {
            tile->CreatePoint(points);
            tile->SetMaterial(material);
        }
    }
}

// Draws again until it hits a free position, so at least one must be left or the loop never ends;
// both callers check for two.
std::size_t PlatformController::TakeRandomFreePosition() {
    const auto count = static_cast<int32_t>(tilePositions.size());
    for (;;) {
        const auto index = static_cast<std::size_t>(engine::Random::Range(0, count));
        if (!taken[index]) {
            taken[index] = true;
            return index;
        }
    }
}

GroundController* PlatformController::PlaceTile(std::size_t index,
                                                const PlatformParams& platformParams) {
    GroundController* tile = PoolManager::Instance()->Grounds().Take();
    if (!tile) {
        return nullptr;
    }
    tile->GetTransform().SetPosition(tilePositions[index]);
    tile->Object().SetActive(true);
    tile->SetIsEmptyGround(platformParams.IsEmptyPlatform());
    tile->SetIsLastGround(platformParams.IsLastPlatform());
    return tile;
}

void PlatformController::SetColor(const glm::vec4& color) {
    if (material) {
        material->color = color;
    }
}

void PlatformController::ChangeColor(const glm::vec4& color, float delay) {
    StartRoutine(CRChangeColor(color, delay));
}

// The colour is taken by value because the coroutine runs on after ChangeColor returns, when the
// caller's reference may no longer be valid.
engine::Routine PlatformController::CRChangeColor(glm::vec4 color, float delay) {
    co_await engine::WaitSeconds{delay};
    if (!MustExist(material.get(), "material")) {
        co_return;
    }
    const glm::vec4 start = material->color;
    float t = 0.0f;
    while (t < kColorChangeTime) {
        t += engine::Time::DeltaTime();
        // The clamp makes the last step land on the target colour even when a long frame carries t
        // past the blend time.
        material->color = start + (color - start) * std::min(t / kColorChangeTime, 1.0f);
        co_await engine::NextFrame{};
    }
}

}  // namespace Orvanta
