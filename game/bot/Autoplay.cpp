#include "game/bot/Autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/app/App.h"
#include "engine/app/DesktopAdsSdk.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/AllocationCounter.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/bot/AutoplayScreens.h"
#include "game/core/ServicesManager.h"
#include "game/core/Utilities.h"
#include "game/economy/CoinManager.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/run/SquareFadeController.h"
#include "game/level/run/TankSeat.h"
#include "game/level/run/obstacles/ObstacleController.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/IngameScene.h"
#include "game/screens/IngameViewController.h"
#include "game/screens/ReviveViewController.h"
#include "game/screens/ViewManager.h"

namespace Orvanta {

namespace {

constexpr float kPlatformPitch = 10.0f;  // every arc ends on the next platform
constexpr float kSameSpot = 0.2f;        // world units: an obstacle stands on this tile
// The reach counted on for choosing a tile: the finger also lifts and presses again at the
// screen's edges, so a drag moves the character at well under its top speed.
constexpr float kReachShare = 0.6f;

// The active obstacle nearest to `pos` within `radius` (sideways and along the track).
const ObstacleController* ObstacleNear(const PoolManager& pool, const glm::vec3& pos,
                                       float radius) {
    const ObstacleController* nearest = nullptr;
    float best = radius;
    for (const ObstacleController* obstacle : pool.Obstacles().List()) {
        if (!obstacle->Object().ActiveSelf()) {
            continue;
        }
        const glm::vec3 p = obstacle->GetTransform().Position();
        const float d = std::hypot(p.x - pos.x, p.z - pos.z);
        if (d <= best) {
            best = d;
            nearest = obstacle;
        }
    }
    return nearest;
}

const char* DeathName(std::optional<ObstacleType> obstacle) {
    if (!obstacle) {
        return "fall";
    }
    switch (*obstacle) {
        case ObstacleType::FIRE_OBSTACLE:
            return "fire";
        case ObstacleType::ICE_OBSTACLE:
            return "ice";
        case ObstacleType::SAW_OBSTACLE:
            return "saw";
        case ObstacleType::SPIKE_OBSTACLE:
            break;
    }
    return "spike";
}

}  // namespace

void Autoplay::Awake() {
    leaderboardVisit.playerName = playerName;
    lastAllocations = engine::AllocationCounter::Count();
    // A level's entry is written as it ends, in a frame that is still measured; a run of more
    // levels than this grows the list now and then, a run of 2^31 levels does not ask for it
    // all at once.
    constexpr int32_t kReservedLevels = 1024;
    report.levels.reserve(static_cast<std::size_t>(std::clamp(levels, 1, kReservedLevels)));
    stateToken = PlayerController::PlayerStateChanged.Subscribe(
        [this](PlayerState state) { OnPlayerStateChanged(state); });
    landedToken = PlayerController::Landed.Subscribe([this] { OnLanded(); });
    const double limit = engine::Settings::Instance().GetNumber(
        "AUTOPLAY_MAX_FRAMES", static_cast<double>(kMaxFramesPerLevel));
    maxFramesPerLevel = static_cast<int64_t>(std::clamp(limit, 1.0, 1e12));
}

void Autoplay::OnDestroy() {
    PlayerController::PlayerStateChanged.Unsubscribe(stateToken);
    PlayerController::Landed.Unsubscribe(landedToken);
}

void Autoplay::OnPlayerStateChanged(PlayerState state) {
    // In the tank phase the character dies only in a crash, which is the tank's end.
    const PlayerController* player = PlayerController::Instance();
    if (state == PlayerState::Player_Died && phase == Phase::Level && !tankBot && player) {
        current.deaths.emplace_back(DeathName(player->LastObstacle()));
    }
}

void Autoplay::OnLanded() {
    if (phase == Phase::Level) {
        current.platforms = Utilities::SaturatingAdd(current.platforms, 1);
    }
}

void Autoplay::Finish(int status) {
    const bool ok = WriteReport();
    finished = true;
    if (engine::App* app = engine::App::Current()) {
        app->Quit(ok ? status : 1);
    }
}

void Autoplay::LateUpdate() {
    if (finished) {
        return;
    }
    MeasureFrame();
    // An advertisement runs on the clock, not on the level's frames; nothing else is touched
    // while it covers the screen.
    if (engine::DesktopAdsSdk::OverlayVisible()) {
        CloseAdvertisement();
        return;
    }
    switch (phase) {
        case Phase::Menus:
            WorkMenus();
            break;
        case Phase::Level:
            PlayLevel();
            break;
        case Phase::EndScreen:
            WorkEndScreen();
            break;
    }
}

bool Autoplay::WaitedTooLong() {
    if (++waitFrames <= maxFramesPerLevel) {
        return false;
    }
    engine::Log::Warning("autoplay: the screens did not lead on to a level in " +
                         std::to_string(maxFramesPerLevel) + " frames; the run ends as a timeout");
    Finish(kTimeoutStatus);
    return true;
}

void Autoplay::WorkMenus() {
    // The board answers in real time, however fast the frames run, and its visit keeps a limit
    // of its own; every other stay on the screens counts against the frame limit.
    if (!leaderboardVisit.Visiting() && WaitedTooLong()) {
        return;
    }
    if (menus.Work()) {
        return;  // the daily reward or the characters first
    }
    if (leaderboardVisit.Visiting()) {
        if (leaderboardVisit.Work(screens)) {
            return;
        }
        report.leaderboard = leaderboardVisit.Outcome();
        if (levelsDone >= levels) {
            Finish(0);
            return;
        }
    }
    if (const engine::RectTransform* play = AutoplayScreens::ReadyPlayButton()) {
        screens.Tap(*play);
        return;
    }
    if (screens.TapHalfway()) {
        // The screen went away under the finger: let go.
        engine::Input::Queue(engine::Input::EventKind::Up, engine::Input::PointerPosition());
        screens.Reset();
    }
    // A level scene that is not the one just ended has been built: play it. (The ended one is
    // forgotten once its scene is gone, as a new level may reuse its place in memory.)
    const IngameManager* ingame = IngameManager::Instance();
    if (!ingame) {
        endedLevel = nullptr;
    }
    if (ingame && PlayerController::Instance() && ingame != endedLevel) {
        BeginLevel(*ingame);
        phase = Phase::Level;
        PlayLevel();
    }
}

void Autoplay::WorkEndScreen() {
    if (WaitedTooLong()) {
        return;
    }
    switch (screens.WorkEndScreen()) {
        case AutoplayScreens::EndScreen::NotShown:
        case AutoplayScreens::EndScreen::Working:
            return;
        case AutoplayScreens::EndScreen::Banked:
            break;
    }
    if (!reported) {
        current.coinsBanked = screens.BankedCoins();
        report.levels.push_back(std::move(current));
        reported = true;
        ++levelsDone;
        // After a won level it looks in on the characters when the wallet can pay one.
        toCharacters = report.levels.back().result == LevelResult::Completed &&
                       AutoplayMenus::CanAffordALockedFigure();
    }
    // After the first won level the bot goes home to choose its name on the leaderboard.
    const bool visit =
        leaderboardVisit.DueAfter(report.levels.back().result == LevelResult::Completed);
    if (!visit && levelsDone >= levels) {
        Finish(0);
        return;
    }
    const engine::RectTransform* next = toCharacters ? AutoplayMenus::CharacterButton()
                                        : visit      ? AutoplayScreens::HomeButton()
                                                     : AutoplayScreens::LeadOnButton();
    if (!next) {
        return;
    }
    if (!screens.TapHalfway() && firstLevel > 0) {
        SetTestingLevelOverride(Utilities::SaturatingAdd(firstLevel, levelsDone));
    }
    screens.Tap(*next);
    if (!screens.TapHalfway()) {
        phase = Phase::Menus;
        screens.Reset();
        if (visit) {
            leaderboardVisit.BeginVisit();
        }
    }
}

void Autoplay::PlayLevel() {
    const IngameManager* ingame = IngameManager::Instance();
    const PlayerController* player = PlayerController::Instance();
    if (!ingame || !player) {
        return;
    }
    if (ingame->IngameState() == IngameState::Ingame_Revive) {
        PressReviveButton();
        return;
    }
    if (player->PlayerState() == PlayerState::Player_Prepare && !AdvertisingSettled()) {
        return;
    }
    ++levelFrames;
    const TankSeat* tank = ingame->tankController;
    if (!tankBot && tank && player->GetTransform().Parent() == &tank->GetTransform()) {
        tankBot.emplace();
        tankBot->SetProfile(*profile, dice);
        current.pointsAtTank = player->CurrentPoint();
    }
    if (tankBot) {
        // A crash throws the character off the tank; that is the tank's end, not a death.
        tankBot->Update();
        if (tankBot->Finished()) {
            EndLevel(tankBot->Result() == AutoplayTank::Outcome::Completed ? LevelResult::Completed
                                                                           : LevelResult::Failed,
                     true);
            return;
        }
    }
    if (ingame->IngameState() == IngameState::Ingame_CompleteLevel) {
        EndLevel(LevelResult::Completed, tankBot.has_value());
        return;
    }
    if (ingame->IngameState() == IngameState::Ingame_GameOver &&
        player->PlayerState() == PlayerState::Player_Died) {
        EndLevel(LevelResult::Failed, tankBot.has_value());
        return;
    }
    if (levelFrames > maxFramesPerLevel) {
        // No end screen will come to lead on: the run ends here, with what it played.
        engine::Log::Warning("autoplay: level " + std::to_string(current.level) +
                             " did not end in " + std::to_string(maxFramesPerLevel) +
                             " frames; the run ends as a timeout");
        EndLevel(LevelResult::Timeout, tankBot.has_value());
        Finish(kTimeoutStatus);
        return;
    }
    if (tankBot) {
        return;  // the tank bot has the finger
    }
    switch (player->PlayerState()) {
        case PlayerState::Player_Prepare:
            PressTutorialButton();
            break;
        case PlayerState::Player_Living:
            if (player->WaitingForFirstTouch()) {
                // Back on its tile after a revive, the figure waits for a touch.
                finger.Touch();
            } else {
                Steer();
            }
            break;
        default:
            finger.Lift();
            break;
    }
}

void Autoplay::BeginLevel(const IngameManager& ingame) {
    level = &ingame;
    menus.NewHomeVisit();
    current = LevelReport{};
    current.level = ingame.CurrentLevel();
    current.deaths.reserve(4);  // a death and a revive or two, recorded mid-level
    levelFrames = 0;
    // Each level of a run rolls its own dice, all fixed by the run's seed.
    dice = BotDice(engine::Random::CurrentSeed() * 0x9E3779B97F4A7C15ull +
                   static_cast<uint64_t>(levelsDone));
    finger.stepShare = profile->dragStepShare;
    arcLandingZ = -1.0f;
    waitFrames = 0;
    startZ = PlayerController::Instance()->GetTransform().Position().z;
    lastZ = startZ;
}

void Autoplay::EndLevel(LevelResult result, bool reachedTank) {
    finger.Lift();
    // A press still held (the revive button, when the revive time ran out under it) would keep
    // the pointer down for good, and no button of the end screen could be clicked.
    if (screens.TapHalfway()) {
        engine::Input::Queue(engine::Input::EventKind::Up, engine::Input::PointerPosition());
    }
    const PlayerController* player = PlayerController::Instance();
    const CoinManager* coins = ServicesManager::Get<CoinManager>();
    current.result = result;
    current.reachedTank = reachedTank;
    tankBot.reset();
    current.points = player ? player->CurrentPoint() : 0;
    current.frames = levelFrames;
    current.coinsCollected = coins ? coins->CollectedCoins() : 0;
    current.revived = level && level->IsRevived();
    endedLevel = level;
    level = nullptr;
    reported = false;
    // The level's end screen banks the coins and leads on, as it does for a player.
    phase = Phase::EndScreen;
    waitFrames = 0;
    screens.Reset();
}

bool Autoplay::WriteReport() {
    if (written) {
        return writtenOk;
    }
    written = true;
    // Stopped between a level's end and its end screen's claim: the level still counts.
    if (phase == Phase::EndScreen && !reported) {
        report.levels.push_back(current);
        reported = true;
    }
    report.seed = engine::Random::CurrentSeed();
    report.bot = std::string(profile->name);
    report.savedLevel = PlayerDataHandler::GetCurrentLevel();
    report.totalCoins = PlayerDataHandler::GetTotalCoin();
    for (const DailyClaim& claim : menus.DailyClaims()) {
        report.dailyClaims.push_back({claim.day, claim.coins});
    }
    report.unlocked = menus.Unlocked();
    const FrameCostSummary costs = frameCosts.Summary();
    report.frameCpuUsMean = costs.mean;
    report.frameCpuUsP99 = costs.p99;
    report.frameCpuUsMax = costs.max;
    const FrameCostSummary work = frameWorkUs.Summary();
    report.frameWorkUsMean = work.mean;
    report.frameWorkUsP99 = work.p99;
    report.frameWorkUsMax = work.max;
    report.worstFrameMs = worstFrameMs;
    report.heapAllocationsAfterWarmup = allocationsAfterWarmup;
    if (const engine::App* app = engine::App::Current(); app && !app->Headless()) {
        const FrameCostSummary wall = frameWallUs.Summary();
        report.frameWallMs = FrameWallMs{wall.mean / 1000.0, wall.p99 / 1000.0, wall.max / 1000.0};
    }
    report.heapAllocationsPerFrameAfterWarmup =
        framesAfterWarmup > 0
            ? static_cast<double>(allocationsAfterWarmup) / static_cast<double>(framesAfterWarmup)
            : 0.0;
    writtenOk = reportPath.empty() || report.WriteTo(reportPath);
    return writtenOk;
}

void Autoplay::MeasureFrame() {
    const uint64_t now = engine::AllocationCounter::Count();
    const uint64_t made = now - lastAllocations;
    lastAllocations = now;
    // The figures of the frame before this one, which has been shown by now.
    const engine::App* app = engine::App::Current();
    if (app && engine::Time::FrameCount() > 1) {
        worstFrameMs = std::max(worstFrameMs, app->Stats().workMs);
        if (homeShown && report.startupMs == 0) {
            // The first home frame was drawn and shown, whatever the bot does next.
            report.startupMs = std::max<int64_t>(1, std::llround(app->Stats().shownAtMs));
        }
    }
    homeShown = engine::SceneManager::ActiveSceneName() == "Home";
    if (!level) {
        return;  // a scene is being built
    }
    if (levelFrames > kWarmupFrames) {
        allocationsAfterWarmup += made;
        ++framesAfterWarmup;
    }
    // The first frame of a level is the one that built it.
    if (levelFrames >= 2 && app) {
        const engine::FrameStats& stats = app->Stats();
        frameCosts.Add(static_cast<float>(stats.frameMs * 1000.0));
        frameWorkUs.Add(static_cast<float>(stats.workMs * 1000.0));
        // Read from the clock as each frame is shown, not from the frame time the game runs
        // by, which a bot's windowed run holds at 1/60 s.
        frameWallUs.Add(static_cast<float>(stats.presentIntervalMs * 1000.0));
    }
}

void Autoplay::PressTutorialButton() {
    const ViewManager* views = ViewManager::Instance();
    const auto* hud = views ? views->View<IngameViewController>(ViewType::INGAME_VIEW) : nullptr;
    if (!hud || !hud->tutorialPanelTrans ||
        !hud->tutorialPanelTrans->Object().ActiveInHierarchy()) {
        return;
    }
    const auto* button = hud->tutorialPanelTrans->Object().GetComponentInChildren<engine::Button>();
    const auto* rect = button ? button->Object().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) {
        return;
    }
    screens.Tap(*rect);
}

bool Autoplay::AdvertisingSettled() {
    // Like a player who waits for the screen to settle, it starts only once the advertising
    // start-up is over and the first rewarded advertisement has been asked for, so that a
    // death early in the level can already be offered a revive. The wait does not count
    // towards the level's frames.
    const engine::App* app = engine::App::Current();
    const engine::DesktopAdsSdk* sdk = app ? app->FindSystem<engine::DesktopAdsSdk>() : nullptr;
    // A network that never answers does not hold the run up for good. Start-up runs on a thread
    // of its own, so this is wall-clock time, whatever clock the frames keep.
    constexpr double kLongestWaitMs = 5000.0;
    return !sdk || engine::App::MsSinceProcessStart() > kLongestWaitMs ||
           (sdk->Initialized() && sdk->LoadRequests(engine::DesktopAdsSdk::AdKind::Rewarded) > 0);
}

void Autoplay::CloseAdvertisement() {
    finger.Lift();
    // A reward counts once the advertisement has run its course, so the close control is only
    // pressed when the countdown is over (one that closes by itself goes before that).
    const engine::App* app = engine::App::Current();
    const engine::DesktopAdsSdk* sdk = app ? app->FindSystem<engine::DesktopAdsSdk>() : nullptr;
    if (sdk && (sdk->CountdownSeconds() == 0 || screens.TapHalfway())) {
        screens.Tap(sdk->CloseControlRect().Center());
    }
}

void Autoplay::PressReviveButton() {
    finger.Lift();
    const ViewManager* views = ViewManager::Instance();
    const auto* revive = views ? views->View<ReviveViewController>(ViewType::REVIVE_VIEW) : nullptr;
    if (!revive || !revive->reviveButtonTrans || !revive->Object().ActiveInHierarchy()) {
        return;
    }
    // It presses once the screen has faded in, as a player would.
    if (!screens.TapHalfway() && revive->canvasGroup && revive->canvasGroup->Alpha() < 0.99f) {
        return;
    }
    screens.Tap(*revive->reviveButtonTrans);
}

void Autoplay::Steer() {
    const PlayerController* player = PlayerController::Instance();
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return;
    }
    const glm::vec3 p = player->GetTransform().Position();
    const float dz = p.z - lastZ;
    if (dz > 1e-4f && dz < kPlatformPitch * 0.5f) {
        zPerFrame = dz;
    }
    lastZ = p.z;
    // Arcs end exactly on the platforms' depths, one pitch apart from the start.
    const float passed = std::floor((p.z - startZ) / kPlatformPitch + 1e-3f);
    const float landingZ = startZ + (passed + 1.0f) * kPlatformPitch;
    const float framesLeft = (landingZ - p.z) / zPerFrame;
    const float gain = player->swipeSpeed * engine::Time::DeltaTime();
    const float reach = framesLeft * AutoplayFinger::MaxStepPerFrame(*camera, gain) * kReachShare *
                        (profile->dragStepShare / AutoplayFinger::kStepShare);
    float targetX = p.x;
    if (!profile->Hesitates()) {
        targetX = ChooseTargetX(landingZ, p.x, reach);
    } else if (Hesitate(landingZ, p.x, reach, targetX)) {
        finger.Lift();
        return;
    }
    finger.Steer(*camera, p.x, targetX, gain);
}

bool Autoplay::Hesitate(float landingZ, float x, float reach, float& targetX) {
    if (landingZ != arcLandingZ) {
        // A new bounce: the next platform is a new one to take in.
        arcLandingZ = landingZ;
        reactionLeft = dice.Between(profile->reactionMinSeconds, profile->reactionMaxSeconds);
        arcMiss = dice.Between(-profile->missWorldUnits, profile->missWorldUnits);
        arcRandom = !dice.Chance(profile->bestTileChance);
        arcTargetX.reset();
    }
    if (reactionLeft > 0.0f) {
        reactionLeft -= engine::Time::DeltaTime();
        if (reactionLeft > 0.0f) {
            return true;
        }
        // Seen at last: a tile picked at random stays picked for the rest of the bounce.
        if (arcRandom) {
            arcTargetX = RandomSafeTileX(landingZ);
        }
    }
    targetX = (arcTargetX ? *arcTargetX : ChooseTargetX(landingZ, x, reach)) + arcMiss;
    return false;
}

std::optional<float> Autoplay::RandomSafeTileX(float landingZ) {
    const PoolManager* pool = PoolManager::Instance();
    if (!pool) {
        return std::nullopt;
    }
    std::array<float, 16> safe{};  // more tiles than a platform ever holds
    std::size_t count = 0;
    for (const GroundController* tile : pool->Grounds().List()) {
        const glm::vec3 t = tile->GetTransform().Position();
        if (tile->Object().ActiveSelf() && std::abs(t.z - landingZ) <= 0.5f &&
            !ObstacleNear(*pool, t, kSameSpot) && count < safe.size()) {
            safe[count++] = t.x;
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    return safe[dice.Index(count)];
}

float Autoplay::ChooseTargetX(float landingZ, float x, float reach) const {
    const PoolManager* pool = PoolManager::Instance();
    const PlayerController* player = PlayerController::Instance();
    if (!pool) {
        return x;
    }
    // Ranked by: reachable and safe, then safe, then anything; among those no trap before a
    // trap, then the most points after landing, then the nearest.
    struct Rank {
        int safety = -1;
        int noTrap = 0;
        int64_t points = std::numeric_limits<int64_t>::min();
        float distance = 0.0f;
        bool Beats(const Rank& o) const {
            if (safety != o.safety) {
                return safety > o.safety;
            }
            if (noTrap != o.noTrap) {
                return noTrap > o.noTrap;
            }
            if (points != o.points) {
                return points > o.points;
            }
            return distance < o.distance;
        }
    };
    Rank best;
    float bestX = x;
    for (const GroundController* tile : pool->Grounds().List()) {
        const glm::vec3 t = tile->GetTransform().Position();
        if (!tile->Object().ActiveSelf() || std::abs(t.z - landingZ) > 0.5f) {
            continue;
        }
        Rank r;
        r.distance = std::abs(t.x - x);
        const bool deadly = ObstacleNear(*pool, t, kSameSpot) != nullptr;
        r.safety = deadly ? 0 : (r.distance <= reach ? 2 : 1);
        const TileContent content = tile->Content();
        r.points = Utilities::PointsAfterTile(player->CurrentPoint(), content);
        r.noTrap = content.kind == TileContent::Kind::Trap ? 0 : 1;
        if (r.Beats(best)) {
            best = r;
            bestX = t.x;
        }
    }
    return bestX;
}

}  // namespace Orvanta
