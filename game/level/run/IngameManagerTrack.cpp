// The in-game controller's track: the band and the records drawn from it, the placement of the
// platforms and of the end section, and the ground-colour wave that runs along the platforms.

#include "game/core/MustExist.h"
#include "game/level/run/IngameManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "game/level/run/BoosterController.h"
#include "game/level/run/CameraController.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/PlatformController.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PointController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/run/TankSeat.h"
#include "game/level/run/TrapController.h"
#include "game/level/run/obstacles/ObstacleController.h"
#include "game/level/tank/BulletController.h"
#include "game/level/tank/DataManager.h"
#include "game/level/tank/ItemController.h"
#include "game/level/tank/WallController.h"

namespace Orvanta {

namespace {

constexpr glm::vec3 kWorldForward{0.0f, 0.0f, 1.0f};
constexpr glm::quat kFacingForward{1.0f, 0.0f, 0.0f, 0.0f};

constexpr int32_t kEmptyPlatformCount = 3;  // blank platforms at the start of every track
constexpr float kPlatformPitch = 10.0f;
constexpr float kGapBeforeWalls = 7.0f;   // after the last platform's pitch
constexpr float kTankBeforeWalls = 5.0f;  // the tank waits this far before the first slot
constexpr float kWallPitch = 30.0f;
constexpr float kFinishAfterWalls = 15.0f;  // back from the slot after the last wall
constexpr double kWaveStep = 0.1;  // seconds between neighbouring platforms of a colour wave

}  // namespace

void IngameManager::Update() {
    RecycleLeftBehind();
}

void IngameManager::RecycleLeftBehind() {
    PoolManager* pool = PoolManager::Instance();
    if (!MustExist(pool, "pool")) {
        return;
    }
    const auto leftBehind = [](float z) { return PlayerController::IsLeftBehind(z); };
    const auto switchOff = [](engine::Component& piece) { piece.Object().SetActive(false); };
    pool->Grounds().RecycleLeftBehind(leftBehind, [](GroundController& tile) { tile.Recycle(); });
    pool->Points().RecycleLeftBehind(leftBehind, switchOff);
    pool->Boosters().RecycleLeftBehind(leftBehind, switchOff);
    pool->Traps().RecycleLeftBehind(leftBehind, switchOff);
    pool->Obstacles().RecycleLeftBehind(leftBehind, switchOff);
    pool->Items().RecycleLeftBehind(leftBehind, switchOff);
    // Last, so the new platform ahead can take the tiles just sent back.
    pool->Platforms().RecycleLeftBehind(leftBehind, [this](PlatformController& platform) {
        platform.Object().SetActive(false);
        CreateNextPlatform();
    });
}

void IngameManager::GenerateLevel() {
    // The track starts where the character stands.
    const PlayerController* character = PlayerController::Instance();
    nextPlatformPos = character ? character->GetTransform().Position() : glm::vec3(0.0f);
    currentLevelConfigs = FindLevelConfiguration(listLevelConfiguration, currentLevel);
    if (!currentLevelConfigs && !listLevelConfiguration.empty()) {
        // Past the designed levels the game goes on with the hardest band instead of leaving
        // the player on a track without platforms.
        currentLevelConfigs = &listLevelConfiguration.back();
        engine::Log::Warning("IngameManager: no level band covers level " +
                             std::to_string(currentLevel) + "; playing the last band");
    }
    if (!currentLevelConfigs) {
        engine::Log::Error("IngameManager: listLevelConfiguration is empty; no track is built");
        return;
    }
    const LevelConfiguration& band = *currentLevelConfigs;

    backgroundMusic = nullptr;
    for (const engine::AudioClipRef& clip : backgroundMusicClips) {
        if (clip && clip->Name() == band.BackgroundMusicClip()) {
            backgroundMusic = clip;
            break;
        }
    }
    if (backgroundMaterial) {
        backgroundMaterial->SetColor("_TopColor", band.BackgroundTopColor());
        backgroundMaterial->SetColor("_BottomColor", band.BackgroundBottomColor());
    }

    PlayerParams playerParams;
    playerParams.SetPlayerJumpingPoints(
        engine::Random::Range(band.MinPlayerJumpingPoints(), band.MaxPlayerJumpingPoints()));
    if (PlayerController* player = PlayerController::Instance()) {
        player->SetPlayerParams(playerParams);
    }

    const int32_t platformCount =
        engine::Random::Range(band.MinPlatformAmount(), band.MaxPlatformAmount());
    listPlatformParams.clear();
    for (int32_t i = 0; i < platformCount; ++i) {
        PlatformParams& p = listPlatformParams.emplace_back();
        p.SetEmptyPlatform(i < kEmptyPlatformCount);
        p.SetLastPlatform(i == platformCount - 1);
        p.SetHorizontalDeviation(
            engine::Random::Range(band.MinHorizontalDeviation(), band.MaxHorizontalDeviation()));
        p.SetGroundAmount(engine::Random::Range(band.MinGroundAmountPerPlatform(),
                                                band.MaxGroundAmountPerPlatform()));
        p.SetDisableGroundFrequency(band.DisableGroundFrequency());
        p.SetMinPointAmount(band.MinPointAmount());
        p.SetMaxPointAmount(band.MaxPointAmount());
        p.SetListObstacleConfiguration(&band.ListObstacleConfiguration());
        p.SetListBoosterConfiguration(&band.ListBoosterConfiguration());
        p.SetListTrapConfiguration(&band.ListTrapConfiguration());
    }

    const int32_t wallCount = engine::Random::Range(band.MinWallAmount(), band.MaxWallAmount());
    listWallParams.clear();
    for (int32_t j = 0; j < wallCount; ++j) {
        WallParams& w = listWallParams.emplace_back();
        w.SetWallHealthAmount(
            engine::Random::Range(band.MinWallHealthAmount(), band.MaxWallHealthAmount()));
        w.SetCoinItemAmount(
            engine::Random::Range(band.MinCoinItemAmount(), band.MaxCoinItemAmount()));
        w.SetEmptyWall(j == 0);
        w.SetMagnetItemFrequency(band.MagnetItemFrequency());
    }
}

void IngameManager::CreateNextPlatform() {
    const auto platformCount = static_cast<int32_t>(listPlatformParams.size());
    if (platformParamsIndex == platformCount) {
        if (!finishPlatformTrans || !finishPlatformTrans->ActiveSelf()) {
            PlaceEndSection();
        }
    } else if (platformParamsIndex < platformCount) {
        PlaceNextPlatform();
    }
}

void IngameManager::PlaceNextPlatform() {
    PoolManager* pool = PoolManager::Instance();
    PlatformController* platform = pool ? pool->Platforms().Take() : nullptr;
    if (!platform) {
        return;
    }
    platform->GetTransform().SetPosition(nextPlatformPos);
    platform->Object().SetActive(true);
    if (!platform->Material() && groundMaterial) {
        platform->SetMaterial(std::make_shared<engine::Material>(*groundMaterial));
    }
    if (!listGroundColors.empty()) {
        platform->SetColor(listGroundColors[static_cast<std::size_t>(groundColorsIndex)]);
    }
    platform->OnSetup(listPlatformParams[static_cast<std::size_t>(platformParamsIndex)]);
    ++platformParamsIndex;
    nextPlatformPos += kWorldForward * kPlatformPitch;
}

void IngameManager::ReserveLevelPieces() {
    // The whole row of walls and their items comes up in one frame when the track runs out, and
    // the tank's volleys and their hits come thick and fast; everything they can need at once is
    // built here, while the level loads, so that play itself never builds or allocates.
    std::size_t coins = 0;
    std::size_t magnets = 0;
    for (const WallParams& wall : listWallParams) {
        if (!wall.IsEmptyWall()) {
            coins += static_cast<std::size_t>(std::max(0, wall.CoinItemAmount()));
            magnets += wall.MagnetItemFrequency() > 0.0f ? 1 : 0;
        }
    }
    // Volleys never come faster than the highest fire rate, a bullet lives at most for its
    // longest range and a hit's burst for its effect time; at most three bullets a volley.
    constexpr double kShotsPerVolley = 3.0;
    const double volleysPerSecond = DataManager::MaximumFireRate;
    const double bulletSeconds = static_cast<double>(DataManager::MaximumFireDistance) /
                                 static_cast<double>(BulletController::Speed);
    const auto upTo = [&](double seconds) {
        return static_cast<std::size_t>(kShotsPerVolley *
                                        (std::ceil(volleysPerSecond * seconds) + 1.0));
    };
    wavePlatforms.reserve(static_cast<std::size_t>(std::max(initialPlatformAmount, 0)) + 1);
    engine::Routine::FrameReserve frames;
    if (PoolManager* pool = PoolManager::Instance()) {
        ReserveTrackPieces(*pool, frames);
        pool->Walls().Reserve(listWallParams.size());
        pool->Items().Reserve(ItemType::COIN, coins);
        pool->Items().Reserve(ItemType::MAGNET, magnets);
        pool->Bullets().Reserve(upTo(bulletSeconds));
        if (!pool->Bullets().List().empty()) {
            pool->Bullets().List().front()->ReserveFlights(frames, upTo(bulletSeconds));
        }
        if (!pool->Walls().List().empty()) {
            pool->Walls().List().front()->ReserveBursts(frames, listWallParams.size());
        }
        if (!pool->Items().List().empty()) {
            pool->Items().List().front()->ReserveMoves(frames, coins);
        }
    }
    if (EffectManager* effects = EffectManager::Instance()) {
        effects->ReserveItemEffects(coins, magnets);
        effects->ReserveBulletExplodeEffects(upTo(EffectManager::kParticleEffectSeconds));
        effects->ReservePlays(frames);
    }
    // A shake for every wall that breaks, overlapping, and one for the death.
    const PlayerController* player = PlayerController::Instance();
    if (player && player->cameraController) {
        player->cameraController->ReserveShakes(frames, listWallParams.size() + 1);
    }
}

void IngameManager::ReserveTrackPieces(PoolManager& pool,
                                       engine::Routine::FrameReserve& frames) const {
    // The track keeps initialPlatformAmount platforms out; for one frame the one just left
    // behind may still have its pieces out while its replacement takes new ones.
    const std::size_t window = static_cast<std::size_t>(std::max(initialPlatformAmount, 0)) + 1;
    const auto tilesOf = [this](std::size_t i) {
        return static_cast<std::size_t>(std::max(listPlatformParams[i].GroundAmount(), 1));
    };
    std::size_t tiles = 0;
    std::size_t mostTiles = 0;
    for (std::size_t i = 0; i < listPlatformParams.size(); ++i) {
        tiles += tilesOf(i) - (i >= window ? tilesOf(i - window) : 0);
        mostTiles = std::max(mostTiles, tiles);
    }
    pool.Grounds().Reserve(mostTiles);
    pool.Points().Reserve(mostTiles);
    if (listPlatformParams.empty()) {
        return;
    }
    // A platform has at most one booster, one trap and one obstacle, of a kind drawn when it is
    // placed; every platform of a level shares its band's lists.
    const std::size_t platforms = std::min(window, listPlatformParams.size());
    const PlatformParams& band = listPlatformParams.front();
    const auto anyWeight = [](const auto* list) {
        return list && std::any_of(list->begin(), list->end(),
                                   [](const auto& entry) { return entry.Frequency() > 0.0f; });
    };
    if (anyWeight(band.ListBoosterConfiguration())) {
        pool.Boosters().Reserve(platforms);
    }
    if (anyWeight(band.ListTrapConfiguration())) {
        pool.Traps().Reserve(platforms);
    }
    if (const auto* obstacles = band.ListObstacleConfiguration()) {
        for (const ObstacleConfiguration& obstacle : *obstacles) {
            if (obstacle.Frequency() <= 0.0f) {
                continue;
            }
            pool.Obstacles().Reserve(obstacle.ObstacleType(), platforms);
            for (ObstacleController* made : pool.Obstacles().List()) {
                if (made->ObstacleType() == obstacle.ObstacleType()) {
                    made->ReserveRoutines(frames, platforms);
                    break;
                }
            }
        }
    }
}

void IngameManager::PlaceEndSection() {
    nextPlatformPos += kWorldForward * kGapBeforeWalls;
    if (tankController) {
        tankController->Object().SetActive(true);
        tankController->UpdateTankModel();
        tankController->GetTransform().SetPosition(nextPlatformPos -
                                                   kWorldForward * kTankBeforeWalls);
    }
    PoolManager* pool = PoolManager::Instance();
    for (const WallParams& wallParams : listWallParams) {
        if (WallController* wall = pool ? pool->Walls().Take() : nullptr) {
            engine::Transform& t = wall->GetTransform();
            t.SetPosition(nextPlatformPos);
            t.SetRotation(kFacingForward);
            wall->Object().SetActive(true);
            wall->OnSetup(wallParams);
            nextPlatformPos = t.Position();
        }
        nextPlatformPos += kWorldForward * kWallPitch;
    }
    if (MustExist(finishPlatformTrans, "finishPlatformTrans")) {
        engine::Transform& t = finishPlatformTrans->GetTransform();
        t.SetPosition(nextPlatformPos - kWorldForward * kFinishAfterWalls);
        t.SetRotation(kFacingForward);
        finishPlatformTrans->SetActive(true);
    }
}

void IngameManager::CountPlayerJump() {
    if (++currentJumpCount != jumpCountToChangeColor) {
        return;
    }
    currentJumpCount = 0;
    if (listGroundColors.empty()) {
        return;
    }
    groundColorsIndex = (groundColorsIndex + 1) % static_cast<int32_t>(listGroundColors.size());
    // Nearest first along the track; among equal z the one made first leads. Sorted by hand
    // into a kept buffer so the wave allocates nothing once the level is warm.
    wavePlatforms.clear();
    if (const PoolManager* pool = PoolManager::Instance()) {
        for (PlatformController* platform : pool->Platforms().List()) {
            if (platform->IsActiveAndEnabled()) {
                wavePlatforms.push_back(platform);
            }
        }
    }
    for (std::size_t i = 1; i < wavePlatforms.size(); ++i) {
        PlatformController* moving = wavePlatforms[i];
        const float z = moving->GetTransform().Position().z;
        std::size_t j = i;
        for (; j > 0 && wavePlatforms[j - 1]->GetTransform().Position().z > z; --j) {
            wavePlatforms[j] = wavePlatforms[j - 1];
        }
        wavePlatforms[j] = moving;
    }
    const glm::vec4& color = listGroundColors[static_cast<std::size_t>(groundColorsIndex)];
    for (std::size_t k = 0; k < wavePlatforms.size(); ++k) {
        wavePlatforms[k]->ChangeColor(color,
                                      static_cast<float>(static_cast<double>(k) * kWaveStep));
    }
}

}  // namespace Orvanta
