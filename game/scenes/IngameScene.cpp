#include "game/scenes/IngameScene.h"

#include <array>
#include <cmath>

#include "engine/assets/ModelLibrary.h"
#include "engine/assets/ProceduralMeshes.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Layers.h"
#include "game/core/ServicesManager.h"
#include "game/economy/CharacterContainer.h"
#include "game/economy/CharacterInforController.h"
#include "game/level/run/BackgroundController.h"
#include "game/level/run/CameraController.h"
#include "game/level/run/CameraRotator.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PoolManager.h"
#include "game/level/tank/TankController.h"
#include "game/scenes/IngameConfig.h"
#include "game/scenes/IngameTemplates.h"
#include "game/scenes/PersistentObjects.h"
#include "game/scenes/TankPhaseTemplates.h"
#include "game/sound/GameSounds.h"

namespace Orvanta {

namespace {

using engine::ModelLibrary;
using engine::SceneObject;

int32_t testingLevelOverride = 0;

// The character starts at the origin; the camera looks at it from behind and above.
constexpr glm::vec3 kPlayerStart{0.0f, 0.0f, 0.0f};
constexpr glm::vec3 kCameraOffset{0.0f, 16.0f, -15.0f};
constexpr float kCameraPitch = 40.0f;  // degrees down
constexpr float kFigureScale = 1.25f;
constexpr float kFigureCentreHeight = 0.75f;

// The backdrop: scenery floating beside and below the track, as far as the longest level goes.
constexpr float kBackdropStart = -20.0f;
constexpr float kBackdropEnd = 1000.0f;
constexpr float kBackdropPitch = 24.0f;

void SetLighting() {
    engine::LightSettings& light = engine::Renderer::Lighting();
    light = engine::LightSettings{};
    // High and a little behind the track. The figure throws no shadow of its own: a slanted
    // one would point beside the tile it comes down on; a round one lies straight under it.
    light.sunDirection = {-0.2f, -1.0f, 0.25f};
    light.sunIntensity = 0.9f;
    light.ambientColor = {0.5f, 0.52f, 0.6f};
    light.shadowDistance = 60.0f;
}

PlayerController& BuildCharacter(engine::Scene& scene, const IngameConfiguration& config) {
    // Dressed as the selected figure of the roster.
    const CharacterContainer* roster = ServicesManager::Get<CharacterContainer>();
    const CharacterInforController* entry = roster ? roster->SelectedCharacterInfor() : nullptr;
    const engine::MeshRef mesh = entry ? entry->Mesh() : ModelLibrary::Get("animal_fox");
    engine::MaterialRef material = entry ? entry->Material() : nullptr;
    if (!material) {
        material = engine::MakeMaterial("Figure");
    }

    SceneObject& character = scene.CreateObject("Player");
    character.SetLayer(Layers::Player);
    character.GetTransform().SetPosition(kPlayerStart);
    auto& body = character.AddComponent<engine::Rigidbody>();
    body.SetKinematic(true);
    auto& hull = character.AddComponent<engine::MeshCollider>();
    hull.SetSharedMesh(mesh);
    auto& player = character.AddComponent<PlayerController>();
    static_cast<PlayerControllerConfiguration&>(player) = config;
    player.playerRigidbody = &body;
    player.meshCollider = &hull;

    // The figure a little larger than the roster's model, so it reads well over the wide tiles.
    SceneObject& figure = character.CreateChild("Figure");
    figure.SetLayer(Layers::Player);
    figure.GetTransform().SetLocalScale(glm::vec3(kFigureScale));
    player.meshRenderer = &figure.AddComponent<engine::MeshRenderer>(mesh, material);
    player.meshRenderer->castShadows = false;

    const auto effect = [&character](const char* name, const engine::ParticleSettings& settings) {
        SceneObject& o = character.CreateChild(name);
        o.GetTransform().SetLocalPosition({0.0f, kFigureCentreHeight, 0.0f});
        auto& particles = o.AddComponent<engine::ParticleSystem>();
        particles.settings = settings;
        return &particles;
    };
    player.burnedEffect = effect("BurnedEffect", BurnedEffectSettings());
    player.freezedEffect = effect("FreezedEffect", FreezedEffectSettings());
    return player;
}

CameraController& BuildCamera(engine::Scene& scene, const IngameConfiguration& config,
                              const engine::MaterialRef& backdrop) {
    SceneObject& o = scene.CreateObject("Camera");
    o.GetTransform().SetPosition(kPlayerStart + kCameraOffset);
    o.GetTransform().SetEulerAngles({kCameraPitch, 0.0f, 0.0f});
    auto& camera = o.AddComponent<engine::Camera>();
    camera.farClip = 600.0f;
    // A taller phone sees further ahead, not less of the track's width: the tiles keep their
    // size across the screen and a drag steers as far on every phone.
    camera.keepWidthAspect = engine::Screen::kWidestPlayAspect;
    auto& follow = o.AddComponent<CameraController>();
    static_cast<CameraControllerConfiguration&>(follow) = config;

    // The sky: a gradient wall riding far behind everything with the camera, coloured by the
    // level band through the in-game controller.
    SceneObject& sky = o.CreateChild("Backdrop");
    sky.GetTransform().SetLocalPosition({0.0f, 0.0f, 500.0f});
    auto& renderer = sky.AddComponent<engine::MeshRenderer>(
        engine::ProceduralMeshes::QuadFacingBack({2500.0f, 2500.0f}), backdrop);
    renderer.castShadows = false;
    renderer.receiveShadows = false;
    return follow;
}

// Islands, rocks and clouds on both sides of the track, each turning slowly, each switched off
// once the character has passed it.
void BuildBackdropPieces(engine::Scene& scene) {
    struct Kind {
        const char* model;
        float depthBelow;  // below the track
        float side;        // distance to the side of the track
        float scale;
    };
    static constexpr std::array<Kind, 5> kKinds{{
        {"island", 9.0f, 17.0f, 1.0f},
        {"cloud_a", 16.0f, 13.0f, 1.0f},
        {"rocks", 12.0f, 22.0f, 0.9f},
        {"cloud_b", 20.0f, 24.0f, 1.2f},
        {"hills", 14.0f, 30.0f, 1.0f},
    }};
    const engine::MaterialRef& material = ModelMaterial();
    int index = 0;
    for (float z = kBackdropStart; z < kBackdropEnd; z += kBackdropPitch, ++index) {
        const Kind& kind = kKinds[static_cast<std::size_t>(index) % kKinds.size()];
        // A fixed scatter (not the engine's random source, which the level's build draws from).
        const float jitter = std::sin(static_cast<float>(index) * 12.9898f) * 0.5f + 0.5f;
        const float side = (index % 2 == 0) ? -1.0f : 1.0f;
        SceneObject& piece = scene.CreateObject(std::string("Backdrop_") + kind.model);
        piece.GetTransform().SetPosition({side * (kind.side + 6.0f * jitter),
                                          -kind.depthBelow - 4.0f * jitter, z + 8.0f * jitter});
        piece.GetTransform().SetEulerAngles({0.0f, 360.0f * jitter, 0.0f});
        piece.GetTransform().SetLocalScale(glm::vec3(kind.scale * (0.8f + 0.4f * jitter)));
        auto& renderer =
            piece.AddComponent<engine::MeshRenderer>(ModelLibrary::Get(kind.model), material);
        renderer.castShadows = false;
        piece.AddComponent<CameraRotator>();
        piece.AddComponent<BackgroundController>();
    }
}

// Paper bits on both sides of the finish line, played when the tank crosses it.
void AddConfetti(SceneObject& finish, std::vector<engine::ParticleSystem*>& confetti) {
    const glm::vec4 colors[] = {{1.0f, 0.35f, 0.6f, 1.0f}, {0.3f, 0.85f, 1.0f, 1.0f}};
    float x = -5.0f;
    for (const glm::vec4& color : colors) {
        SceneObject& o = finish.CreateChild("Confetti");
        o.GetTransform().SetLocalPosition({x, 0.5f, 0.0f});
        auto& particles = o.AddComponent<engine::ParticleSystem>();
        particles.settings = ConfettiSettings();
        particles.settings.startColor = color;
        confetti.push_back(&particles);
        x = -x;
    }
}

}  // namespace

void SetTestingLevelOverride(int32_t level) {
    testingLevelOverride = level;
}

std::string BuildIngameScene(engine::Scene& scene) {
    IngameConfiguration config;
    if (std::string error = LoadIngameConfiguration(config); !error.empty()) {
        return error;
    }
    const TankPhaseDesign design;
    if (std::string error = ValidateTankPhase(config.listTankParamsConfiguration,
                                              config.listLevelConfiguration, design);
        !error.empty()) {
        return IngameConfigurationFile() + ": ingameManager." + error;
    }
    if (testingLevelOverride != 0) {
        config.testingLevel = testingLevelOverride;
    }
    // Every model once, while the loading screen is up: pieces made later in the level (an
    // obstacle kind seen for the first time) then parse nothing mid-run.
    engine::ModelLibrary::LoadAll();
    if (std::string error = BuildPersistentObjects(scene); !error.empty()) {
        return error;
    }
    return BuildLevel(scene, config, design);
}

std::string BuildLevel(engine::Scene& scene, const IngameConfiguration& config,
                       const TankPhaseDesign& design) {
    engine::Scene::BuildScope scope(scene);
    SetLighting();
    const engine::MaterialRef backdrop =
        engine::MakeMaterial("Backdrop", glm::vec4(1.0f), engine::Shading::Gradient);
    backdrop->castShadows = false;

    // The character before the camera: each frame it steers with the view the player saw, and
    // the camera then follows where it went.
    PlayerController& player = BuildCharacter(scene, config);
    player.cameraController = &BuildCamera(scene, config, backdrop);
    player.cameraController->target = &player.GetTransform();
    BuildBackdropPieces(scene);

    auto& pool = scene.CreateObject("PoolManager").AddComponent<PoolManager>();
    AssignTankPhaseTemplates(pool, design);
    SetPoolTemplates(pool, config);
    if (std::string error = ValidatePoolTemplates(pool); !error.empty()) {
        return "Ingame scene: " + error;
    }
    SetEffectTemplates(scene.CreateObject("EffectManager").AddComponent<EffectManager>());
    BuildLandingGuide(scene);

    auto& ingame = scene.CreateObject("IngameManager").AddComponent<IngameManager>();
    static_cast<IngameManagerConfiguration&>(ingame) = config;
    ingame.backgroundMusicClips = {GameSounds::LevelMusic()};
    ingame.backgroundMaterial = backdrop;
    ingame.groundMaterial = engine::MakeMaterial("Ground");
    ingame.tankController = &BuildTank(scene, design);
    SceneObject& finish = BuildFinishLine(scene);
    AddConfetti(finish, ingame.confettiEffects);
    ingame.finishPlatformTrans = &finish;
    return "";
}

}  // namespace Orvanta
