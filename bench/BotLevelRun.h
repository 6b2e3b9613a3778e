#pragma once
// What the benches that play a whole level with the autoplay bot share: a fresh data folder for
// the run, the bot started on a level of the real "Ingame" scene, and the frame loop that times
// every frame and counts the heap allocations once the level is warm.

#include <unistd.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench/CleanStart.h"
#include "engine/app/App.h"
#include "engine/platform/AllocationCounter.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/bot/Autoplay.h"
#include "game/core/ServicesManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/IngameScene.h"
#include "game/scenes/PersistentObjects.h"

namespace OrvantaBench {

/// A data folder of its own for one benchmark (`name` and the process id), opened after a clean
/// start (see CleanStart.h), as at a first start; removed again, with the services forgotten, when
/// it goes.
class FreshData {
public:
    explicit FreshData(const std::string& name)
        : folder(std::filesystem::temp_directory_path() / (name + std::to_string(getpid()))) {
        std::filesystem::create_directories(folder);
        setenv("ORVANTA_DATA_DIR", folder.c_str(), 1);
        engine::Preferences::Reopen((folder / "preferences.db").string());
        CleanStart();
    }
    ~FreshData() {
        Orvanta::ServicesManager::ResetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    FreshData(const FreshData&) = delete;
    FreshData& operator=(const FreshData&) = delete;

private:
    std::filesystem::path folder;
};

/// Registers the game's scenes, makes the player record and starts the bot on `level` as the
/// designer's testing level; "" when it runs, else what went wrong.
inline std::string StartBotOnLevel(engine::App& app, int32_t level) {
    Orvanta::RegisterGameScenes();
    if (std::string error = Orvanta::CreatePlayerRecordIfMissing(); !error.empty()) {
        return error;
    }
    {
        engine::Scene::BuildScope build(app.GetScene());
        engine::SceneObject& o = app.GetScene().CreateObject("Autoplay");
        app.GetScene().DontDestroyOnLoad(o);
        o.AddComponent<Orvanta::Autoplay>().firstLevel = level;
    }
    Orvanta::SetTestingLevelOverride(level);
    engine::SceneManager::LoadScene("Ingame");
    return "";
}

/// The heap allocations of the frames after the bot's warm-up.
struct WarmAllocations {
    uint64_t allocations = 0;
    int64_t frames = 0;
    double PerFrame() const {
        return frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    }
};

/// Ticks `app` until the bot ends the run and the testing level is cleared again. `played`
/// hears the real seconds of each frame after the first, which builds the scene (a load, not a
/// frame of play); `warm` counts the allocations of the frames after the warm-up.
template <typename Played>
void PlayLevelFrames(engine::App& app, WarmAllocations& warm, Played played) {
    for (int64_t frame = 0; !app.QuitRequested(); ++frame) {
        const uint64_t before = engine::AllocationCounter::Count();
        const auto start = std::chrono::steady_clock::now();
        app.Tick();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (frame > 0) {
            played(seconds);
        }
        if (frame > Orvanta::Autoplay::kWarmupFrames) {
            warm.allocations += engine::AllocationCounter::Count() - before;
            ++warm.frames;
        }
    }
    Orvanta::SetTestingLevelOverride(0);
}

}  // namespace OrvantaBench
