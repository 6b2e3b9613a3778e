#include "game/scenes/MenuScenes.h"

#include "engine/assets/ModelLibrary.h"
#include "engine/assets/ProceduralMeshes.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/economy/CharacterInforController.h"
#include "game/economy/CharacterManager.h"
#include "game/level/run/SquareFadeController.h"
#include "game/scenes/IngameTemplates.h"
#include "game/scenes/PersistentObjects.h"
#include "game/screens/CharacterViewController.h"
#include "game/screens/HomeManager.h"
#include "game/screens/LoadingManager.h"
#include "game/screens/ViewManager.h"

namespace Orvanta {

namespace {

using engine::ModelLibrary;
using engine::SceneObject;

// The menus' sky: the first ground colours' warm evening blue.
constexpr glm::vec4 kSkyTop{0.30f, 0.55f, 0.95f, 1.0f};
constexpr glm::vec4 kSkyBottom{0.98f, 0.78f, 0.62f, 1.0f};
constexpr glm::vec4 kStandColor{0.36f, 0.62f, 1.0f, 1.0f};
constexpr float kStandScale = 2.6f;   // the tile model, as a stand for one figure
constexpr float kFigureScale = 2.2f;  // figures are shown larger than on the track
// The carousel: figures large enough that, 20 units apart, the neighbours peek in at the edges.
constexpr float kCarouselFigureScale = 9.0f;
constexpr float kCarouselStandScale = 9.0f;
constexpr float kCarouselCameraX = -62.0f;
constexpr float kCarouselCameraY = 13.0f;
constexpr float kCarouselCameraPitch = 6.0f;
constexpr float kCarouselNameHeight = 17.0f;  // above the stand's top
constexpr float kCarouselNameSize = 3.2f;

void SetMenuLighting() {
    engine::LightSettings& light = engine::Renderer::Lighting();
    light = engine::LightSettings{};
    light.sunDirection = {-0.3f, -1.0f, 0.4f};
    light.sunIntensity = 0.9f;
    light.ambientColor = {0.55f, 0.56f, 0.64f};
    light.shadowDistance = 40.0f;
}

// A camera at `position` looking down by `pitch` degrees, with the gradient sky behind all;
// returns its node, which a scene may turn further.
engine::Transform& BuildMenuCamera(engine::Scene& scene, glm::vec3 position, float pitch) {
    SceneObject& o = scene.CreateObject("Camera");
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetEulerAngles({pitch, 0.0f, 0.0f});
    o.AddComponent<engine::Camera>().farClip = 400.0f;
    const engine::MaterialRef sky =
        engine::MakeMaterial("Backdrop", glm::vec4(1.0f), engine::Shading::Gradient);
    sky->castShadows = false;
    sky->SetColor("_TopColor", kSkyTop);
    sky->SetColor("_BottomColor", kSkyBottom);
    SceneObject& backdrop = o.CreateChild("Backdrop");
    backdrop.GetTransform().SetLocalPosition({0.0f, 0.0f, 300.0f});
    auto& renderer = backdrop.AddComponent<engine::MeshRenderer>(
        engine::ProceduralMeshes::QuadFacingBack({1500.0f, 1500.0f}), sky);
    renderer.castShadows = false;
    renderer.receiveShadows = false;
    return o.GetTransform();
}

// The tile model as a stand; returns its renderer, whose bounds tell where its top is.
engine::MeshRenderer& BuildStand(engine::Scene& scene, glm::vec3 at) {
    SceneObject& stand = scene.CreateObject("Platform");
    stand.GetTransform().SetPosition(at);
    stand.GetTransform().SetLocalScale(glm::vec3(kStandScale));
    return stand.AddComponent<engine::MeshRenderer>(ModelLibrary::Get("ground_tile"),
                                                    engine::MakeMaterial("Stand", kStandColor));
}

// A figure node standing on `stand`, to be dressed as the selected roster entry.
engine::MeshRenderer& BuildFigure(engine::Scene& scene, const engine::MeshRenderer& stand) {
    const engine::Bounds top = stand.WorldBounds();
    SceneObject& figure = scene.CreateObject("Character");
    figure.GetTransform().SetPosition(
        {stand.GetTransform().Position().x, top.max.y, stand.GetTransform().Position().z});
    figure.GetTransform().SetLocalScale(glm::vec3(kFigureScale));
    return figure.AddComponent<engine::MeshRenderer>(ModelLibrary::Get("animal_fox"),
                                                     engine::MakeMaterial("Figure"));
}

}  // namespace

std::string BuildHomeScene(engine::Scene& scene) {
    if (std::string error = BuildPersistentObjects(scene); !error.empty()) {
        return error;
    }
    engine::Scene::BuildScope scope(scene);
    SetMenuLighting();
    // From afar and level, with the stand just below the middle of the picture: the jump rises
    // into the space under the title, and the play button sits below the stand.
    BuildMenuCamera(scene, {0.0f, 2.0f, -25.0f}, 0.0f);
    engine::MeshRenderer& stand = BuildStand(scene, {0.0f, 0.0f, 0.0f});
    engine::MeshRenderer& figure = BuildFigure(scene, stand);

    SceneObject& square = scene.Instantiate(SquareFadeTemplate(), figure.GetTransform().Position(),
                                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    square.GetTransform().SetLocalScale(glm::vec3(kStandScale));

    auto& home = scene.CreateObject("HomeManager").AddComponent<HomeManager>();
    home.platformTrans = &stand.GetTransform();
    home.meshFilter = &figure;
    home.meshRenderer = &figure;
    home.squareEffectController = square.GetComponent<SquareFadeController>();
    return "";
}

std::string BuildLoadingScene(engine::Scene& scene) {
    if (std::string error = BuildPersistentObjects(scene); !error.empty()) {
        return error;
    }
    engine::Scene::BuildScope scope(scene);
    BuildMenuCamera(scene, {0.0f, 0.0f, 0.0f}, 0.0f);
    scene.CreateObject("LoadingManager").AddComponent<LoadingManager>();
    return "";
}

std::string BuildCharacterScene(engine::Scene& scene) {
    if (std::string error = BuildPersistentObjects(scene); !error.empty()) {
        return error;
    }
    engine::Scene::BuildScope scope(scene);
    SetMenuLighting();
    // The row runs along the depth axis and the camera looks at it from the side, so the row
    // slides across the screen: the figures' right is the camera's left.
    BuildMenuCamera(scene, {kCarouselCameraX, kCarouselCameraY, 0.0f}, kCarouselCameraPitch)
        .SetEulerAngles({kCarouselCameraPitch, 90.0f, 0.0f});

    engine::MeshRenderer& stand = BuildStand(scene, {0.0f, 0.0f, 0.0f});
    stand.GetTransform().SetLocalScale(glm::vec3(kCarouselStandScale));
    const float top = stand.WorldBounds().max.y;

    SceneObject& row = scene.CreateObject("CharacterManager");
    row.GetTransform().SetPosition({0.0f, top, 0.0f});
    auto& manager = row.AddComponent<CharacterManager>();
    manager.figureScale = kCarouselFigureScale;
    manager.figureTurn = -90.0f;  // the figures face +z; the camera looks along +x

    SceneObject& name = scene.CreateObject("AnimalName");
    name.GetTransform().SetPosition({0.0f, top + kCarouselNameHeight, 0.0f});
    name.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // read from the camera's side
    auto& label = name.AddComponent<engine::TextLabel3D>();
    label.SetSize(kCarouselNameSize);
    label.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    manager.textAnimal = &label;

    manager.started.Subscribe([] {
        if (ViewManager* views = ViewManager::Instance()) {
            views->OnShowView(ViewType::CHARACTER_VIEW);
        }
    });
    manager.currentCharacterChanged.Subscribe([](CharacterInforController& entry) {
        const ViewManager* views = ViewManager::Instance();
        if (CharacterViewController* screen = views ? views->CharacterViewController() : nullptr) {
            screen->UpdateCharacterInfor(entry);
        }
    });
    return "";
}

}  // namespace Orvanta
