/*
 * Builds the objects of the tank part of a level and checks the data they are made from. BuildTank
 * and BuildFinishLine create their objects in a scene at once, while the bullet, wall and item
 * functions return templates whose build function makes each copy; AssignTankPhaseTemplates puts
 * those into the pool. The builders hand their controllers direct pointers to the parts made
 * around them. They do not check the design themselves, so ValidateTankPhase belongs before them
 * and ValidatePoolTemplates after the pool is filled; both return the first problem found, or an
 * empty string.
 */
#include "game/scenes/TankPhaseTemplates.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "engine/assets/ModelLibrary.h"
#include "engine/assets/ProceduralMeshes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Layers.h"
#include "game/level/run/PoolManager.h"
#include "game/level/run/obstacles/ObstacleController.h"
#include "game/level/tank/BulletController.h"
#include "game/level/tank/HealthBarController.h"
#include "game/level/tank/ItemController.h"
#include "game/level/tank/RoadController.h"
#include "game/level/tank/TankController.h"
#include "game/level/tank/WallController.h"

namespace Orvanta {

namespace {

using engine::SceneObject;

constexpr float kBrickFit = 0.98f;  // bodies a little smaller than the bricks, so none overlap
// Factors on design.brickMass that WallTemplate deals out in turn, starting over after seven
// bricks.
constexpr float kBrickMassSpread[] = {1.0f, 0.8f, 1.2f, 0.9f, 1.1f, 0.85f, 1.25f};
constexpr float kHealthBarWidth = 300.0f;  // canvas units before the bar is sized to the wall
constexpr float kHealthBarHeight = 34.0f;
constexpr int kHealthBarCanvasOrder = -10;  // under the HUD

// The bullet, wall and item templates call this once, outside their build function, so that the
// copies of one template share a material.
engine::MaterialRef ModelMaterial(const std::string& model) {
    const engine::ModelInfo& info = engine::ModelLibrary::Info(model);
    // Voxel models carry their colours; glowing ones are drawn without light.
    return engine::MakeMaterial(model, glm::vec4(1.0f),
                                info.emissive ? engine::Shading::Unlit : engine::Shading::Lit);
}

// ---- validation --------------------------------------------------------------------------

template <typename Type, typename Entry>
bool HasTemplate(const std::vector<Entry>& templates, Type type, Type Entry::*entryType) {
    // An entry counts only when its type matches and its template is set, so a listed type with an
    // empty template is reported like a missing one. The member pointer lets one check serve items
    // and obstacles alike.
    return std::any_of(templates.begin(), templates.end(), [&](const Entry& entry) {
        return entry.*entryType == type && entry.controllerTemplate;
    });
}

}  // namespace

std::string ValidateTankPhase(const std::vector<TankParamsConfiguration>& tankBands,
                              const std::vector<LevelConfiguration>& levelBands,
                              const TankPhaseDesign& design) {
    if (tankBands.empty()) {
        return "listTankParamsConfiguration: needs at least one tank band";
    }
    // Bands are counted from 0 in the message: a minimum of 0 in the third band is reported as
    // listLevelConfiguration[2].
    for (std::size_t i = 0; i < levelBands.size(); ++i) {
        if (levelBands[i].MinWallHealthAmount() < 1) {
            return "listLevelConfiguration[" + std::to_string(i) +
                   "].minWallHealthAmount: must be 1 or more, or a wall could never be shot "
                   "down (got " +
                   std::to_string(levelBands[i].MinWallHealthAmount()) + ")";
        }
    }
    if (design.wallColumns < 1 || design.wallRows < 1) {
        return "TankPhaseDesign.wallColumns, wallRows: a wall needs at least one brick (got " +
               std::to_string(design.wallColumns) + " x " + std::to_string(design.wallRows) + ")";
    }
    if (design.itemPoints.empty()) {
        return "TankPhaseDesign.itemPoints: a wall needs at least one item point";
    }
    return "";
}

// AssignTankPhaseTemplates fills the bullet, wall and item fields checked here but not the
// obstacle list, so the obstacle templates must have been set separately before this can return an
// empty string.
std::string ValidatePoolTemplates(const PoolManager& pool) {
    if (!pool.bulletControllerTemplate) {
        return "PoolManager.bulletControllerTemplate: not set";
    }
    if (!pool.wallControllerTemplate) {
        return "PoolManager.wallControllerTemplate: not set";
    }
    for (const ItemType type : {ItemType::COIN, ItemType::MAGNET}) {
        if (!HasTemplate(pool.itemControllerTemplates, type, &ItemControllerTemplate::itemType)) {
            return "PoolManager.itemControllerTemplates: no template of type " + EnumName(type);
        }
    }
    for (const ObstacleType kind : {ObstacleType::SPIKE_OBSTACLE, ObstacleType::FIRE_OBSTACLE,
                                    ObstacleType::ICE_OBSTACLE, ObstacleType::SAW_OBSTACLE}) {
        if (!HasTemplate(pool.obstacleControllerTemplates, kind,
                         &ObstacleControllerTemplate::obstacleType)) {
            return "PoolManager.obstacleControllerTemplates: no template of kind " + EnumName(kind);
        }
    }
    return "";
}

void AssignTankPhaseTemplates(PoolManager& pool, const TankPhaseDesign& design) {
    pool.bulletControllerTemplate = BulletTemplate();
    pool.wallControllerTemplate = WallTemplate(design);
    // Replaces the whole list, so item templates set earlier are dropped. A new item type needs an
    // entry here, a place in the check of ValidatePoolTemplates and a model choice in
    // ItemTemplate.
    pool.itemControllerTemplates = {{ItemType::COIN, ItemTemplate(ItemType::COIN)},
                                    {ItemType::MAGNET, ItemTemplate(ItemType::MAGNET)}};
}

TankController& BuildTank(engine::Scene& scene, const TankPhaseDesign& design) {
    engine::Scene::BuildScope build(scene);
    SceneObject& root = scene.CreateObject("Tank");
    root.SetLayer(Layers::Tank);
    const engine::ModelInfo& model = engine::ModelLibrary::Info(design.tankModel);
    auto& renderer =
        root.AddComponent<engine::MeshRenderer>(model.mesh, ModelMaterial(design.tankModel));
    auto& hull = root.AddComponent<engine::MeshCollider>();
    // The collider takes the same mesh the renderer draws, so choosing another tank model changes
    // both together.
    hull.SetSharedMesh(model.mesh);
    auto& tank = root.AddComponent<TankController>();
    // One renderer component both holds the mesh and draws it, so the two fields point to the same
    // object.
    tank.meshFilter = &renderer;
    tank.meshRenderer = &renderer;
    tank.meshCollider = &hull;

    // Attachment points come from the model when it names them. A tank model without a "muzzle"
    // anchor still gets a usable point, 1.4 up and 2.5 ahead of its origin.
    const auto anchor = [&](const char* name, glm::vec3 fallback) {
        const auto found = model.anchors.find(name);
        return found != model.anchors.end() ? found->second : fallback;
    };
    SceneObject& seat = root.CreateChild("Seat");
    seat.GetTransform().SetLocalPosition(anchor("seat", {0.0f, 1.25f, 0.0f}));
    tank.playerPoint = &seat.GetTransform();

    // A hot barrel: a thin stream of sparks at the muzzle, which is where bullets start.
    SceneObject& muzzle = root.CreateChild("Muzzle");
    muzzle.GetTransform().SetLocalPosition(anchor("muzzle", {0.0f, 1.4f, 2.5f}));
    auto& sparks = muzzle.AddComponent<engine::ParticleSystem>();
    sparks.settings.looping = true;
    sparks.settings.playOnEnable = true;
    // Room to spare: at 20 sparks a second, each living 0.15 seconds at most, about 3 are alive at
    // a time.
    sparks.settings.maxParticles = 16;
    sparks.settings.rateOverTime = 20.0f;
    sparks.settings.startLifetime = {0.08f, 0.15f};
    sparks.settings.startSpeed = {1.0f, 2.0f};
    sparks.settings.startSize = {0.05f, 0.1f};
    sparks.settings.startColor = {1.0f, 0.8f, 0.3f, 1.0f};
    sparks.settings.shape = engine::EmitterShape::Sphere;
    sparks.settings.radius = 0.05f;
    sparks.SetMaterial(engine::MakeMaterial("muzzle", glm::vec4(1.0f), engine::Shading::Unlit));
    tank.muzzleFlashEffect = &sparks;
    // And the rider, who gets in mid-level.
    root.GetTransform().ReserveChildren(static_cast<std::size_t>(root.GetTransform().ChildCount()) +
                                        1);
    return tank;
}

engine::TemplateRef BulletTemplate() {
    // A shot must read from the camera high behind the tank: the glowing slug drawn larger than
    // its model, with a see-through streak of the last frame's flight behind it (a bullet
    // covers 1.7 units a frame).
    constexpr float kSlugScale = 2.2f;
    // The length follows the bullet's speed: 1.8 against 1.7 units a frame lets the streaks of two
    // successive frames overlap by 0.1, so the trail shows no gaps.
    constexpr glm::vec3 kTracerSize{0.22f, 0.22f, 1.8f};
    engine::MaterialRef material = ModelMaterial("bullet");
    // Made on the first call and shared by every bullet template after it. Being static, the
    // tracer's material and mesh need no capture below, unlike the slug's material, which is made
    // for each call.
    static const engine::MaterialRef tracer = [] {
        engine::MaterialRef m = engine::MakeMaterial("BulletTracer", {1.0f, 0.78f, 0.25f, 0.55f},
                                                     engine::Shading::Unlit);
        m->transparent = true;
        m->castShadows = false;
        return m;
    }();
    static const engine::MeshRef tracerMesh = engine::ProceduralMeshes::Box(kTracerSize);
    return engine::MakeTemplate("Bullet", [material](SceneObject& root) {
        root.AddComponent<BulletController>();
        SceneObject& slug = root.CreateChild("Slug");
        // The scale sits on the slug and not on the root, where it would also stretch the tracer
        // from 1.8 to almost 4 units.
        slug.GetTransform().SetLocalScale(glm::vec3(kSlugScale));
        slug.AddComponent<engine::MeshRenderer>(engine::ModelLibrary::Get("bullet"), material)
            .castShadows = false;
        SceneObject& streak = root.CreateChild("Tracer");
        // Moved back by half its length, 0.9, so that the streak trails the slug instead of being
        // centred on it.
        streak.GetTransform().SetLocalPosition({0.0f, 0.0f, -kTracerSize.z * 0.5f});
        streak.AddComponent<engine::MeshRenderer>(tracerMesh, tracer).castShadows = false;
    });
}

// The design is captured by value, so changing it later does not reach a template already made.
// The brick layout is worked out anew for each copy from the captured columns and rows.
engine::TemplateRef WallTemplate(const TankPhaseDesign& design) {
    engine::MaterialRef brickMaterial = ModelMaterial("brick");
    return engine::MakeTemplate("Wall", [design, brickMaterial](SceneObject& root) {
        root.SetLayer(Layers::Wall);
        auto& wall = root.AddComponent<WallController>();
        const engine::BrickWallLayout layout =
            engine::ModelLibrary::BrickWall(design.wallColumns, design.wallRows);

        auto& body = root.AddComponent<engine::BoxCollider>();
        // Raised by half the height so the box stands on the wall's origin: a wall 4 units high
        // gets its centre at 2 and reaches from 0 to 4.
        body.SetCenter({0.0f, layout.size.y * 0.5f, 0.0f});
        body.SetSize(layout.size);
        wall.wallCollider = &body;

        // The bricks are on the default layer: neither bullets nor the tank's crash test meet
        // them, only the physics of a burst.
        SceneObject& bricks = root.CreateChild("Bricks");
        // Naming a brick already raises this count, so the mass factor is taken one place further
        // on: Brick0 uses entry 1 (0.8), and Brick6, with the count at 7, wraps round to entry 0
        // (1.0).
        int index = 0;
        for (const engine::BrickWallLayout::Brick& laid : layout.bricks) {
            const char* modelName = laid.half ? "brick_half" : "brick";
            engine::MeshRef mesh = engine::ModelLibrary::Get(modelName);
            SceneObject& brick = bricks.CreateChild("Brick" + std::to_string(index++));
            brick.GetTransform().SetLocalPosition(laid.position);
            brick.AddComponent<engine::MeshRenderer>(mesh, brickMaterial);
            // Sized from the brick's own mesh, so a half brick gets a smaller body; a side 1 unit
            // long becomes 0.98.
            brick.AddComponent<engine::BoxCollider>().SetSize(mesh->LocalBounds().Size() *
                                                              kBrickFit);
            auto& rigidbody = brick.AddComponent<engine::Rigidbody>();
            // Bricks a little lighter or heavier than each other fly apart instead of rising
            // as one sheet.
            rigidbody.SetMass(
                design.brickMass *
                kBrickMassSpread[static_cast<std::size_t>(index) % std::size(kBrickMassSpread)]);
            // Kinematic bodies ignore gravity and impacts, so the bricks hold their places until
            // this is switched off for a burst.
            rigidbody.SetKinematic(true);
            wall.brickRigidbodies.push_back(&rigidbody);
            // A bottom brick is in both lists: its body with all the others, its transform here as
            // well.
            if (laid.bottom) {
                wall.bottomBrickTrans.push_back(&brick.GetTransform());
            }
        }

        SceneObject& bar = root.CreateChild("HealthBar");
        bar.GetTransform().SetLocalPosition(layout.healthBarAnchor);
        bar.AddComponent<engine::Canvas>().sortingOrder = kHealthBarCanvasOrder;
        auto& follow = bar.AddComponent<HealthBarController>();
        follow.worldWidth = design.healthBarWorldWidth;
        // A dark trough with the red health in it; placed and sized by the follower, from the
        // canvas's lower-left corner.
        SceneObject& frameObject = bar.CreateChild("Frame");
        auto& frame = frameObject.AddComponent<engine::RectTransform>();
        frame.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        frame.SetSizeDelta({kHealthBarWidth, kHealthBarHeight});
        auto& trough = frameObject.AddComponent<engine::Image>();
        trough.shape = engine::ImageShape::RoundedRectangle;
        // Half the bar's height, 17 units, which rounds the ends into full half circles.
        trough.cornerRadius = kHealthBarHeight * 0.5f;
        trough.color = {0.12f, 0.12f, 0.16f, 0.85f};
        trough.raycastTarget = false;
        follow.bar = &frame;
        SceneObject& fillObject = frameObject.CreateChild("Fill");
        // The inset of 5 units keeps a dark rim of the trough visible around the red.
        fillObject.AddComponent<engine::RectTransform>().Stretch({5.0f, 5.0f}, {5.0f, 5.0f});
        auto& fill = fillObject.AddComponent<engine::Image>();
        fill.shape = engine::ImageShape::RoundedRectangle;
        fill.cornerRadius = kHealthBarHeight * 0.4f;
        fill.color = {0.92f, 0.26f, 0.24f, 1.0f};
        fill.fillMethod = engine::FillMethod::Horizontal;
        fill.raycastTarget = false;
        // Takes the bar's object, not its transform, despite the field's name.
        wall.canvasTrans = &bar;
        wall.healthSlider = &fill;

        // The points are children of the wall and move with it. They keep the order of the design,
        // which ValidateTankPhase requires to have at least one.
        for (std::size_t i = 0; i < design.itemPoints.size(); ++i) {
            SceneObject& point = root.CreateChild("ItemPoint" + std::to_string(i));
            point.GetTransform().SetLocalPosition(design.itemPoints[i]);
            wall.itemPointTrans.push_back(&point.GetTransform());
        }
    });
}

engine::TemplateRef ItemTemplate(ItemType itemType) {
    // Every type other than MAGNET gets the coin model.
    const std::string modelName = itemType == ItemType::MAGNET ? "magnet" : "coin";
    engine::MaterialRef material = ModelMaterial(modelName);
    // The captures are copies because the build function runs after this call has returned.
    return engine::MakeTemplate(EnumName(itemType),
                                [itemType, modelName, material](SceneObject& root) {
                                    root.SetLayer(Layers::Item);
                                    auto& renderer = root.AddComponent<engine::MeshRenderer>(
                                        engine::ModelLibrary::Get(modelName), material);
                                    auto& item = root.AddComponent<ItemController>();
                                    item.itemType = itemType;
                                    item.meshRenderer = &renderer;
                                });
}

namespace {

// Enough road for the longest tank run: twelve walls 30 apart, the wait before them and the
// roll past the finish.
constexpr int kRoadPieces = 44;

void AddRoad(SceneObject& finish) {
    SceneObject& roadObject = finish.CreateChild("Road");
    auto& road = roadObject.AddComponent<RoadController>();
    const engine::MeshRef mesh = engine::ModelLibrary::Get("road");
    const engine::MaterialRef material = ModelMaterial("road");
    for (int i = 0; i < kRoadPieces; ++i) {
        // The pieces get no position here, so all 44 start at the road's own origin;
        // RoadController receives them through its pieces list, in the order they were made.
        SceneObject& piece = roadObject.CreateChild("RoadPiece");
        auto& renderer = piece.AddComponent<engine::MeshRenderer>(mesh, material);
        renderer.castShadows = false;  // flat: it only receives the tank's and the walls'
        road.pieces.push_back(&piece.GetTransform());
    }
}

}  // namespace

engine::SceneObject& BuildFinishLine(engine::Scene& scene) {
    engine::Scene::BuildScope build(scene);
    SceneObject& finish = scene.CreateObject("Finish");
    finish.SetLayer(Layers::Finish);
    finish.AddComponent<engine::MeshRenderer>(engine::ModelLibrary::Get("finish_line"),
                                              ModelMaterial("finish_line"));
    // As wide as the lane and reaching up to the tank's body, so no tank can slip past it.
    auto& box = finish.AddComponent<engine::BoxCollider>();
    // With a height of 1.5 this centre makes the box reach from 0.5 below the finish origin to 1.0
    // above it. Its depth of 2 covers one unit before and one behind the line.
    box.SetCenter({0.0f, 0.25f, 0.0f});
    box.SetSize({2.0f * TankController::LaneHalfWidth, 1.5f, 2.0f});
    // The road hangs under the finish object, so it is switched off and removed together with it.
    AddRoad(finish);
    return finish;
}

}  // namespace Orvanta
