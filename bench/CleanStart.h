#pragma once
// What every benchmark calls first: one orvanta_bench process runs them all in turn, and what a
// level leaves in the process-wide state (its lighting, the saved record's caches, the scene
// loader, the services) must not weigh on the next one. With this each starts as from a fresh
// process, seeded alike.

#include "engine/render/Renderer.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "game/core/ServicesManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/IngameScene.h"

namespace OrvantaBench {

inline void CleanStart() {
    engine::Renderer::Lighting() = engine::LightSettings{};
    engine::SceneManager::Reset();
    Orvanta::ServicesManager::ResetForTesting();
    Orvanta::PlayerDataHandler::ResetCachesForTesting();
    Orvanta::SetTestingLevelOverride(0);
    engine::Random::Seed(7);
}

}  // namespace OrvantaBench
