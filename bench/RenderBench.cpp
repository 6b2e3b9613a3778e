// Cost of one drawn frame at 720x1280 through the window backend: 300 meshes with shadows,
// 200 particles and 40 UI quads, the load of a busy level. Needs a display (Xvfb with
// LIBGL_ALWAYS_SOFTWARE=1 measures the software path); skipped without one. The budget is
// 16.7 ms a frame; "budget" is the share of it one frame uses, "submit_ms" the CPU side of
// drawing (the GPU, here the software rasteriser, finishes in the swap).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/CleanStart.h"
#include "engine/app/SdlBackend.h"
#include "engine/assets/ProceduralMeshes.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiBatch.h"

namespace {

using namespace engine;

// Forty panel-sized quads, as a busy HUD would hand over.
class HudQuads : public UiProducer {
public:
    // The registry is handed a bare pointer to this object, so the destructor has to take it out
    // again. In BM_DrawnFrame the object is declared after the App and therefore leaves the
    // registry before the App is destroyed.
    HudQuads() { UiRegistry::Add(this); }
    ~HudQuads() override { UiRegistry::Remove(this); }
    void AppendUi(UiBatch& batch) override {
        for (int i = 0; i < 40; ++i) {
            // Eight columns by five rows: the last quad, i = 39, starts at (615, 960) and ends at
            // (685, 1020), inside 720x1280.
            const glm::vec2 at(20.0f + static_cast<float>(i % 8) * 85.0f,
                               40.0f + static_cast<float>(i / 8) * 230.0f);
            // Read before the corners are pushed, since the batch may already hold vertices. With
            // an empty batch the second quad gets base 4 and the indices 4, 5, 6, 4, 6, 7.
            const auto base = static_cast<uint32_t>(batch.vertices.size());
            for (glm::vec2 c :
                 {glm::vec2(0, 0), glm::vec2(0, 60), glm::vec2(70, 60), glm::vec2(70, 0)}) {
                batch.vertices.push_back({at + c, c / 70.0f, glm::vec4(1, 1, 1, 0.7f)});
            }
            batch.indices.insert(batch.indices.end(),
                                 {base, base + 1, base + 2, base, base + 2, base + 3});
            // Must follow the insert: size() - 6 is then where this quad's indices begin, 12 for
            // the third quad of an empty batch. Before the first insert the unsigned subtraction
            // would wrap.
            batch.commands.push_back(
                {nullptr, UiTextureMode::Rgba, static_cast<uint32_t>(batch.indices.size() - 6), 6});
        }
    }
};

void BuildLevel(Scene& scene) {
    SceneObject& camObj = scene.CreateObject("Camera");
    camObj.GetTransform().SetPosition({0, 9, -10});
    camObj.GetTransform().SetEulerAngles({32, 0, 0});
    camObj.AddComponent<Camera>();
    auto backdrop = MakeMaterial("Backdrop", glm::vec4(1), Shading::Gradient);
    backdrop->SetColor("_TopColor", {0.2f, 0.4f, 0.9f, 1});
    backdrop->SetColor("_BottomColor", {0.9f, 0.6f, 0.3f, 1});
    backdrop->castShadows = false;
    SceneObject& b = camObj.CreateChild("Backdrop");
    b.GetTransform().SetLocalPosition({0, 0, 500});
    b.AddComponent<MeshRenderer>(ProceduralMeshes::QuadFacingBack({2000, 2000}), backdrop);

    // 30 platforms of 3 tiles (90 meshes, one material per platform), each tile with a label
    // plate and a point marker (180 more), and 30 obstacles, coins and the figure.
    MeshRef tile = ProceduralMeshes::RoundedSlab({2.0f, 2.0f}, 0.4f);
    MeshRef plate = ProceduralMeshes::Box({1.0f, 0.05f, 0.4f});
    MeshRef marker = ProceduralMeshes::Cylinder(0.2f, 0.1f, 16);
    MeshRef spike = ProceduralMeshes::Cone(0.4f, 0.8f, 12);
    MaterialRef labels = MakeMaterial("Label", {1, 1, 1, 1});
    MaterialRef gold = MakeMaterial("Gold", {1, 0.8f, 0.2f, 1});
    for (int p = 0; p < 30; ++p) {
        // Made once per platform, so its three tiles share it; blue climbs from 0.2 to 0.78 over
        // the thirty.
        MaterialRef ground = MakeMaterial("Ground", {0.9f, 0.5f, 0.2f + 0.02f * p, 1});
        for (int t = 0; t < 3; ++t) {
            const glm::vec3 at(-2.2f + 2.2f * static_cast<float>(t), 0, 4.0f * p);
            SceneObject& o = scene.CreateObject("Tile");
            o.GetTransform().SetPosition(at);
            o.AddComponent<MeshRenderer>(tile, ground);
            SceneObject& l = o.CreateChild("Plate");
            l.GetTransform().SetLocalPosition({0, 0.03f, -0.5f});
            l.AddComponent<MeshRenderer>(plate, labels);
            SceneObject& m = o.CreateChild("Marker");
            m.GetTransform().SetLocalPosition({0.5f, 0.05f, 0.5f});
            m.AddComponent<MeshRenderer>(marker, gold);
        }
    }
    for (int i = 0; i < 29; ++i) {
        SceneObject& o = scene.CreateObject("Spike");
        // Halfway between platform i and the next, cycling through the three tile columns. Thirty
        // rows leave 29 gaps, the last at z = 114 between rows 112 and 116.
        o.GetTransform().SetPosition({(i % 3 - 1) * 2.2f, 0.4f, 4.0f * i + 2.0f});
        o.AddComponent<MeshRenderer>(spike, MakeMaterial("Spike", {0.6f, 0.6f, 0.7f, 1}));
    }
    SceneObject& figure = scene.CreateObject("Figure");
    figure.GetTransform().SetPosition({0, 2.5f, 4});
    figure.AddComponent<MeshRenderer>(ProceduralMeshes::Sphere(0.5f), MakeMaterial("Figure"));

    SceneObject& fx = scene.CreateObject("Debris");
    fx.GetTransform().SetPosition({0, 2, 8});
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.settings.looping = true;
    // One burst at time 0 fills the cap of 200, and the long lifetime keeps those particles alive,
    // so the particle load stays level across the measured frames.
    ps.settings.bursts = {{0.0f, 200}};
    ps.settings.maxParticles = 200;
    ps.settings.startLifetime = {100, 100};
    ps.settings.startSpeed = {0.5f, 1.5f};
    ps.settings.startSize = {0.2f, 0.35f};
    ps.settings.angularSpeed = {90, 180};
    ps.SetMaterial(MakeMaterial("Debris", {0.9f, 0.9f, 0.9f, 1}));
    ps.Play();
}

void BM_DrawnFrame(benchmark::State& state) {
    OrvantaBench::CleanStart();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no DISPLAY: run under Xvfb");
        return;
    }
    WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    options.multisamples = static_cast<int>(state.range(0));
    std::string error;
    auto backend = SdlBackend::Create(options, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    SdlBackend* sdl = backend.get();
    App app(std::move(backend));
    const LightSettings saved = Renderer::Lighting();
    Renderer::Lighting().shadows = state.range(1) != 0;
    BuildLevel(app.GetScene());
    HudQuads hud;
    for (int i = 0; i < 10; ++i) {
        app.Tick();  // uploads, first bursts, driver warm-up
    }
    double drawMs = 0;
    double frameMs = 0;
    for (auto _ : state) {
        app.Tick();
        drawMs += app.Stats().drawMs;
        frameMs += app.Stats().frameMs;
    }
    const auto& counters = sdl->GetRenderer().LastCounters();
    const double frames = static_cast<double>(state.iterations());
    state.counters["budget"] = frameMs / frames / (1000.0 / 60.0);
    state.counters["submit_ms"] = drawMs / frames;
    state.counters["draw_calls"] = counters.drawCalls;
    state.counters["instances"] = counters.instances;
    state.counters["casters"] = counters.shadowCasters;
    state.counters["msaa"] = sdl->Multisamples();
    // What the frame was fitted to: a window of another size changes what the sun's view holds.
    state.counters["play_w"] = Screen::PlayArea().size.x;
    state.counters["play_h"] = Screen::PlayArea().size.y;
    Renderer::Lighting() = saved;
}
// Arguments: multisamples, shadows on (1) or off (0).
BENCHMARK(BM_DrawnFrame)
    ->Args({4, 1})
    ->Args({0, 1})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
