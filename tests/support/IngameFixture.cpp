/*
 * Assembles a playable level in a harness's scene from services, screens and the shipped
 * configuration overlaid with a design's values. The fixture's constructor first resets the state
 * that outlives a test and writes a fresh saved record, then builds the objects in one scope and
 * keeps pointers to those it needs. The other methods go through these pointers and the view
 * manager to steer the player, step until something happens and read results. The screens built
 * here count their shows, which is what ShowCount reads.
 */
#include "tests/support/IngameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/assets/ModelLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CoinManager.h"
#include "game/level/run/CameraController.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/tank/TankController.h"
#include "game/level/tank/WallController.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/IngameConfig.h"
#include "game/scenes/IngameScene.h"
#include "game/scenes/PersistentObjects.h"
#include "game/screens/BaseViewController.h"
#include "game/screens/IngameViewController.h"
#include "game/screens/UpgradePanelController.h"
#include "game/screens/ViewManager.h"
#include "game/sound/SoundManager.h"

namespace orvanta_test {

namespace {

using namespace Orvanta;
using engine::SceneObject;

// A screen that only counts how often it was shown.
class CountingView : public BaseViewController {
public:
    void OnShow() override { ++shown; }
    void OnClose() override { Object().SetActive(false); }
    int shown = 0;
};

// The HUD itself, counting its shows.
class CountingIngameView : public IngameViewController {
public:
    // The count is added on top of the real HUD's own work, so tests that look at the HUD still
    // see it behave normally.
    void OnShow() override {
        ++shown;
        IngameViewController::OnShow();
    }
    int shown = 0;
};

// The HUD with the magnet panel and its bar, and with `withUpgradePanel` the upgrade panel
// that starts the seated tank.
engine::TemplateRef HudTemplate(bool withUpgradePanel) {
    // The flag is captured by value, so the builder does not depend on this function's frame when
    // the template is instantiated later.
    return engine::MakeTemplate("Ingame", [withUpgradePanel](SceneObject& root) {
        auto& hud = root.AddComponent<CountingIngameView>();
        hud.viewType = ViewType::INGAME_VIEW;
        root.AddComponent<engine::Canvas>();
        auto& rect = root.AddComponent<engine::RectTransform>();
        SceneObject& magnet = root.CreateChild("MagnetPanel");
        hud.magnetModePanelTrans = &magnet.AddComponent<engine::RectTransform>();
        hud.magnetModeSlider = &magnet.CreateChild("Bar").AddComponent<engine::Image>();
        hud.magnetModeSlider->fillMethod = engine::FillMethod::Horizontal;
        if (withUpgradePanel) {
            hud.upgradePanelController = &BuildUpgradePanel(rect);
        }
    });
}

template <typename View>
engine::TemplateRef ViewTemplate(const std::string& name, ViewType type) {
    return engine::MakeTemplate(
        name, [type](SceneObject& root) { root.AddComponent<View>().viewType = type; });
}

void BuildViews(engine::Scene& scene, const IngameDesign& design) {
    SceneObject& viewsRoot = scene.CreateObject("Views");
    viewsRoot.CreateChild("Canvas");
    auto& views = viewsRoot.AddComponent<ViewManager>();
    views.homeViewControllerTemplate = ViewTemplate<CountingView>("Home", ViewType::HOME_VIEW);
    views.dailyRewardViewControllerTemplate =
        ViewTemplate<CountingView>("DailyReward", ViewType::DAILY_REWARD_VIEW);
    views.loadingViewControllerTemplate =
        ViewTemplate<CountingView>("Loading", ViewType::LOADING_VIEW);
    views.ingameViewControllerTemplate = HudTemplate(design.withTankPhase);
    // A revive view supplied by the design replaces the counting one. It cannot be of the counting
    // types, which are local to this file, so ShowCount gives 0 for it.
    views.reviveViewControllerTemplate =
        design.reviveView ? design.reviveView
                          : ViewTemplate<CountingView>("Revive", ViewType::REVIVE_VIEW);
    views.endGameViewControllerTemplate =
        ViewTemplate<CountingView>("EndGame", ViewType::ENDGAME_VIEW);
    views.characterViewControllerTemplate =
        ViewTemplate<CountingView>("Character", ViewType::CHARACTER_VIEW);
}

// The shipped designer data with the test's values in place of the track's.
IngameConfiguration LevelConfigurationFor(const IngameDesign& design) {
    IngameConfiguration config;
    // The failure is non-fatal: the test is marked failed, but the function still returns a
    // configuration and the build goes on.
    if (std::string error = LoadIngameConfiguration(config); !error.empty()) {
        ADD_FAILURE() << error;
    }
    config.testingLevel = design.testingLevel;
    config.initialPlatformAmount = design.initialPlatformAmount;
    config.jumpCountToChangeColor = design.jumpCountToChangeColor;
    config.listGroundColors = design.groundColors;
    config.listLevelConfiguration = design.levels;
    config.listTankParamsConfiguration = design.tanks;
    config.minSawMovementSpeed = design.minSawMovementSpeed;
    config.maxSawMovementSpeed = design.maxSawMovementSpeed;
    return config;
}

// Far behind the start, where nothing meets a wall.
constexpr glm::vec3 kAside{0.0f, 0.0f, -500.0f};

void SetAside(const std::vector<WallController*>& walls) {
    for (WallController* wall : walls) {
        wall->GetTransform().SetPosition(kAside);
    }
}

// Keeps the level's walls set aside: the level places them in the frame the track runs out.
class WallsAside : public engine::Component {
public:
    // Repeated each frame, because a single move would miss walls that are placed later.
    void LateUpdate() override { SetAside(PoolManager::Instance()->Walls().List()); }
};

}  // namespace

// One band covers levels 1 to 1000, so a test can pick a level in that range without adding
// another. Each amount range is as narrow as it can be without being empty, its maximum one above
// its minimum, which keeps generated tracks nearly alike.
LevelConfiguration PlainBand() {
    LevelConfiguration band;
    band.minLevel = 1;
    band.maxLevel = 1000;
    band.backgroundTopColor = {0.2f, 0.4f, 0.8f, 1.0f};
    band.backgroundBottomColor = {0.9f, 0.8f, 0.6f, 1.0f};
    band.backgroundMusicClip = "LevelLoop";
    band.minPlayerJumpingPoints = 10;
    band.maxPlayerJumpingPoints = 11;
    band.minPlatformAmount = 15;
    band.maxPlatformAmount = 16;
    band.minHorizontalDeviation = 0;
    band.maxHorizontalDeviation = 1;
    band.minGroundAmountPerPlatform = 2;
    band.maxGroundAmountPerPlatform = 3;
    band.disableGroundFrequency = 0.0f;
    band.minPointAmount = 1;
    band.maxPointAmount = 2;
    band.minWallAmount = 3;
    band.maxWallAmount = 4;
    return band;
}

// Cuts the band's platform range from 15-16 to 4-5, so a run gets to the tank phase sooner. Design
// fields not named here keep their defaults.
IngameDesign ShortTankLevel(float magnetItemFrequency) {
    LevelConfiguration band = PlainBand();
    band.minPlatformAmount = 4;
    band.maxPlatformAmount = 5;
    band.magnetItemFrequency = magnetItemFrequency;
    return IngameDesign{.levels = {band}, .withTankPhase = true};
}

Services BuildServices(engine::Scene& scene, int32_t initialCoins) {
    // Both managers are registered before this scope ends, so the registry does not wake with
    // empty pointers. Inside the fixture's constructor the scope nests in the larger one.
    engine::Scene::BuildScope scope(scene);
    SceneObject& root = scene.CreateObject("Services");
    auto& registry = root.AddComponent<ServicesManager>();
    SoundManager& sound = AddSoundManager(root);
    auto& coins = root.AddComponent<CoinManager>();
    coins.initialCoins = initialCoins;
    registry.soundManager = &sound;
    registry.coinManager = &coins;
    return {&sound, &coins};
}

IngameFixture::IngameFixture(Harness& h, IngameDesign design) : h_(h), design_(std::move(design)) {
    // Services and record caches are static state that outlives a test, so they are cleared before
    // the new record is written. The saved level and tutorial mark are then applied on top of that
    // first record, and all of it is in place before the level is built.
    ServicesManager::ResetForTesting();
    PlayerDataHandler::ResetCachesForTesting();
    PlayerDataHandler::CreateFirstRecord(design_.initialCoins, {});
    PlayerDataHandler::UpdateCurrentLevel(design_.savedLevel);
    if (design_.watchedTutorial) {
        PlayerDataHandler::UpdateWatchedTutorial();
    }
    fireMeshes_ = {engine::ModelLibrary::Get("fire_0"), engine::ModelLibrary::Get("fire_1"),
                   engine::ModelLibrary::Get("fire_2")};

    const IngameConfiguration config = LevelConfigurationFor(design_);
    // The design's tank parameters, level bands and tank phase are checked together before the
    // level is built from them, so a mismatch shows up as a message on the test and not just as
    // odd play.
    if (std::string error = ValidateTankPhase(config.listTankParamsConfiguration,
                                              config.listLevelConfiguration, design_.tankPhase);
        !error.empty()) {
        ADD_FAILURE() << error;
    }

    // One build scope for all of it, so nothing wakes before the character and the camera
    // stand where the test wants them.
    engine::Scene& scene = h_.Scene();
    engine::Scene::BuildScope scope(scene);
    services_ = BuildServices(scene, design_.initialCoins);
    BuildViews(scene, design_);
    if (std::string error = BuildLevel(scene, config, design_.tankPhase); !error.empty()) {
        ADD_FAILURE() << error;
    }
    // The lookups have to follow BuildLevel. The scene owns these objects, so the pointers, and
    // the helpers that use them, are good only as long as the harness's scene keeps them.
    ingame_ = scene.FindObjectOfType<IngameManager>(true);
    player_ = scene.FindObjectOfType<PlayerController>(true);
    pool_ = scene.FindObjectOfType<PoolManager>(true);
    effects_ = scene.FindObjectOfType<EffectManager>(true);
    tank_ = ingame_->tankController;
    finish_ = ingame_->finishPlatformTrans;
    camera_ = player_->cameraController->Object().GetComponent<engine::Camera>();

    engine::Transform& cameraTransform = camera_->GetTransform();
    // Measured before the player is moved, as it is the fallback when the design gives no offset.
    // With the player built at (0, 1, 0) and the camera at (0, 6, -8), the offset is (0, 5, -8); a
    // start at (0, 1, 20) then puts the camera at (0, 6, 12). The offset used is stored back in
    // the design.
    const glm::vec3 builtOffset = cameraTransform.Position() - player_->GetTransform().Position();
    design_.cameraOffset = design_.cameraOffset.value_or(builtOffset);
    player_->GetTransform().SetPosition(design_.playerStart);
    cameraTransform.SetPosition(design_.playerStart + *design_.cameraOffset);
    if (!design_.withWalls) {
        scene.CreateObject("WallsAside").AddComponent<WallsAside>();
    }
}

IngameFixture::~IngameFixture() {
    ServicesManager::ResetForTesting();
}

// The downcast is unchecked, so call this only for a level whose manager has a tank controller.
TankController& IngameFixture::TankPhase() const {
    return *static_cast<TankController*>(tank_);
}

IngameViewController& IngameFixture::Hud() const {
    return *ViewManager::Instance()->View<IngameViewController>(ViewType::INGAME_VIEW);
}

// Needs a design with withTankPhase set, since the HUD template builds the panel only then;
// otherwise there is nothing to dereference.
UpgradePanelController& IngameFixture::Panel() const {
    return *Hud().upgradePanelController;
}

bool IngameFixture::StepUntilPanelShown(int maxFrames) const {
    return h_.StepUntil([&] { return Panel().Object().ActiveInHierarchy(); }, maxFrames);
}

// Moves the walls once, as they stand now. Walls the level places afterwards stay where it puts
// them, unlike in a design without walls.
void IngameFixture::SetWallsAside() const {
    SetAside(pool_->Walls().List());
}

// The two counting types share no counting base, so each is tried in turn. A null view or one of
// another type fails both casts and gives 0.
int IngameFixture::ShowCount(ViewType viewType) const {
    BaseViewController* view = ViewManager::Instance()->View(viewType);
    if (auto* counting = dynamic_cast<CountingView*>(view)) {
        return counting->shown;
    }
    if (auto* counting = dynamic_cast<CountingIngameView*>(view)) {
        return counting->shown;
    }
    return 0;
}

// Overlapping plays of one clip count separately, so a clip started twice and still sounding gives
// 2. Only one-shots on the sound source are looked at.
int IngameFixture::Sounding(const engine::AudioClipRef& clip) const {
    const std::vector<engine::AudioClipRef> playing =
        services_.sound->soundSource->PlayingOneShots();
    return static_cast<int>(std::count(playing.begin(), playing.end(), clip));
}

// Takes a point 10 units in front of the camera and slides it along the camera's right axis by the
// missing x. If the point ahead has x = 1 and the target is x = 3, it moves 2 units right before
// being projected. This is exact only while the camera's right axis lies along world x.
glm::vec2 IngameFixture::ScreenPointForWorldX(float x) const {
    const engine::Transform& t = camera_->GetTransform();
    const glm::vec3 ahead = t.Position() + t.Forward() * 10.0f;
    const glm::vec3 screen = camera_->WorldToScreenPoint(ahead + t.Right() * (x - ahead.x));
    return {screen.x, screen.y};
}

glm::vec3 IngameFixture::PlayerPosition() const {
    return player_->GetTransform().Position();
}

// Changes x alone, so height and progress along the track carry on as they were. It sets the
// position directly, without pointer input.
void IngameFixture::SteerTo(float x) const {
    glm::vec3 p = PlayerPosition();
    p.x = x;
    player_->GetTransform().SetPosition(p);
}

// The state is looked at between frames, so one that is entered and left within a single frame
// goes unnoticed.
bool IngameFixture::StepUntilState(PlayerState state, int maxFrames) const {
    return h_.StepUntil([&] { return player_->PlayerState() == state; }, maxFrames);
}

}  // namespace orvanta_test
