// Draws one scene through both GL paths, desktop OpenGL 3.3 core and OpenGL ES 3.0 (what a
// phone and the browser's WebGL 2 run, and --gles on the desktop), and compares the frames
// pixel by pixel: the shaders share their bodies and only the version line differs, so the
// two must look the same up to rounding. Needs a display (the test script starts Xvfb).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/app/SdlBackend.h"
#include "engine/assets/ProceduralMeshes.h"
#include "engine/render/Camera.h"
#include "engine/render/GlApi.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/GlTestSupport.h"

using namespace engine;

namespace {

using orvanta_test::Frame;

constexpr int kWidth = 360;
constexpr int kHeight = 640;

// A backdrop gradient, lit and shadowed tiles, an unlit figure, a 3D label and UI text: every
// program the renderer has.
void BuildScene(Scene& scene) {
    Scene::BuildScope build(scene);
    SceneObject& cameraObject = scene.CreateObject("Camera");
    cameraObject.GetTransform().SetPosition({0, 6, -8});
    cameraObject.GetTransform().SetEulerAngles({30, 0, 0});
    cameraObject.AddComponent<Camera>();
    auto backdrop = MakeMaterial("Backdrop", glm::vec4(1), Shading::Gradient);
    backdrop->SetColor("_TopColor", {0.2f, 0.4f, 0.9f, 1});
    backdrop->SetColor("_BottomColor", {0.9f, 0.6f, 0.3f, 1});
    backdrop->castShadows = false;
    SceneObject& b = cameraObject.CreateChild("Backdrop");
    b.GetTransform().SetLocalPosition({0, 0, 500});
    b.AddComponent<MeshRenderer>(ProceduralMeshes::QuadFacingBack({2000, 2000}), backdrop);

    MeshRef tile = ProceduralMeshes::Box({2.0f, 0.4f, 2.0f});
    MaterialRef ground = MakeMaterial("Ground", {0.9f, 0.5f, 0.2f, 1});
    for (float x : {-2.2f, 0.0f, 2.2f}) {
        for (float z : {2.0f, 6.0f}) {
            SceneObject& t = scene.CreateObject("Tile");
            t.GetTransform().SetPosition({x, 0, z});
            t.AddComponent<MeshRenderer>(tile, ground);
        }
    }
    SceneObject& figure = scene.CreateObject("Figure");
    figure.GetTransform().SetPosition({0, 2.5f, 2});
    figure.GetTransform().SetEulerAngles({0, 30, 0});
    figure.AddComponent<MeshRenderer>(ProceduralMeshes::Cube(1.0f), MakeMaterial("Figure"));
    SceneObject& spark = scene.CreateObject("Spark");
    spark.GetTransform().SetPosition({-2.5f, 2.5f, 4});
    spark.AddComponent<MeshRenderer>(ProceduralMeshes::Cube(0.5f),
                                     MakeMaterial("Spark", {0.1f, 0.9f, 0.2f, 1}, Shading::Unlit));

    SceneObject& label = scene.CreateObject("Label");
    label.GetTransform().SetPosition({-2.2f, 0.21f, 2});
    label.GetTransform().SetEulerAngles({90, 0, 0});
    TextLabel3D& points = label.AddComponent<TextLabel3D>();
    points.SetSize(1.2f);
    points.SetText("+12");

    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& caption = canvas.CreateChild("Caption");
    RectTransform& rect = caption.AddComponent<RectTransform>();
    rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetAnchoredPosition({0, -60});
    rect.SetSizeDelta({800, 160});
    Text& text = caption.AddComponent<Text>();
    text.fontSize = 110;
    text.color = {0.05f, 0.05f, 0.1f, 1};
    text.SetText("Level 7");
}

// The scene drawn through one path; `skipped` says why when that path cannot be opened.
Frame Draw(bool gles, const char* name, std::string& skipped) {
    std::string error;
    std::unique_ptr<SdlBackend> window = orvanta_test::OpenWindow(kWidth, kHeight, error, gles);
    if (!window) {
        skipped = error;
        return {};
    }
    App app(std::make_unique<orvanta_test::FixedStepWindow>(std::move(window)));
    BuildScene(app.GetScene());
    app.Run(3);
    EXPECT_EQ(gl::IsEs(), gles) << "the context is not of the kind asked for";
    return orvanta_test::Capture(app, name);
}

}  // namespace

TEST(GlGles, GlBothGlPathsDrawTheSameFrame) {
    std::string skipped;
    const Frame desktop = Draw(false, "gl_path_desktop.png", skipped);
    if (!skipped.empty()) {
        GTEST_SKIP() << skipped;
    }
    const Frame es = Draw(true, "gl_path_gles.png", skipped);
    if (!skipped.empty()) {
        GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << skipped;
    }
    ASSERT_EQ(desktop.w, es.w);
    ASSERT_EQ(desktop.h, es.h);
    ASSERT_EQ(desktop.rgb.size(), es.rgb.size());
    ASSERT_FALSE(es.rgb.empty());

    // Rounding in the two compilers of one driver may move a channel by a step or two; a
    // shader that reads differently on ES moves whole areas.
    constexpr int kTolerance = 4;
    int worst = 0;
    std::size_t off = 0;
    for (std::size_t i = 0; i < es.rgb.size(); ++i) {
        const int d = std::abs(static_cast<int>(es.rgb[i]) - static_cast<int>(desktop.rgb[i]));
        worst = std::max(worst, d);
        off += d > kTolerance ? 1 : 0;
    }
    std::printf("OpenGL 3.3 core and OpenGL ES 3.0 frames: largest channel difference %d\n", worst);
    EXPECT_EQ(off, 0u) << "channels more than " << kTolerance << " apart (worst " << worst
                       << "); see gl_path_desktop.png and gl_path_gles.png";
    // Not two blank frames that agree: the backdrop's ends and the figure are there.
    EXPECT_GT(es.At(kWidth / 2.0f, kHeight - 1.0f).b, 180);
    EXPECT_GT(es.At(4, 0).r, 180);
}
