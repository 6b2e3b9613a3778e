// Draws a small level-like scene through the real window backend and checks the pixels of the
// captured frame: the backdrop gradient, a sunlit tile with its label, the figure's shadow on
// it, particles and the UI with its text on top. Needs a display (the test script starts Xvfb);
// skipped without one.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/SdlBackend.h"
#include "engine/assets/ProceduralMeshes.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/TextLabel3D.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "tests/support/GlTestSupport.h"

using namespace engine;

namespace {

using orvanta_test::ExpectColor;
using orvanta_test::Frame;
using orvanta_test::Rgb;

// A red square at the bottom-right corner, and a masked square whose mask is empty.
class CornerUi : public UiProducer {
public:
    CornerUi() { UiRegistry::Add(this); }
    ~CornerUi() override { UiRegistry::Remove(this); }
    void AppendUi(UiBatch& batch) override {
        Square(batch, {300, 10}, nullptr, UiTextureMode::Rgba);
        Square(batch, {250, 10}, empty_.get(), UiTextureMode::AlphaMask);
    }
    static void Square(UiBatch& batch, glm::vec2 at, Texture* tex, UiTextureMode mode) {
        const auto base = static_cast<uint32_t>(batch.vertices.size());
        const glm::vec4 red(1, 0, 0, 1);
        for (glm::vec2 corner :
             {glm::vec2(0, 0), glm::vec2(0, 40), glm::vec2(40, 40), glm::vec2(40, 0)}) {
            batch.vertices.push_back({at + corner, corner / 40.0f, red});
        }
        UiDrawCommand cmd{tex, mode, static_cast<uint32_t>(batch.indices.size()), 6};
        batch.indices.insert(batch.indices.end(),
                             {base, base + 1, base + 2, base, base + 2, base + 3});
        batch.commands.push_back(cmd);
    }

private:
    TextureRef empty_ = Texture::Solid("empty mask", 0, 255, 255, 255);
};

class GlDrawTest : public orvanta_test::GlTest {
protected:
    void SetUp() override {
        if (!OpenApp(360, 640)) {
            return;
        }
        savedLight_ = Renderer::Lighting();
        Renderer::Lighting() = light_;
    }
    void TearDown() override {
        GlTest::TearDown();
        Renderer::Lighting() = savedLight_;
    }

    Camera& BuildCamera() {
        SceneObject& o = S().CreateObject("Camera");
        o.GetTransform().SetPosition({0, 6, -8});
        o.GetTransform().SetEulerAngles({30, 0, 0});
        Camera& cam = o.AddComponent<Camera>();
        // The backdrop rides with the camera, far behind everything, and fills the view.
        auto backdrop = MakeMaterial("Backdrop", glm::vec4(1), Shading::Gradient);
        backdrop->SetColor("_TopColor", {top_, 1});
        backdrop->SetColor("_BottomColor", {bottom_, 1});
        backdrop->castShadows = false;
        SceneObject& b = o.CreateChild("Backdrop");
        b.GetTransform().SetLocalPosition({0, 0, 500});
        b.AddComponent<MeshRenderer>(ProceduralMeshes::QuadFacingBack({2000, 2000}), backdrop);
        return cam;
    }

    LightSettings light_{
        {0.15f, -1.0f, 0.1f}, {1, 1, 1}, 0.6f, {0.4f, 0.4f, 0.4f}, true, 40.0f, 0.7f};
    LightSettings savedLight_;
    const glm::vec3 top_{0.2f, 0.4f, 0.9f};
    const glm::vec3 bottom_{0.9f, 0.6f, 0.3f};
    const glm::vec3 tileColor_{0.9f, 0.5f, 0.2f};
};

TEST_F(GlDrawTest, GlSceneBackdropTilesShadowParticlesAndUi) {
    Camera& cam = BuildCamera();
    MeshRef tile = ProceduralMeshes::Box({2.0f, 0.4f, 2.0f});
    MaterialRef ground = MakeMaterial("Ground", {tileColor_, 1});
    for (float x : {-2.2f, 0.0f, 2.2f}) {
        for (float z : {2.0f, 6.0f}) {
            SceneObject& t = S().CreateObject("Tile");
            t.GetTransform().SetPosition({x, 0, z});
            t.AddComponent<MeshRenderer>(tile, ground);
        }
    }
    SceneObject& figure = S().CreateObject("Figure");
    figure.GetTransform().SetPosition({0, 2.5f, 2});
    figure.AddComponent<MeshRenderer>(ProceduralMeshes::Cube(1.0f), MakeMaterial("Figure"));

    SceneObject& fx = S().CreateObject("Burst");
    fx.GetTransform().SetPosition({-2.5f, 2.5f, 4});
    auto& burst = fx.AddComponent<ParticleSystem>();
    burst.settings.bursts = {{0.0f, 40}};
    burst.settings.startSpeed = {0.2f, 0.3f};
    burst.settings.startLifetime = {10, 10};
    burst.settings.startSize = {0.25f, 0.25f};
    burst.settings.radius = 0.5f;
    burst.SetMaterial(MakeMaterial("Sparks", {0.1f, 0.9f, 0.2f, 1}, Shading::Unlit));
    burst.Play();
    CornerUi ui;

    // A tile label lying on the front-left tile, as the track shows its points.
    SceneObject& label = S().CreateObject("Label");
    label.GetTransform().SetPosition({-2.2f, 0.21f, 2});
    label.GetTransform().SetEulerAngles({90, 0, 0});
    TextLabel3D& divide = label.AddComponent<TextLabel3D>();
    divide.SetSize(1.2f);
    divide.SetText("÷2");
    // And a line of UI text across the top of the screen.
    SceneObject& canvas = S().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& caption = canvas.CreateChild("Caption");
    RectTransform& captionRect = caption.AddComponent<RectTransform>();
    captionRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    captionRect.SetPivot({0.5f, 1.0f});
    captionRect.SetAnchoredPosition({0, -60});
    captionRect.SetSizeDelta({800, 160});
    Text& text = caption.AddComponent<Text>();
    text.fontSize = 110;
    text.color = {0.05f, 0.05f, 0.1f, 1};
    text.SetText("Level 1");

    app_->Run(3);
    const Frame img = Capture("gl_scene.png");
    ASSERT_EQ(img.w, window_->DrawableWidth());
    ASSERT_EQ(img.h, window_->DrawableHeight());
    EXPECT_TRUE(
        std::filesystem::exists(std::filesystem::path(ORVANTA_TEST_OUTPUT_DIR) / "gl_scene.png"));

    // Backdrop: the top rows in the top colour, the bottom rows in the bottom colour.
    ExpectColor(img.At(img.w / 2.0f, img.h - 1.0f), top_, 6, "top row");
    ExpectColor(img.At(4, 0), bottom_, 6, "bottom row");

    // The sunlit top of the middle tile, beside the figure's shadow.
    const glm::vec3 toSun = -glm::normalize(light_.sunDirection);
    const glm::vec3 lit =
        tileColor_ * (light_.ambientColor + light_.sunColor * light_.sunIntensity * toSun.y);
    const Rgb sunny = img.At(glm::vec2(cam.WorldToScreenPoint({-0.7f, 0.2f, 2.3f})));
    ExpectColor(sunny, lit, 10, "lit tile");

    // Straight down the sun from the figure's centre onto the tile top is its shadow.
    const glm::vec3 centre(0, 2.5f, 2);
    const glm::vec3 d = light_.sunDirection;
    const glm::vec3 onTile = centre + d * ((2.5f - 0.2f) / -d.y);
    const Rgb shade = img.At(glm::vec2(cam.WorldToScreenPoint(onTile)));
    EXPECT_LT(shade.Sum(), sunny.Sum() * 0.8)
        << "shadow " << shade.r << "," << shade.g << "," << shade.b;
    EXPECT_GT(shade.Sum(), 0);  // darker, not black: the ambient light still reaches it

    // Pixels passing `pred` in the square of side 2 * half + 1 around centre.
    auto count = [&](glm::vec2 centre, int half, auto pred) {
        const int x = static_cast<int>(centre.x);
        const int y = static_cast<int>(centre.y);
        return img.Count(static_cast<float>(x - half), static_cast<float>(y - half),
                         static_cast<float>(x + half + 1), static_cast<float>(y + half + 1), pred);
    };
    // Particles: green cubes somewhere around their emitter.
    const glm::vec3 at = cam.WorldToScreenPoint(fx.GetTransform().Position());
    const int green =
        count(glm::vec2(at), 30, [](const Rgb& p) { return p.g > 200 && p.r < 60 && p.b < 90; });
    EXPECT_GT(green, 20);

    // The label's white glyphs stand out on the orange tile around its position.
    const glm::vec3 labelAt = cam.WorldToScreenPoint(label.GetTransform().Position());
    EXPECT_GT(count(glm::vec2(labelAt), 30, [](const Rgb& p) { return p.Sum() > 690; }), 40);
    // The caption draws dark glyphs inside its box at the top of the screen.
    const UiRect box = captionRect.ScreenRect();
    EXPECT_GT(count(box.Center(), static_cast<int>(box.size.y / 2) - 4,
                    [](const Rgb& p) { return p.Sum() < 150; }),
              150);

    // UI over the scene: the plain square is red, the fully masked one lets the backdrop show.
    ExpectColor(img.At(320, 30), {1, 0, 0}, 3, "ui square");
    const Rgb masked = img.At(270, 30);
    EXPECT_LT(masked.r, 240);
    EXPECT_GT(masked.b, 40);
}

TEST_F(GlDrawTest, GlVisibilityAndCaptureFollowTheDrawnFrame) {
    Camera& cam = BuildCamera();
    auto place = [&](glm::vec3 p) -> MeshRenderer& {
        SceneObject& o = S().CreateObject("Box");
        o.GetTransform().SetPosition(p);
        return o.AddComponent<MeshRenderer>(ProceduralMeshes::Cube(), MakeMaterial("Box"));
    };
    MeshRenderer& seen = place({0, 0, 4});
    MeshRenderer& behind = place({0, 0, -30});
    app_->Tick();
    EXPECT_TRUE(seen.IsVisible());
    EXPECT_FALSE(behind.IsVisible());
    // Moved into view, it counts as seen once a frame has drawn it.
    behind.GetTransform().SetPosition({1, 0, 4});
    EXPECT_FALSE(behind.IsVisible());
    app_->Tick();
    EXPECT_TRUE(behind.IsVisible());
    // Hidden layers are neither drawn nor visible.
    seen.Object().SetLayer(3);
    cam.cullingMask = ~(1u << 3);
    app_->Tick();
    EXPECT_FALSE(seen.IsVisible());

    // Once shown, the frame's pixels are gone: reading them now fails instead of guessing.
    int w = 0, h = 0;
    EXPECT_TRUE(ScreenCapture::CaptureRgb(w, h).empty());
    EXPECT_EQ(w, 0);
}

}  // namespace
