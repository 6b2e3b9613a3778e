#include "game/scenes/IngameTemplates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/ModelLibrary.h"
#include "engine/assets/ProceduralMeshes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Layers.h"
#include "game/level/run/BoosterController.h"
#include "game/level/run/EffectManager.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/LandingGuide.h"
#include "game/level/run/PlatformController.h"
#include "game/level/run/PointController.h"
#include "game/level/run/SquareFadeController.h"
#include "game/level/run/TrapController.h"
#include "game/level/run/obstacles/FireObstacleController.h"
#include "game/level/run/obstacles/IceObstacleController.h"
#include "game/level/run/obstacles/SawObstacleController.h"
#include "game/level/run/obstacles/SpikeObstacleController.h"
#include "game/scenes/IngameConfig.h"

namespace Orvanta {

namespace {

using engine::ModelLibrary;
using engine::SceneObject;

// The tile model is 2 x 2; scaled up to kTileSize and a little thicker so it reads as a slab.
constexpr float kTileModelScale = kTileSize / 2.0f;
constexpr float kTileThicknessScale = 1.4f;
// Obstacles are drawn a little larger than their models so they read on the wide tiles.
constexpr float kObstacleScale = 1.35f;
// Labels lie flat on the tile; a camera above and behind reads them the right way up.
constexpr glm::vec3 kLyingFlat{90.0f, 0.0f, 0.0f};
// Large enough to read two platforms ahead on a phone.
constexpr float kLabelSize = 1.9f;  // world units per em
// A label stays inside its tile's rim; a longer one ("Reverse", "+120") is drawn smaller to
// stay inside it.
constexpr float kLabelMaxWidth = kTileSize * 0.78f;

// A child carrying the model, scaled, so the piece's own object keeps scale 1 for whatever is
// attached to it (labels, the landing square).
engine::MeshRenderer& AddModel(SceneObject& root, const std::string& model, glm::vec3 scale) {
    // Just the child is scaled, so anything put on the root, such as a collider, has to apply the
    // same scale itself.
    SceneObject& child = root.CreateChild("Model");
    child.GetTransform().SetLocalScale(scale);
    // The renderer is returned so that callers can keep it in a controller field or read its mesh
    // to size a collider.
    return child.AddComponent<engine::MeshRenderer>(ModelLibrary::Get(model), ModelMaterial());
}

engine::TemplateRef GroundTemplate() {
    return engine::MakeTemplate("Ground", [](SceneObject& root) {
        // The collider sits on the tile's own object: the character finds the tile from it.
        root.SetLayer(Layers::Ground);
        // Its model, then a label and the landing square, which come and go in play.
        root.GetTransform().ReserveChildren(3);
        auto& ground = root.AddComponent<GroundController>();
        // The 2-unit model is scaled by 1.75 in x and z, which gives the 3.5 units of kTileSize.
        ground.meshRenderer =
            &AddModel(root, "ground_tile", {kTileModelScale, kTileThicknessScale, kTileModelScale});
        auto& box = root.AddComponent<engine::BoxCollider>();
        const float thickness = 0.375f * kTileThicknessScale;
        // Half the thickness down puts the top face at y = 0, level with the tile's origin: 0.375
        // * 1.4 = 0.525 thick, so the centre is at -0.2625 and the box spans -0.525 to 0.
        box.SetCenter({0.0f, -thickness * 0.5f, 0.0f});
        box.SetSize({kTileSize, thickness, kTileSize});
    });
}

// A rim around the label's tile, four low bars in the colour of the label's kind, so a gain,
// a multiplier and a trap differ at a glance whatever colour the ground has.
void AddRim(SceneObject& label, const engine::MaterialRef& material) {
    constexpr float kBar = 0.3f;      // width of a bar
    constexpr float kHeight = 0.08f;  // above the tile's top
    const float half = kTileSize * 0.5f - kBar * 0.5f;
    static const engine::MeshRef across = engine::ProceduralMeshes::Box({kTileSize, kHeight, kBar});
    static const engine::MeshRef along =
        engine::ProceduralMeshes::Box({kBar, kHeight, kTileSize - 2.0f * kBar});
    const struct {
        const engine::MeshRef& mesh;
        glm::vec3 at;
    } bars[] = {{across, {0.0f, 0.0f, half}},
                {across, {0.0f, 0.0f, -half}},
                {along, {half, 0.0f, 0.0f}},
                {along, {-half, 0.0f, 0.0f}}};
    for (const auto& bar : bars) {
        SceneObject& o = label.CreateChild("Rim");
        o.GetTransform().SetLocalPosition(bar.at + glm::vec3(0.0f, kHeight * 0.5f - 0.02f, 0.0f));
        o.AddComponent<engine::MeshRenderer>(bar.mesh, material).castShadows = false;
    }
}

template <typename Label>
engine::TemplateRef LabelTemplate(const char* name, engine::TextLabel3D* Label::*textField,
                                  glm::vec4 color, glm::vec4 rimColor) {
    engine::MaterialRef rim = engine::MakeMaterial(std::string(name) + "Rim", rimColor);
    return engine::MakeTemplate(name, [textField, color, rim](SceneObject& root) {
        auto& label = root.AddComponent<Label>();
        AddRim(root, rim);
        SceneObject& text = root.CreateChild("Text");
        text.GetTransform().SetLocalEulerAngles(kLyingFlat);
        auto& text3d = text.AddComponent<engine::TextLabel3D>();
        text3d.SetSize(kLabelSize);
        text3d.SetMaxWidth(kLabelMaxWidth);
        text3d.SetColor(color);
        text3d.PrepareGlyphs("+-0123456789X÷Reverse");  // every point, multiplier and trap label
        label.*textField = &text3d;
    });
}

// Box collider around a model's bounds (in the piece's own space).
void AddBoundsCollider(SceneObject& object, const engine::MeshRef& mesh, float scale) {
    // The mesh bounds are in unscaled model units, so centre and size are both multiplied by the
    // scale the model is drawn at. A mesh 1 unit high standing on y = 0, drawn at 1.35, gets a
    // centre height of 0.675 and a height of 1.35, so it still stands on y = 0.
    const engine::Bounds& b = mesh->LocalBounds();
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.SetCenter(b.Center() * scale);
    box.SetSize(b.Size() * scale);
}

// Builds an obstacle whose look is a set of three meshes, with frames naming the controller's list
// that holds them. The callback captures modelPrefix as a pointer and does not copy the text, so
// pass a string literal or something that lives as long as the template.
template <typename Controller>
engine::TemplateRef AnimatedObstacleTemplate(const char* name, ObstacleType type,
                                             const char* modelPrefix,
                                             std::vector<engine::MeshRef> Controller::*frames) {
    return engine::MakeTemplate(name, [type, modelPrefix, frames](SceneObject& root) {
        root.SetLayer(Layers::Obstacle);
        auto& obstacle = root.AddComponent<Controller>();
        obstacle.obstacleType = type;
        // Mesh names are the prefix plus a digit, so "fire_" loads "fire_0", "fire_1" and
        // "fire_2", and each mesh's index in the list matches its digit.
        for (int i = 0; i < 3; ++i) {
            (obstacle.*frames).push_back(ModelLibrary::Get(modelPrefix + std::to_string(i)));
        }
        engine::MeshRenderer& model =
            AddModel(root, std::string(modelPrefix) + "0", glm::vec3(kObstacleScale));
        // The field takes the MeshRenderer of the "Model" child, which starts out showing frame 0.
        obstacle.meshFilter = &model;
        // The box is fitted to frame 0 alone; this builder does not resize it for the other two
        // frames.
        AddBoundsCollider(root, model.GetMesh(), kObstacleScale);
    });
}

// A spike has a single mesh, so it needs no frame list and its controller is given nothing but the
// type. As with fire and ice, layer and collider are on the root and the scaled mesh is on a
// child.
engine::TemplateRef SpikeTemplate() {
    return engine::MakeTemplate("Spike", [](SceneObject& root) {
        root.SetLayer(Layers::Obstacle);
        root.AddComponent<SpikeObstacleController>().obstacleType = ObstacleType::SPIKE_OBSTACLE;
        engine::MeshRenderer& model = AddModel(root, "spike", glm::vec3(kObstacleScale));
        AddBoundsCollider(root, model.GetMesh(), kObstacleScale);
    });
}

// The callback captures config by value, and the copy holds just the SawObstacleConfiguration part
// of whatever was passed in. The template therefore doesn't depend on the caller's object staying
// alive, and later edits to that object don't reach it.
engine::TemplateRef SawTemplate(const SawObstacleConfiguration& config) {
    return engine::MakeTemplate("Saw", [config](SceneObject& root) {
        auto& saw = root.AddComponent<SawObstacleController>();
        saw.obstacleType = ObstacleType::SAW_OBSTACLE;
        // Assigning through the base type replaces the inherited configuration fields in one step
        // and leaves the controller's other members alone.
        static_cast<SawObstacleConfiguration&>(saw) = config;
        // The base lies across the tile; the blade stands on its slot and slides along it.
        SceneObject& base = root.CreateChild("Base");
        // Mount and Blade sit below Base and inherit this scale, so neither is scaled again.
        base.GetTransform().SetLocalScale(glm::vec3(kObstacleScale));
        base.AddComponent<engine::MeshRenderer>(ModelLibrary::Get("saw_base"), ModelMaterial());
        const engine::ModelInfo& info = ModelLibrary::Info("saw_base");
        const auto slot = info.anchors.find("blade");
        SceneObject& mount = base.CreateChild("Mount");
        // The anchor is in the base model's own units, which Base's scale then enlarges with the
        // mesh. A model without a "blade" anchor gets its mount at the base's origin.
        mount.GetTransform().SetLocalPosition(slot != info.anchors.end() ? slot->second
                                                                         : glm::vec3(0.0f));
        SceneObject& blade = mount.CreateChild("Blade");
        // The Obstacle layer goes on the blade, where the collider is, and not on the root as for
        // the other obstacles.
        blade.SetLayer(Layers::Obstacle);
        const engine::MeshRef bladeMesh = ModelLibrary::Get("saw_blade");
        blade.AddComponent<engine::MeshRenderer>(bladeMesh, ModelMaterial());
        // The scale is 1 because the collider shares the blade's object, whose inherited scale
        // already applies to it; passing kObstacleScale here would enlarge the box twice.
        AddBoundsCollider(blade, bladeMesh, 1.0f);
        // The controller is given the blade and not the mount, so a local position of zero always
        // means the anchor point.
        saw.sawObjectTrans = &blade.GetTransform();
    });
}

// Settings are copied into the callback, so a caller can go on to reuse or change its own struct.
engine::TemplateRef ParticleTemplate(const char* name, const engine::ParticleSettings& settings) {
    return engine::MakeTemplate(name, [settings](SceneObject& root) {
        root.AddComponent<engine::ParticleSystem>().settings = settings;
    });
}

// The common base of the one-shot effects: the whole count is emitted at time 0, and maxParticles
// equals it so that none are cut off. Particles live 0.5 to 0.9 seconds, so most outlast the
// 0.5-second duration. Callers override single fields on the returned copy.
engine::ParticleSettings Burst(int count, engine::FloatRange speed, engine::FloatRange size,
                               glm::vec4 color) {
    engine::ParticleSettings s;
    s.duration = 0.5f;
    s.maxParticles = count;
    s.bursts = {{0.0f, count}};
    s.startLifetime = {0.5f, 0.9f};
    s.startSpeed = speed;
    s.startSize = size;
    s.angularSpeed = {90.0f, 360.0f};
    s.gravityModifier = 0.8f;
    s.startColor = color;
    // Pairs of life fraction and size factor: a particle of size 0.2 is down to 0.16 at 70% of its
    // life, then shrinks to nothing by the end.
    s.sizeOverLifetime = {{0.0f, 1.0f}, {0.7f, 0.8f}, {1.0f, 0.0f}};
    s.radius = 0.3f;
    return s;
}

// A square frame with a faint inside, drawn on the tile the character landed on.
engine::TextureRef SquareFrameTexture() {
    // The static local is filled on the first call and shared from then on, so the pixels are
    // computed once however many squares are built.
    static const engine::TextureRef texture = [] {
        constexpr int kSide = 64;
        constexpr float kBorder = 7.0f;
        auto t = std::make_shared<engine::Texture>("LandingSquare", kSide, kSide);
        std::vector<uint8_t>& px = t->Pixels();
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // Distance in pixels to the nearest side. At (3, 20) it is min(3, 20, 60, 43) = 3,
                // which is under 7 and so part of the opaque border; x and y both from 7 to 56
                // form the inside, with alpha lround(71.4) = 71.
                const float edge =
                    static_cast<float>(std::min({x, y, kSide - 1 - x, kSide - 1 - y}));
                const float alpha = edge < kBorder ? 1.0f : 0.28f;
                // Four bytes per pixel, row by row: pixel (3, 20) starts at (20 * 64 + 3) * 4 =
                // 5132.
                uint8_t* p = &px[static_cast<std::size_t>(y * kSide + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
            }
        }
        return t;
    }();
    return texture;
}

// A white texture of `side` pixels whose alpha is `alphaAt(u, v)` with u, v from -1 to 1.
template <typename AlphaAt>
engine::TextureRef AlphaTexture(const char* name, int side, AlphaAt alphaAt) {
    auto t = std::make_shared<engine::Texture>(name, side, side);
    std::vector<uint8_t>& px = t->Pixels();
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(side) * 2.0f - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(side) * 2.0f - 1.0f;
            const float alpha = std::clamp(alphaAt(u, v), 0.0f, 1.0f);
            uint8_t* p = &px[static_cast<std::size_t>(y * side + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
        }
    }
    return t;
}

// A round blob, dark in the middle and fading out to its rim.
engine::TextureRef BlobTexture() {
    static const engine::TextureRef texture = AlphaTexture("BlobShadow", 64, [](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        return 1.0f - std::clamp((r - 0.35f) / 0.65f, 0.0f, 1.0f);
    });
    return texture;
}

// A glowing band along the edges of a square, brightest just inside the tile's edge and
// fading both ways, over a faint wash of the whole face.
engine::TextureRef GlowFrameTexture() {
    static const engine::TextureRef texture = AlphaTexture("TileGlow", 64, [](float u, float v) {
        const float edge = std::max(std::abs(u), std::abs(v));  // 0 middle, 1 border
        constexpr float kBand = 0.86f;                          // the tile's edge in the glow
        const float band = 1.0f - std::abs(edge - kBand) / 0.14f;
        return std::max(0.22f, band);
    });
    return texture;
}

// A flat sprite lying on whatever it is put on, hidden until it is placed.
engine::SpriteRenderer& FlatSprite(engine::Scene& scene, const char* name,
                                   engine::TextureRef texture, float size) {
    SceneObject& o = scene.CreateObject(name);
    o.GetTransform().SetEulerAngles(kLyingFlat);
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.size = {size, size};
    sprite.SetTexture(std::move(texture));
    o.SetActive(false);
    return sprite;
}

}  // namespace

LandingGuide& BuildLandingGuide(engine::Scene& scene) {
    auto& guide = scene.CreateObject("LandingGuide").AddComponent<LandingGuide>();
    guide.shadow = &FlatSprite(scene, "BlobShadow", BlobTexture(), guide.shadowSize);
    // A little larger than the tile, so its glow spills over the tile's edges.
    guide.highlight = &FlatSprite(scene, "LandingGlow", GlowFrameTexture(), kTileSize * 1.16f);
    return guide;
}

// Everything drawn with this material shares one instance, so changing it changes all of those
// models. It is created on first use, and the returned reference stays valid afterwards.
const engine::MaterialRef& ModelMaterial() {
    static const engine::MaterialRef material = engine::MakeMaterial("Model");
    return material;
}

void SetPoolTemplates(PoolManager& pool, const IngameConfiguration& config) {
    pool.platformControllerTemplate = engine::MakeTemplate(
        "Platform", [](SceneObject& root) { root.AddComponent<PlatformController>(); });
    pool.groundControllerTemplate = GroundTemplate();
    // Dark inks read on every ground colour, and each kind has a rim of its own: navy on white
    // for gains, deep green on gold for multipliers, dark red on red for traps.
    pool.pointControllerTemplate =
        LabelTemplate("PointLabel", &PointController::pointText, {0.1f, 0.12f, 0.3f, 1.0f},
                      {0.97f, 0.97f, 1.0f, 1.0f});
    pool.boosterControllerTemplate =
        LabelTemplate("BoosterLabel", &BoosterController::boosterText, {0.0f, 0.34f, 0.1f, 1.0f},
                      {1.0f, 0.78f, 0.12f, 1.0f});
    pool.trapControllerTemplate =
        LabelTemplate("TrapLabel", &TrapController::trapTypeText, {0.55f, 0.02f, 0.08f, 1.0f},
                      {0.92f, 0.16f, 0.2f, 1.0f});
    pool.obstacleControllerTemplates = {
        {ObstacleType::SPIKE_OBSTACLE, SpikeTemplate()},
        {ObstacleType::FIRE_OBSTACLE,
         AnimatedObstacleTemplate("Fire", ObstacleType::FIRE_OBSTACLE, "fire_",
                                  &FireObstacleController::fireMeshes)},
        {ObstacleType::ICE_OBSTACLE,
         AnimatedObstacleTemplate("Ice", ObstacleType::ICE_OBSTACLE, "ice_",
                                  &IceObstacleController::iceMeshes)},
        {ObstacleType::SAW_OBSTACLE, SawTemplate(config)},
    };
}

void SetEffectTemplates(EffectManager& effects) {
    effects.collectCoinItemEffectTemplate = ParticleTemplate(
        "CollectCoinEffect", Burst(16, {3.0f, 6.0f}, {0.12f, 0.2f}, {1.0f, 0.82f, 0.2f, 1.0f}));
    effects.collectMagnetItemEffectTemplate = ParticleTemplate(
        "CollectMagnetEffect", Burst(18, {3.0f, 6.0f}, {0.12f, 0.2f}, {0.95f, 0.2f, 0.25f, 1.0f}));
    effects.bulletExplodeEffectTemplate = ParticleTemplate(
        "BulletExplodeEffect", Burst(10, {4.0f, 7.0f}, {0.12f, 0.22f}, {1.0f, 0.6f, 0.25f, 1.0f}));
    engine::ParticleSettings tank =
        Burst(40, {6.0f, 12.0f}, {0.25f, 0.5f}, {0.95f, 0.45f, 0.15f, 1.0f});
    tank.startLifetime = {1.0f, 1.6f};
    tank.gravityModifier = 1.2f;
    effects.tankExplodeEffectTemplate = ParticleTemplate("TankExplodeEffect", tank);
    // The character's debris: pieces of its own shape (the mesh comes with each request).
    engine::ParticleSettings debris = Burst(14, {5.0f, 9.0f}, {0.3f, 0.45f}, glm::vec4(1.0f));
    debris.shape = engine::EmitterShape::Hemisphere;
    debris.startLifetime = {1.2f, 1.8f};
    debris.gravityModifier = 1.5f;
    debris.angularSpeed = {200.0f, 500.0f};
    effects.playerExplodeEffectTemplate = ParticleTemplate("PlayerExplodeEffect", debris);
    effects.squareFadeControllerTemplate = SquareFadeTemplate();
    // Bright sparks thrown up out of a gain tile; the effect sets their number per landing.
    engine::ParticleSettings sparks = Burst(effects.pointBurstMaxParticles, {4.0f, 6.0f},
                                            {0.14f, 0.26f}, {0.55f, 1.0f, 0.45f, 1.0f});
    sparks.shape = engine::EmitterShape::Hemisphere;
    sparks.radius = 1.0f;
    sparks.gravityModifier = 1.0f;
    effects.pointBurstEffectTemplate = ParticleTemplate("PointBurstEffect", sparks);
}

engine::ParticleSettings BurnedEffectSettings() {
    engine::ParticleSettings s;
    s.looping = true;
    s.maxParticles = 40;
    // At 40 particles a second living at most 0.7 seconds, about 28 are alive at once, which stays
    // below the cap of 40.
    s.rateOverTime = 40.0f;
    s.startLifetime = {0.4f, 0.7f};
    s.startSpeed = {1.0f, 2.5f};
    s.startSize = {0.12f, 0.22f};
    // A negative modifier turns gravity round, so the flames drift upwards.
    s.gravityModifier = -0.2f;
    s.startColor = {1.0f, 0.45f, 0.1f, 1.0f};
    s.sizeOverLifetime = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    s.shape = engine::EmitterShape::Cone;
    s.radius = 0.4f;
    return s;
}

engine::ParticleSettings FreezedEffectSettings() {
    // Frost starts as a copy of the flames, so a change to their looping, rate, lifetime, size or
    // cap changes the frost too.
    engine::ParticleSettings s = BurnedEffectSettings();
    s.startSpeed = {0.5f, 1.2f};
    s.gravityModifier = 0.1f;
    s.startColor = {0.7f, 0.9f, 1.0f, 1.0f};
    s.shape = engine::EmitterShape::Sphere;
    s.radius = 0.6f;
    return s;
}

engine::ParticleSettings ConfettiSettings() {
    engine::ParticleSettings s;
    s.duration = 1.0f;
    s.maxParticles = 60;
    // All 60 pieces leave at once and fill the cap exactly; raising the burst means raising
    // maxParticles with it.
    s.bursts = {{0.0f, 60}};
    s.startLifetime = {1.5f, 2.5f};
    s.startSpeed = {7.0f, 11.0f};
    s.startSize = {0.12f, 0.2f};
    s.angularSpeed = {180.0f, 540.0f};
    s.gravityModifier = 0.6f;
    s.shape = engine::EmitterShape::Cone;
    s.coneAngle = 30.0f;
    return s;
}

engine::TemplateRef SquareFadeTemplate() {
    return engine::MakeTemplate("LandingSquare", [](SceneObject& root) {
        auto& square = root.AddComponent<SquareFadeController>();
        // Flat on the tile: the square's own x-z plane is the tile's, where it spreads.
        SceneObject& sprite = root.CreateChild("Sprite");
        sprite.GetTransform().SetLocalEulerAngles(kLyingFlat);
        auto& renderer = sprite.AddComponent<engine::SpriteRenderer>();
        // With a side of 1 unit, the scale applied to the square equals its side length in world
        // units.
        renderer.size = {1.0f, 1.0f};
        renderer.SetColor({1.0f, 1.0f, 1.0f, 0.85f});
        renderer.SetTexture(SquareFrameTexture());
        square.spriteRenderr = &renderer;
    });
}

}  // namespace Orvanta
