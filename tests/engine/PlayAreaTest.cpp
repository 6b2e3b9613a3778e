// Every window shape gets a portrait play area between 9:16 and 9:21, centred, whole pixels; the
// UI's canvas and the camera's screen mappings both live inside it, so a press on a button and
// a point in the world meet the same pixels in a landscape window as on a phone.

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

struct Shape {
    int w, h;
    glm::vec2 min, size;
};

class PlayAreaTest : public ::testing::Test {
protected:
    void TearDown() override { Screen::SetSize(720, 1280); }
    orvanta_test::Harness h;
};

TEST_F(PlayAreaTest, EachWindowShapeGetsACentredPortraitArea) {
    const std::vector<Shape> shapes = {
        {720, 1280, {0, 0}, {720, 1280}},      // 9:16, a phone
        {1080, 2340, {0, 0}, {1080, 2340}},    // 9:19.5, a tall phone
        {1080, 2520, {0, 0}, {1080, 2520}},    // 9:21, the tallest kept whole
        {768, 1024, {96, 0}, {576, 1024}},     // 3:4, a tablet
        {1280, 720, {437, 0}, {405, 720}},     // a landscape window, a desktop browser
        {1000, 3000, {0, 333}, {1000, 2333}},  // taller than 9:21
        {0, 0, {0, 0}, {0, 0}},                // a minimised window
    };
    for (const Shape& s : shapes) {
        const Screen::Area area = Screen::PlayAreaFor(s.w, s.h);
        EXPECT_EQ(area.min, s.min) << s.w << "x" << s.h;
        EXPECT_EQ(area.size, s.size) << s.w << "x" << s.h;
        if (area.size.y > 0.0f) {
            const float aspect = area.size.x / area.size.y;
            EXPECT_LE(aspect, Screen::kWidestPlayAspect + 0.002f) << s.w << "x" << s.h;
            EXPECT_GE(aspect, Screen::kNarrowestPlayAspect - 0.002f) << s.w << "x" << s.h;
        }
    }
}

TEST_F(PlayAreaTest, CanvasAndCameraMapIntoTheAreaOfALandscapeWindow) {
    SceneObject& canvasObject = h.Scene().CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    SceneObject& buttonObject = canvasObject.CreateChild("Button");
    RectTransform& button = buttonObject.AddComponent<RectTransform>();
    button.SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f});  // bottom-right corner of the layout
    button.SetPivot({1.0f, 0.0f});
    button.SetSizeDelta({200, 200});
    SceneObject& cameraObject = h.Scene().CreateObject("Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();

    for (const glm::ivec2 window : {glm::ivec2(1280, 720), glm::ivec2(720, 1280)}) {
        Screen::SetSize(window.x, window.y);
        const Screen::Area area = Screen::PlayArea();
        // The layout's corner is the area's corner, not the window's.
        const UiRect rect = button.ScreenRect();
        EXPECT_NEAR(rect.Max().x, area.min.x + area.size.x, 0.5f) << window.x;
        EXPECT_NEAR(rect.min.y, area.min.y, 0.5f) << window.x;
        EXPECT_NEAR(canvas.Size().y, Canvas::kReferenceHeight, 0.5f) << window.x;
        // Straight ahead is the area's centre, and screen points go there and back.
        const glm::vec3 ahead = camera.WorldToScreenPoint({0, 0, 10});
        EXPECT_NEAR(ahead.x, area.min.x + area.size.x * 0.5f, 0.01f) << window.x;
        EXPECT_NEAR(ahead.y, area.min.y + area.size.y * 0.5f, 0.01f) << window.x;
        EXPECT_NEAR(camera.Aspect(), area.size.x / area.size.y, 1e-5f) << window.x;
        const glm::vec3 corner{area.min.x + 10.0f, area.min.y + 20.0f, 5.0f};
        const glm::vec3 back = camera.WorldToScreenPoint(camera.ScreenToWorldPoint(corner));
        EXPECT_NEAR(back.x, corner.x, 0.01f) << window.x;
        EXPECT_NEAR(back.y, corner.y, 0.01f) << window.x;
    }
}

}  // namespace
