#include "tests/support/IngameFixture.h"

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/ProceduralMeshes.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Layers.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CoinManager.h"
#include "game/level/run/BoosterController.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlatformController.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PointController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/run/SquareFadeController.h"
#include "game/level/run/TankSeat.h"
#include "game/level/run/TrapController.h"
#include "game/level/run/obstacles/FireObstacleController.h"
#include "game/level/run/obstacles/IceObstacleController.h"
#include "game/level/run/obstacles/SawObstacleController.h"
#include "game/level/run/obstacles/SpikeObstacleController.h"
#include "game/level/tank/TankController.h"
#include "game/level/tank/WallController.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/PersistentObjects.h"
#include "game/screens/BaseViewController.h"
#include "game/screens/IngameViewController.h"
#include "game/screens/UpgradePanelController.h"
#include "game/screens/ViewManager.h"
#include "game/sound/GameSounds.h"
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
    void OnShow() override {
        ++shown;
        IngameViewController::OnShow();
    }
    int shown = 0;
};

// The HUD with what the tank phase needs of it: the magnet panel with its bar, and the upgrade
// panel.
engine::TemplateRef TankPhaseHudTemplate() {
    return engine::MakeTemplate("Ingame", [](SceneObject& root) {
        auto& hud = root.AddComponent<CountingIngameView>();
        hud.viewType = ViewType::INGAME_VIEW;
        root.AddComponent<engine::Canvas>();
        auto& rect = root.AddComponent<engine::RectTransform>();
        SceneObject& magnet = root.CreateChild("MagnetPanel");
        hud.magnetModePanelTrans = &magnet.AddComponent<engine::RectTransform>();
        hud.magnetModeSlider = &magnet.CreateChild("Bar").AddComponent<engine::Image>();
        hud.magnetModeSlider->fillMethod = engine::FillMethod::Horizontal;
        hud.upgradePanelController = &BuildUpgradePanel(rect);
    });
}

// A particle effect template for the effect pools.
engine::TemplateRef EffectTemplate(const std::string& name) {
    return engine::MakeTemplate(
        name, [](SceneObject& root) { root.AddComponent<engine::ParticleSystem>(); });
}

// A unit cube standing on its origin, like the game's figures.
engine::MeshRef StandingCube(const std::string& name, float size) {
    engine::MeshRef source = engine::ProceduralMeshes::Cube(size);
    auto mesh = std::make_shared<engine::Mesh>(name);
    *mesh = *source;
    for (glm::vec3& p : mesh->positions) {
        p.y += size * 0.5f;
    }
    mesh->MarkChanged();
    return mesh;
}

template <typename View>
engine::TemplateRef ViewTemplate(const std::string& name, ViewType type) {
    return engine::MakeTemplate(
        name, [type](SceneObject& root) { root.AddComponent<View>().viewType = type; });
}

template <typename Label>
engine::TemplateRef LabelTemplate(const std::string& name, engine::TextLabel3D* Label::*textField) {
    return engine::MakeTemplate(name, [textField](SceneObject& root) {
        auto& label = root.AddComponent<Label>();
        SceneObject& text = root.CreateChild("Text");
        // Laid flat on the tile, read from the camera above and behind it.
        text.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        label.*textField = &text.AddComponent<engine::TextLabel3D>();
    });
}

engine::TemplateRef SolidObstacleTemplate(const std::string& name, ObstacleType type,
                                          const std::vector<engine::MeshRef>& meshes) {
    return engine::MakeTemplate(name, [type, meshes](SceneObject& root) {
        root.SetLayer(Layers::Obstacle);
        auto& renderer = root.AddComponent<engine::MeshRenderer>();
        renderer.SetMesh(meshes.empty() ? StandingCube("spike", 1.0f) : meshes.front());
        auto& box = root.AddComponent<engine::BoxCollider>();
        box.SetCenter({0.0f, 0.5f, 0.0f});
        box.SetSize({1.6f, 1.0f, 1.6f});
        if (type == ObstacleType::FIRE_OBSTACLE) {
            auto& fire = root.AddComponent<FireObstacleController>();
            fire.meshFilter = &renderer;
            fire.fireMeshes = meshes;
        } else if (type == ObstacleType::ICE_OBSTACLE) {
            auto& ice = root.AddComponent<IceObstacleController>();
            ice.meshFilter = &renderer;
            ice.iceMeshes = meshes;
        } else {
            root.AddComponent<SpikeObstacleController>();
        }
        root.GetComponent<ObstacleController>()->obstacleType = type;
    });
}

engine::TemplateRef SawTemplate(float minSpeed, float maxSpeed) {
    return engine::MakeTemplate("Saw", [minSpeed, maxSpeed](SceneObject& root) {
        auto& saw = root.AddComponent<SawObstacleController>();
        saw.obstacleType = ObstacleType::SAW_OBSTACLE;
        saw.minSawMovementSpeed = minSpeed;
        saw.maxSawMovementSpeed = maxSpeed;
        // The blade slides at its mount's height; it turns about its own centre.
        SceneObject& mount = root.CreateChild("Mount");
        mount.GetTransform().SetLocalPosition({0.0f, 0.6f, 0.0f});
        SceneObject& blade = mount.CreateChild("Blade");
        blade.SetLayer(Layers::Obstacle);
        blade.AddComponent<engine::MeshRenderer>().SetMesh(
            engine::ProceduralMeshes::Cylinder(0.6f, 0.1f));
        blade.AddComponent<engine::BoxCollider>().SetSize({1.2f, 1.2f, 0.2f});
        saw.sawObjectTrans = &blade.GetTransform();
    });
}

}  // namespace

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

IngameDesign ShortTankLevel(float magnetItemFrequency) {
    LevelConfiguration band = PlainBand();
    band.minPlatformAmount = 4;
    band.maxPlatformAmount = 5;
    band.magnetItemFrequency = magnetItemFrequency;
    return IngameDesign{.levels = {band}, .withTankPhase = true};
}

Services BuildServices(engine::Scene& scene, int32_t initialCoins) {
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
    ServicesManager::ResetForTesting();
    PlayerDataHandler::ResetCachesForTesting();
    PlayerDataHandler::CreateFirstRecord(design_.initialCoins, {});
    PlayerDataHandler::UpdateCurrentLevel(design_.savedLevel);
    if (design_.watchedTutorial) {
        PlayerDataHandler::UpdateWatchedTutorial();
    }

    fireMeshes_ = {StandingCube("fire0", 1.0f), StandingCube("fire1", 0.9f),
                   StandingCube("fire2", 0.8f)};
    iceMeshes_ = {StandingCube("ice0", 1.0f), StandingCube("ice1", 0.95f)};

    engine::Scene& scene = h_.Scene();
    engine::Scene::BuildScope scope(scene);
    services_ = BuildServices(scene, design_.initialCoins);

    SceneObject& viewsRoot = scene.CreateObject("Views");
    viewsRoot.CreateChild("Canvas");
    auto& views = viewsRoot.AddComponent<ViewManager>();
    views.homeViewControllerTemplate = ViewTemplate<CountingView>("Home", ViewType::HOME_VIEW);
    views.dailyRewardViewControllerTemplate =
        ViewTemplate<CountingView>("DailyReward", ViewType::DAILY_REWARD_VIEW);
    views.loadingViewControllerTemplate =
        ViewTemplate<CountingView>("Loading", ViewType::LOADING_VIEW);
    views.ingameViewControllerTemplate =
        design_.withTankPhase ? TankPhaseHudTemplate()
                              : ViewTemplate<CountingIngameView>("Ingame", ViewType::INGAME_VIEW);
    views.reviveViewControllerTemplate =
        design_.reviveView ? design_.reviveView
                           : ViewTemplate<CountingView>("Revive", ViewType::REVIVE_VIEW);
    views.endGameViewControllerTemplate =
        ViewTemplate<CountingView>("EndGame", ViewType::ENDGAME_VIEW);
    views.characterViewControllerTemplate =
        ViewTemplate<CountingView>("Character", ViewType::CHARACTER_VIEW);

    // Pools and their templates.
    SceneObject& poolObject = scene.CreateObject("PoolManager");
    pool_ = &poolObject.AddComponent<PoolManager>();
    pool_->platformControllerTemplate = engine::MakeTemplate(
        "Platform", [](SceneObject& root) { root.AddComponent<PlatformController>(); });
    pool_->groundControllerTemplate = engine::MakeTemplate("Ground", [](SceneObject& root) {
        root.SetLayer(Layers::Ground);
        auto& ground = root.AddComponent<GroundController>();
        ground.meshRenderer = &root.AddComponent<engine::MeshRenderer>();
        ground.meshRenderer->SetMesh(engine::ProceduralMeshes::RoundedSlab({3.6f, 3.6f}, 0.4f));
        auto& box = root.AddComponent<engine::BoxCollider>();
        box.SetCenter({0.0f, -0.2f, 0.0f});
        box.SetSize({3.6f, 0.6f, 3.6f});
    });
    pool_->pointControllerTemplate =
        LabelTemplate<PointController>("PointLabel", &PointController::pointText);
    pool_->boosterControllerTemplate =
        LabelTemplate<BoosterController>("BoosterLabel", &BoosterController::boosterText);
    pool_->trapControllerTemplate =
        LabelTemplate<TrapController>("TrapLabel", &TrapController::trapTypeText);
    pool_->obstacleControllerTemplates = {
        {ObstacleType::SPIKE_OBSTACLE,
         SolidObstacleTemplate("Spike", ObstacleType::SPIKE_OBSTACLE, {})},
        {ObstacleType::FIRE_OBSTACLE,
         SolidObstacleTemplate("Fire", ObstacleType::FIRE_OBSTACLE, fireMeshes_)},
        {ObstacleType::ICE_OBSTACLE,
         SolidObstacleTemplate("Ice", ObstacleType::ICE_OBSTACLE, iceMeshes_)},
        {ObstacleType::SAW_OBSTACLE,
         SawTemplate(design_.minSawMovementSpeed, design_.maxSawMovementSpeed)},
    };
    if (design_.withTankPhase) {
        AssignTankPhaseTemplates(*pool_, design_.tankPhase);
        SceneObject& effectsObject = scene.CreateObject("EffectManager");
        effects_ = &effectsObject.AddComponent<EffectManager>();
        effects_->collectCoinItemEffectTemplate = EffectTemplate("CoinEffect");
        effects_->collectMagnetItemEffectTemplate = EffectTemplate("MagnetEffect");
        effects_->bulletExplodeEffectTemplate = EffectTemplate("BulletEffect");
        effects_->tankExplodeEffectTemplate = EffectTemplate("TankEffect");
        effects_->playerExplodeEffectTemplate = EffectTemplate("PlayerEffect");
        effects_->squareFadeControllerTemplate =
            engine::MakeTemplate("Square", [](SceneObject& root) {
                root.AddComponent<SquareFadeController>().spriteRenderr =
                    &root.AddComponent<engine::SpriteRenderer>();
            });
    } else if (design_.withWalls) {
        pool_->wallControllerTemplate = engine::MakeTemplate("Wall", [](SceneObject& root) {
            root.SetLayer(Layers::Wall);
            root.AddComponent<WallController>();
            auto& box = root.AddComponent<engine::BoxCollider>();
            box.SetCenter({0.0f, 1.5f, 0.0f});
            box.SetSize({14.0f, 3.0f, 1.0f});
        });
    }

    // The character: a kinematic body with the figure's hull, and the figure as a child.
    SceneObject& character = scene.CreateObject("Player");
    character.SetLayer(Layers::Player);
    character.GetTransform().SetPosition(design_.playerStart);
    engine::MeshRef figureMesh = StandingCube("figure", 1.0f);
    auto& body = character.AddComponent<engine::Rigidbody>();
    auto& hull = character.AddComponent<engine::MeshCollider>();
    hull.SetSharedMesh(figureMesh);
    player_ = &character.AddComponent<PlayerController>();
    player_->playerRigidbody = &body;
    player_->meshCollider = &hull;
    SceneObject& figure = character.CreateChild("Figure");
    figure.SetLayer(Layers::Player);
    player_->meshRenderer = &figure.AddComponent<engine::MeshRenderer>(
        figureMesh, engine::MakeMaterial("figure", {1.0f, 0.8f, 0.3f, 1.0f}));
    player_->burnedEffect = &character.CreateChild("Burned").AddComponent<engine::ParticleSystem>();
    player_->freezedEffect =
        &character.CreateChild("Freezed").AddComponent<engine::ParticleSystem>();

    SceneObject& cameraObject = scene.CreateObject("Camera");
    cameraObject.GetTransform().SetPosition(design_.playerStart + design_.cameraOffset);
    cameraObject.GetTransform().SetEulerAngles({25.0f, 0.0f, 0.0f});
    camera_ = &cameraObject.AddComponent<engine::Camera>();

    if (design_.withTankPhase) {
        tank_ = &BuildTank(scene, design_.tankPhase);
        finish_ = &BuildFinishLine(scene);
    } else {
        SceneObject& tankObject = scene.CreateObject("Tank");
        tankObject.SetLayer(Layers::Tank);
        tank_ = &tankObject.AddComponent<TankSeat>();
        SceneObject& seat = tankObject.CreateChild("Seat");
        seat.GetTransform().SetLocalPosition({0.0f, 1.5f, 0.0f});
        tank_->playerPoint = &seat.GetTransform();

        finish_ = &scene.CreateObject("Finish");
        finish_->SetLayer(Layers::Finish);
        finish_->AddComponent<engine::BoxCollider>().SetSize({14.0f, 1.0f, 2.0f});
    }

    SceneObject& ingameObject = scene.CreateObject("IngameManager");
    ingame_ = &ingameObject.AddComponent<IngameManager>();
    ingame_->testingLevel = design_.testingLevel;
    ingame_->initialPlatformAmount = design_.initialPlatformAmount;
    ingame_->jumpCountToChangeColor = design_.jumpCountToChangeColor;
    ingame_->listGroundColors = design_.groundColors;
    ingame_->listLevelConfiguration = design_.levels;
    ingame_->listTankParamsConfiguration = design_.tanks;
    ingame_->backgroundMusicClips = {GameSounds::LevelMusic()};
    ingame_->backgroundMaterial =
        engine::MakeMaterial("backdrop", glm::vec4(1.0f), engine::Shading::Gradient);
    ingame_->groundMaterial = engine::MakeMaterial("ground");
    ingame_->tankController = tank_;
    ingame_->finishPlatformTrans = finish_;
}

IngameFixture::~IngameFixture() {
    ServicesManager::ResetForTesting();
}

TankController& IngameFixture::TankPhase() const {
    return *static_cast<TankController*>(tank_);
}

IngameViewController& IngameFixture::Hud() const {
    return *ViewManager::Instance()->View<IngameViewController>(ViewType::INGAME_VIEW);
}

UpgradePanelController& IngameFixture::Panel() const {
    return *Hud().upgradePanelController;
}

bool IngameFixture::StepUntilPanelShown(int maxFrames) const {
    return h_.StepUntil([&] { return Panel().Object().ActiveInHierarchy(); }, maxFrames);
}

void IngameFixture::SetWallsAside() const {
    for (WallController* wall : pool_->ListWallController()) {
        wall->GetTransform().SetPosition({0.0f, 0.0f, -500.0f});
    }
}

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

int IngameFixture::Sounding(const engine::AudioClipRef& clip) const {
    const std::vector<engine::AudioClipRef> playing =
        services_.sound->soundSource->PlayingOneShots();
    return static_cast<int>(std::count(playing.begin(), playing.end(), clip));
}

glm::vec2 IngameFixture::ScreenPointForWorldX(float x) const {
    const engine::Transform& t = camera_->GetTransform();
    const glm::vec3 ahead = t.Position() + t.Forward() * 10.0f;
    const glm::vec3 screen = camera_->WorldToScreenPoint(ahead + t.Right() * (x - ahead.x));
    return {screen.x, screen.y};
}

glm::vec3 IngameFixture::PlayerPosition() const {
    return player_->GetTransform().Position();
}

void IngameFixture::SteerTo(float x) const {
    glm::vec3 p = PlayerPosition();
    p.x = x;
    player_->GetTransform().SetPosition(p);
}

bool IngameFixture::StepUntilState(PlayerState state, int maxFrames) const {
    return h_.StepUntil([&] { return player_->PlayerState() == state; }, maxFrames);
}

}  // namespace orvanta_test
