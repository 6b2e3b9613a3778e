// Draws UI canvases and 3D text labels through the real window backend and checks the pixels of
// the captured frame: a rounded panel, a radially filled circle, a text label, world labels
// standing and lying on the floor, and the built-in icons. Needs a display (the test script
// starts Xvfb); skipped without one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/app/SdlBackend.h"
#include "engine/platform/AllocationCounter.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/GlTestSupport.h"

using namespace engine;

namespace {

using orvanta_test::ExpectColor;
using orvanta_test::Frame;
using orvanta_test::Rgb;

class GlUiTest : public orvanta_test::GlTest {
protected:
    void SetUp() override {
        if (OpenApp(360, 640)) {
            camera_ = &AddCamera(background_, {0, 3, -5}, {25, 0, 0});
        }
    }

    static RectTransform& Element(SceneObject& parent, const char* name, glm::vec2 anchor,
                                  glm::vec2 position, glm::vec2 size) {
        SceneObject& o = parent.CreateChild(name);
        RectTransform& rt = o.AddComponent<RectTransform>();
        rt.SetAnchors(anchor, anchor);
        rt.SetPivot(anchor);
        rt.SetAnchoredPosition(position);
        rt.SetSizeDelta(size);
        return rt;
    }

    const glm::vec3 background_{0.1f, 0.1f, 0.2f};
    Camera* camera_ = nullptr;
};

TEST_F(GlUiTest, GlCanvasPanelRadialFillTextAndWorldLabels) {
    const glm::vec3 panelColor{0.95f, 0.95f, 0.9f};
    SceneObject& canvas = S().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    RectTransform& panel = Element(canvas, "Panel", {0.5f, 1.0f}, {0, -100}, {900, 500});
    Image& panelImage = panel.Object().AddComponent<Image>();
    panelImage.shape = ImageShape::RoundedRectangle;
    panelImage.cornerRadius = 60;
    panelImage.color = {panelColor, 1};

    RectTransform& dial = Element(panel.Object(), "Dial", {0.0f, 0.5f}, {50, 0}, {300, 300});
    Image& dialImage = dial.Object().AddComponent<Image>();
    dialImage.shape = ImageShape::Circle;
    dialImage.color = {0.9f, 0.1f, 0.1f, 1};
    dialImage.fillMethod = FillMethod::Radial360;
    dialImage.SetFillAmount(0.25f);

    RectTransform& label = Element(panel.Object(), "Label", {1.0f, 0.5f}, {-40, 0}, {480, 200});
    Text& text = label.Object().AddComponent<Text>();
    text.font = Font::DefaultBold();
    text.fontSize = 90;
    text.color = {0.05f, 0.05f, 0.1f, 1};
    text.SetText("Level ÷2");

    SceneObject& standing = S().CreateObject("Standing label");
    standing.GetTransform().SetPosition({-1.3f, 0.4f, 2});
    TextLabel3D& divide = standing.AddComponent<TextLabel3D>();
    divide.SetSize(1.4f);
    divide.SetColor({1, 0.9f, 0.1f, 1});
    divide.SetText("÷2");
    // Lying on the floor, as tile labels do: read by a camera above and behind it.
    SceneObject& lying = S().CreateObject("Floor label");
    lying.GetTransform().SetPosition({1.3f, 0, 2.5f});
    lying.GetTransform().SetEulerAngles({90, 0, 0});
    TextLabel3D& plus = lying.AddComponent<TextLabel3D>();
    plus.SetSize(1.4f);
    plus.SetColor({0.2f, 1, 1, 1});
    plus.SetText("+5");

    app_->Run(2);
    const Frame img = Capture("gl_ui.png");
    ASSERT_GT(img.w, 0);

    // The panel corner is cut round; its middle row is the panel colour.
    const UiRect p = panel.ScreenRect();
    ExpectColor(img.At(p.min.x + 2, p.Max().y - 2), background_, 8, "rounded-off corner");
    ExpectColor(img.At(p.Center().x, p.min.y + 4), panelColor, 4, "panel");

    // A quarter fill shows only the quarter clockwise from the top.
    const UiRect d = dial.ScreenRect();
    const glm::vec2 c = d.Center();
    const float q = d.size.x * 0.25f;
    ExpectColor(img.At(c.x + q, c.y + q), {0.9f, 0.1f, 0.1f}, 4, "filled quarter");
    ExpectColor(img.At(c.x - q, c.y + q), panelColor, 4, "unfilled upper left");
    ExpectColor(img.At(c.x + q, c.y - q), panelColor, 4, "unfilled lower right");

    // The text shows as dark glyph pixels inside its box, none spilling far outside it.
    auto dark = [](const Rgb& px) { return px.r + px.g + px.b < 150; };
    const UiRect t = label.ScreenRect();
    EXPECT_GT(img.Count(t, dark), 300);
    const UiRect below{{t.min.x, p.min.y + 2}, {t.size.x, t.min.y - p.min.y - 4}};
    EXPECT_EQ(img.Count(below, dark), 0);

    // Both world labels appear where the camera sees them, in their own colours.
    auto around = [&](glm::vec3 world) {
        const glm::vec3 s = camera_->WorldToScreenPoint(world);
        return UiRect{{s.x - 60, s.y - 40}, {120, 80}};
    };
    auto yellow = [](const Rgb& px) { return px.r > 200 && px.g > 180 && px.b < 90; };
    auto cyan = [](const Rgb& px) { return px.r < 110 && px.g > 200 && px.b > 200; };
    EXPECT_GT(img.Count(around(standing.GetTransform().Position()), yellow), 150);
    EXPECT_GT(img.Count(around(lying.GetTransform().Position()), cyan), 80);
    // Nothing of the labels draws as a solid block: the glyph boxes stay mostly see-through.
    EXPECT_LT(img.Count(around(standing.GetTransform().Position()), yellow), 120 * 80 / 2);
}

TEST_F(GlUiTest, GlIconsDrawTheirShapes) {
    SceneObject& canvas = S().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    constexpr int kIcons = static_cast<int>(IconKind::Person) + 1;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < kIcons; ++i) {
        const float x = 60.0f + static_cast<float>(i % 4) * 260.0f;
        const float y = -60.0f - static_cast<float>(i / 4) * 300.0f;
        RectTransform& cell = Element(canvas, "Icon", {0.0f, 1.0f}, {x, y}, {220, 220});
        Image& image = cell.Object().AddComponent<Image>();
        image.shape = ImageShape::Icon;
        image.icon = static_cast<IconKind>(i);
        image.color = {1, 1, 1, 1};
        cells.push_back(&cell);
    }
    app_->Run(2);
    const Frame img = Capture("gl_ui_icons.png");
    ASSERT_GT(img.w, 0);
    auto white = [](const Rgb& px) { return px.r > 200 && px.g > 200 && px.b > 200; };
    for (int i = 0; i < kIcons; ++i) {
        const UiRect box = cells[static_cast<std::size_t>(i)]->ScreenRect();
        const int covered = img.Count(box, white);
        const int area = static_cast<int>(box.size.x * box.size.y);
        // Something is drawn, and it is a shape, not the whole cell.
        EXPECT_GT(covered, area / 12) << "icon " << i;
        EXPECT_LT(covered, area * 9 / 10) << "icon " << i;
    }
}

// A canvas that stands still costs the same as no canvas: its shapes are not built again, the
// frame allocates nothing and the UI buffers are not sent again. A change to any one widget
// rebuilds that widget alone.
TEST_F(GlUiTest, GlWidgetsRebuildOnlyWhenTheyChange) {
    SceneObject& canvas = S().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    RectTransform& panel = Element(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {800, 400});
    Image& back = panel.Object().AddComponent<Image>();
    back.shape = ImageShape::RoundedRectangle;
    RectTransform& bar = Element(panel.Object(), "Bar", {0.5f, 0.0f}, {0, 40}, {600, 60});
    Image& fill = bar.Object().AddComponent<Image>();
    fill.shape = ImageShape::RoundedRectangle;
    fill.fillMethod = FillMethod::Horizontal;
    fill.SetFillAmount(0.5f);
    RectTransform& icon = Element(panel.Object(), "Icon", {0.0f, 1.0f}, {40, -40}, {120, 120});
    Image& gear = icon.Object().AddComponent<Image>();
    gear.shape = ImageShape::Icon;
    gear.icon = IconKind::Gear;
    RectTransform& label = Element(panel.Object(), "Label", {1.0f, 1.0f}, {-40, -40}, {400, 120});
    Text& text = label.Object().AddComponent<Text>();
    text.SetText("Level 12");
    app_->Run(5);  // atlas, buffers and the kept shapes settle

    const Renderer& renderer = window_->GetRenderer();
    struct Step {
        const char* change;
        std::function<void()> apply;
        uint64_t rebuilds;
    };
    const std::vector<Step> steps = {
        {"nothing", [] {}, 0},
        {"a fill", [&] { fill.SetFillAmount(0.75f); }, 1},
        {"a colour",
         [&] {
             back.color = {0.2f, 0.6f, 0.9f, 1};
         },
         1},
        {"a text", [&] { text.SetText("Level 13"); }, 1},
        {"a parent's position (and so its children's)",
         [&] {
             panel.SetAnchoredPosition({10, 0});
         },
         4},
        {"a size",
         [&] {
             icon.SetSizeDelta({140, 140});
         },
         1},
    };
    for (const Step& step : steps) {
        step.apply();
        const uint64_t rebuiltBefore = Graphic::Rebuilds();
        app_->Tick();
        EXPECT_EQ(Graphic::Rebuilds() - rebuiltBefore, step.rebuilds) << step.change;
        EXPECT_EQ(renderer.LastCounters().uiUploads, step.rebuilds > 0 ? 1 : 0) << step.change;
        // The frame after the change is a still frame again.
        const uint64_t allocationsBefore = AllocationCounter::Count();
        const uint64_t stillBefore = Graphic::Rebuilds();
        app_->Tick();
        EXPECT_EQ(Graphic::Rebuilds(), stillBefore) << "after " << step.change;
        EXPECT_EQ(renderer.LastCounters().uiUploads, 0) << "after " << step.change;
        EXPECT_EQ(AllocationCounter::Count(), allocationsBefore) << "after " << step.change;
    }
    // What the kept shapes draw is what building them draws.
    const Frame kept = Capture("gl_ui_kept.png");
    back.color.a = 0.999f;  // a change that rebuilds everything on the panel
    fill.color.a = 0.999f;
    gear.color.a = 0.999f;
    text.color.a = 0.999f;
    const Frame rebuilt = Capture("gl_ui_rebuilt.png");
    ASSERT_EQ(kept.rgb.size(), rebuilt.rgb.size());
    int differing = 0;
    for (std::size_t i = 0; i < kept.rgb.size(); ++i) {
        differing += std::abs(kept.rgb[i] - rebuilt.rgb[i]) > 2 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
