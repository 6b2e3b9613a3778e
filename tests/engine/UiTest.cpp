// The UI toolkit headless: layout and canvas scaling, fill geometry, group opacity, buttons and
// the selection, text entry, fonts and 3D labels, driven the way a player or a scene builder
// meets them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/render/Font.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "tests/support/Harness.h"

using namespace engine;
using orvanta_test::Harness;

namespace {

// Shared ground for the UI tests. GoogleTest builds a new fixture for each test, so scene objects
// and input made through the harness do not carry over. The harness is a member, so it exists
// before SetUp runs and is still there in TearDown.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(1080, 1920); }
    // The screen size and the clipboard reader are static state that outlives the fixture, so both
    // are put back here. Without this, a later test would start at 1080x1920 or paste the text
    // that the input field test supplies.
    void TearDown() override {
        Screen::SetSize(720, 1280);
        TextInput::SetClipboardReader(nullptr);
    }

    SceneObject& MakeCanvas() {
        SceneObject& root = h.Scene().CreateObject("canvas");
        root.AddComponent<Canvas>();
        return root;
    }

    // Anchors and pivot are left at their defaults, which centre the element in its parent. On the
    // 1080x1920 screen a 200x100 element at position zero covers 440..640 x 910..1010, and the
    // tests' hard-coded pixel positions depend on that.
    static RectTransform& Element(SceneObject& parent, const std::string& name, glm::vec2 size,
                                  glm::vec2 position = glm::vec2(0.0f)) {
        SceneObject& o = parent.CreateChild(name);
        RectTransform& rt = o.AddComponent<RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(position);
        return rt;
    }

    // Compares the low corner and the size, not two corners. The tolerance of a hundredth of a
    // pixel absorbs float error from turning and scaling.
    static void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 size,
                           const std::string& what) {
        EXPECT_NEAR(r.min.x, min.x, 1e-2) << what;
        EXPECT_NEAR(r.min.y, min.y, 1e-2) << what;
        EXPECT_NEAR(r.size.x, size.x, 1e-2) << what;
        EXPECT_NEAR(r.size.y, size.y, 1e-2) << what;
    }

    // Pixel box of every vertex the canvases emit.
    static UiRect Extent(const UiBatch& batch) {
        // The box starts inside out, so the first vertex sets both corners. Walking the indices
        // counts only vertices that are really drawn. An empty batch would leave the box inverted,
        // with a size of about -2e9, so callers must rule that out first.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (uint32_t i : batch.indices) {
            lo = glm::min(lo, batch.vertices[i].position);
            hi = glm::max(hi, batch.vertices[i].position);
        }
        return {lo, hi - lo};
    }

    // Builds into a fresh batch on each call, so a test can change a component and draw again
    // without geometry from the previous draw mixing in.
    static UiBatch Draw() {
        UiBatch batch;
        UiRegistry::Build(batch);
        return batch;
    }

    Harness h;
};

// ---------------------------------------------------------------- layout and scaling

TEST_F(UiTest, AnchorsPivotSizeAndScaleGiveThePixelRect) {
    // Y grows upwards from the lower-left corner. Top-left case: the anchor is at (0, 1920),
    // position (20, -30) puts the pivot at (20, 1890), and the pivot is the element's top, so the
    // low edge is 1890 - 50 = 1840. Strip case: size is added to the span between the anchors, so
    // the width is 1080 - 40 = 1040. In the scaled case the z factor of 7 must change nothing.
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        glm::vec3 scale;
        glm::vec2 expectMin, expectSize;
    };
    // On a 1080x1920 screen one canvas unit is one pixel.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {1, 1, 1},
         {440, 910},
         {200, 100}},
        {"top-left corner, pivot top-left",
         {0, 1},
         {0, 1},
         {0, 1},
         {20, -30},
         {100, 50},
         {1, 1, 1},
         {20, 1840},
         {100, 50}},
        {"bottom strip stretched",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 10},
         {-40, 120},
         {1, 1, 1},
         {20, 10},
         {1040, 120}},
        {"scaled about its pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {100, 100},
         {2, 0.5f, 7},
         {540, 960},
         {200, 50}},
        {"scaled to nothing",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         {0, 0, 0},
         {540, 960},
         {0, 0}},
    };
    SceneObject& canvas = MakeCanvas();
    for (const Case& c : cases) {
        // Each case adds another sibling to the same canvas. That does not disturb the results,
        // because a rectangle depends on its parent and not on its siblings.
        RectTransform& rt = Element(canvas, c.what, c.size, c.position);
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetScale(c.scale);
        ExpectRect(rt.ScreenRect(), c.expectMin, c.expectSize, c.what);
    }

    // A child lays itself out in its parent's rectangle, under the parent's scale and turn.
    RectTransform& panel = Element(canvas, "panel", {400, 200}, {100, 0});
    RectTransform& child = Element(panel.Object(), "child", {0, 0});
    // The first pair insets the low edges and the second the high edges. The panel covers 440..840
    // x 860..1060, so the child starts at (450, 880) and measures 400 - 10 - 30 = 360 by 200 - 20
    // - 40 = 140.
    child.Stretch({10, 20}, {30, 40});
    ExpectRect(child.ScreenRect(), {450, 880}, {360, 140}, "stretched child");
    panel.SetLocalEulerAngles({0, 0, 90});
    // The screen rectangle of a turned element is the upright box around it. Turning the 400x200
    // panel a quarter about its centre (640, 960) swaps width and height, so the low corner
    // becomes (540, 760).
    ExpectRect(panel.ScreenRect(), {540, 760}, {200, 400}, "turned panel");
    // The search for the root has to climb past the panel to the canvas. The cast gives both sides
    // the same pointer type for the comparison.
    EXPECT_EQ(child.GetRoot(), static_cast<UiRoot*>(canvas.GetComponent<Canvas>()));
}

TEST_F(UiTest, CanvasScalesTheReferenceAreaOntoEveryScreen) {
    // The expected scale is the smaller of w / 1080 and h / 1920. For 1920x1080 these are 1.78 and
    // 0.5625, so height decides. For 1080x2400 they are 1 and 1.25, so width decides and the spare
    // height makes the canvas 2400 units tall.
    struct Case {
        int w, h;
        float scale;
        glm::vec2 canvasSize;
    };
    const Case cases[] = {
        {720, 1280, 720.0f / 1080.0f, {1080, 1920}},    // the default window
        {1920, 1080, 1080.0f / 1920.0f, {1080, 1920}},  // landscape: a portrait area
        {1080, 2400, 1.0f, {1080, 2400}},               // a long phone: taller canvas
    };
    SceneObject& canvasObject = MakeCanvas();
    Canvas& canvas = *canvasObject.GetComponent<Canvas>();
    RectTransform& full = Element(canvasObject, "reference", {1080, 1920});
    RectTransform& corner = Element(canvasObject, "top-right", {100, 100}, {-10, -10});
    corner.SetAnchors({1, 1}, {1, 1});
    // With anchors and pivot all in the upper-right corner, the position is the gap between the
    // two corners: 10 units, or 10 * scale pixels, which is 5.625 in the landscape case.
    corner.SetPivot({1, 1});
    for (const Case& c : cases) {
        // The canvas and its elements are made once and the screen is resized under them, so scale
        // and layout must follow the current size instead of being fixed at creation.
        Screen::SetSize(c.w, c.h);
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        // In landscape the ideal width is 1080 * 0.5625 = 607.5 pixels, which cannot be a whole
        // number. That is why the size checks below allow 1 / scale canvas units, the equivalent
        // of one pixel.
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5) << what;
        // The play area is whole pixels: within one pixel of the reference shape.
        EXPECT_NEAR(canvas.Size().x, c.canvasSize.x, 1.0 / c.scale) << what;
        EXPECT_NEAR(canvas.Size().y, c.canvasSize.y, 1.0 / c.scale) << what;
        // The portrait reference layout stays on screen, centred.
        const UiRect r = full.ScreenRect();
        EXPECT_GE(r.min.x, -0.01f) << what;
        EXPECT_GE(r.min.y, -0.01f) << what;
        EXPECT_LE(r.Max().x, c.w + 0.01f) << what;
        EXPECT_LE(r.Max().y, c.h + 0.01f) << what;
        EXPECT_NEAR(r.Center().x, c.w * 0.5f, 0.01) << what;
        // An element anchored to a corner follows the play area's corner.
        const UiRect k = corner.ScreenRect();
        // Compared with the play area and not with the screen, because in landscape the play area
        // is a narrower portrait column and its right edge is not the screen's.
        const Screen::Area& area = Screen::PlayArea();
        EXPECT_NEAR(k.Max().x, area.min.x + area.size.x - 10 * c.scale, 0.01) << what;
        EXPECT_NEAR(k.Max().y, area.min.y + area.size.y - 10 * c.scale, 0.01) << what;
    }
}

TEST_F(UiTest, HitTestFollowsScaleAndRotation) {
    SceneObject& canvas = MakeCanvas();
    RectTransform& bar = Element(canvas, "bar", {400, 40});  // 340..740 x 940..980
    EXPECT_TRUE(bar.ContainsScreenPoint({700, 960}));
    EXPECT_FALSE(bar.ContainsScreenPoint({540, 1100}));
    bar.SetLocalEulerAngles({0, 0, 90});  // now tall: 520..560 x 760..1160
    EXPECT_FALSE(bar.ContainsScreenPoint({700, 960}));
    EXPECT_TRUE(bar.ContainsScreenPoint({540, 1100}));
    // A zero scale cannot be inverted to bring the point into local space. The point tested is the
    // pivot itself, the one spot a collapsed bar would still occupy, and even that must miss.
    bar.SetScale({0, 0, 0});
    EXPECT_FALSE(bar.ContainsScreenPoint({540, 960}));
}

// ---------------------------------------------------------------- drawing state

TEST_F(UiTest, FillAmountCutsTheGeometry) {
    // Radial fill starts at the top and runs clockwise, so a quarter covers 540..640 x 960..1010.
    // Three quarters already touches all four sides, so its box equals that of the whole image;
    // the ring check further down looks at the missing quarter itself.
    struct Case {
        const char* what;
        FillMethod method;
        bool fromRight;
        float amount;
        glm::vec2 expectMin, expectSize;  // pixels; size 0 = nothing drawn
    };
    // The image covers 440..640 x 910..1010, centre (540, 960).
    const Case cases[] = {
        {"whole", FillMethod::Horizontal, false, 1.0f, {440, 910}, {200, 100}},
        {"quarter from the left", FillMethod::Horizontal, false, 0.25f, {440, 910}, {50, 100}},
        {"quarter from the right", FillMethod::Horizontal, true, 0.25f, {590, 910}, {50, 100}},
        {"limited to 1", FillMethod::Horizontal, false, 3.0f, {440, 910}, {200, 100}},
        {"radial quarter: upper right", FillMethod::Radial360, false, 0.25f, {540, 960}, {100, 50}},
        {"radial half: right half", FillMethod::Radial360, false, 0.5f, {540, 910}, {100, 100}},
        {"radial three quarters", FillMethod::Radial360, false, 0.75f, {440, 910}, {200, 100}},
        {"empty", FillMethod::Radial360, false, 0.0f, {0, 0}, {0, 0}},
    };
    SceneObject& canvas = MakeCanvas();
    RectTransform& rt = Element(canvas, "bar", {200, 100});
    Image& image = rt.Object().AddComponent<Image>();
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillFromRight = c.fromRight;
        image.SetFillAmount(c.amount);
        const UiBatch batch = Draw();
        // An expected width of zero marks the case that must emit no indices. It has to skip
        // Extent, which has no meaningful box for an empty batch.
        if (c.expectSize.x == 0.0f) {
            EXPECT_TRUE(batch.indices.empty()) << c.what;
            continue;
        }
        ExpectRect(Extent(batch), c.expectMin, c.expectSize, c.what);
    }
    // The lower limit is read back through the getter, since an amount of zero draws nothing that
    // could be measured.
    image.SetFillAmount(-1.0f);
    EXPECT_EQ(image.FillAmount(), 0.0f);

    // A three-quarter ring leaves the upper-left quarter empty.
    image.shape = ImageShape::Ring;
    image.ringThickness = 20.0f;
    // The fill method is still Radial360, left over from the last row of the table, so reordering
    // the table would change what this part checks.
    image.SetFillAmount(0.75f);
    const UiBatch ring = Draw();
    // The centre is (540, 960). The one pixel of slack on each axis lets vertices lying exactly on
    // the two cut lines pass.
    for (const UiVertex& v : ring.vertices) {
        EXPECT_FALSE(v.position.x < 539.0f && v.position.y > 961.0f)
            << v.position.x << "," << v.position.y;
    }
}

TEST_F(UiTest, GroupOpacityMultipliesDownTheTree) {
    SceneObject& canvas = MakeCanvas();
    RectTransform& outer = Element(canvas, "outer", {400, 400});
    CanvasGroup& outerGroup = outer.Object().AddComponent<CanvasGroup>();
    RectTransform& inner = Element(outer.Object(), "inner", {200, 200});
    CanvasGroup& innerGroup = inner.Object().AddComponent<CanvasGroup>();
    Image& image = Element(inner.Object(), "image", {100, 100}).Object().AddComponent<Image>();
    image.color = {1, 0, 0, 0.8f};
    outerGroup.SetAlpha(0.5f);
    innerGroup.SetAlpha(0.5f);

    UiBatch batch = Draw();
    // Stops the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(batch.vertices.empty());
    // The image's own alpha is multiplied by both groups: 0.8 * 0.5 * 0.5 = 0.2. With the inner
    // group at its limit of 1, the next draw gives 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(batch.vertices.front().color.a, 0.2f, 1e-6);

    innerGroup.SetAlpha(4.0f);  // limited to 1
    EXPECT_EQ(innerGroup.Alpha(), 1.0f);
    batch = Draw();
    EXPECT_NEAR(batch.vertices.front().color.a, 0.4f, 1e-6);

    outerGroup.SetAlpha(0.0f);
    // A fully transparent group must drop its content from the batch, not emit invisible quads.
    EXPECT_TRUE(Draw().indices.empty());
}

// ---------------------------------------------------------------- input

TEST_F(UiTest, ButtonClicksOnlyWhenReleasedOverTheButtonItWentDownOn) {
    // At this size the canvas scale is 2/3, so the 300x120 button covers 260..460 x 600..680
    // pixels. Pointer positions are screen pixels, which is why the inside point is taken from
    // ScreenRect and not from canvas units.
    Screen::SetSize(720, 1280);
    SceneObject& canvas = MakeCanvas();
    RectTransform& rt = Element(canvas, "button", {300, 120});
    Image& image = rt.Object().AddComponent<Image>();
    Button& button = rt.Object().AddComponent<Button>();
    // A label child takes no presses of its own, so pressing on it presses the button.
    Element(rt.Object(), "label", {300, 120}).Object().AddComponent<Text>().SetText("Play");
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });
    const glm::vec2 inside = rt.ScreenRect().Center();
    const glm::vec2 outside{20, 20};

    struct Case {
        const char* what;
        glm::vec2 down, up;
        bool interactable;
        int expectClicks;
    };
    // The row that is not interactable must stay last, because the checks after the loop expect
    // the button to be left disabled.
    const Case cases[] = {
        {"down and up inside", inside, inside, true, 1},
        {"released outside", inside, outside, true, 0},
        {"went down outside", outside, inside, true, 0},
        {"not interactable", inside, inside, false, 0},
    };
    for (const Case& c : cases) {
        clicks = 0;
        button.SetInteractable(c.interactable);
        h.PointerDown(c.down);
        // Down and up get a frame each, so that the pressed state and its tint can be observed
        // between them.
        h.Step();
        // The exact float comparison is sound here, because the table holds copies of the very
        // same point.
        if (c.interactable && c.down == inside) {
            EXPECT_EQ(button.CurrentState(), Button::State::Pressed) << c.what;
            EXPECT_EQ(image.Tint(), button.pressedColor) << c.what;
        }
        h.PointerUp(c.up);
        h.Step();
        EXPECT_EQ(clicks, c.expectClicks) << c.what;
    }
    EXPECT_EQ(button.CurrentState(), Button::State::Disabled);
    EXPECT_EQ(image.Tint(), button.disabledColor);

    // A group that switches controls off, or a graphic on top, keeps presses from the button.
    button.SetInteractable(true);
    // The group sits on the canvas object, an ancestor of the button, so its switch has to reach
    // down the tree. The button's own interactable setting stays true throughout.
    CanvasGroup& group = canvas.AddComponent<CanvasGroup>();
    group.interactable = false;
    clicks = 0;
    h.Tap(inside);
    EXPECT_EQ(clicks, 0);
    group.interactable = true;
    // Created after the button, so it lies on top of it, and it is as large as the reference area.
    // It has no click handler, yet its image alone is enough to take the press, unlike the text
    // label used above.
    Element(canvas, "cover", {1080, 1920}).Object().AddComponent<Image>();
    h.Tap(inside);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, SelectionFollowsPressesAndGoesWithItsControl) {
    SceneObject& canvas = MakeCanvas();
    // The explicit return type matters: without it the lambda would deduce a plain Button and try
    // to return a copy instead of the component in the scene.
    auto makeButton = [&](const char* name, glm::vec2 at) -> Button& {
        RectTransform& rt = Element(canvas, name, {200, 100}, at);
        rt.Object().AddComponent<Image>();
        return rt.Object().AddComponent<Button>();
    };
    Button& a = makeButton("a", {-300, 0});
    Button& b = makeButton("b", {300, 0});
    Element(canvas, "backdrop image", {100, 100}, {0, -600}).Object().AddComponent<Image>();
    // The points follow from the centre (540, 960): a is at 540 - 300, b at 540 + 300 and the
    // image at 960 - 600. The last point lies outside all three elements.
    const glm::vec2 atA{240, 960}, atB{840, 960}, onImage{540, 360}, onNothing{540, 1600};

    h.Tap(atA);
    EXPECT_EQ(EventSystem::CurrentSelected(), &a);
    h.Tap(onNothing);
    EXPECT_EQ(EventSystem::CurrentSelected(), nullptr);
    h.Tap(atB);
    EXPECT_EQ(EventSystem::CurrentSelectedGameObject(), &b.Object());
    h.Tap(onImage);  // a plain image is not a control
    EXPECT_EQ(EventSystem::CurrentSelected(), nullptr);

    // The selection is there in the same frame the press lands, before any Update runs.
    h.PointerDown(atA);
    h.Step();
    EXPECT_EQ(EventSystem::CurrentSelected(), &a);
    h.PointerUp(atA);
    h.Step();

    // A selected control that is hidden or switched off stops being the selection, so a later
    // screen does not believe a button is still held.
    a.Object().SetActive(false);
    // Checked without stepping a frame, so hiding the object must clear the selection at once. The
    // same holds for SetInteractable below.
    EXPECT_EQ(EventSystem::CurrentSelected(), nullptr);
    // Selects b first, so that switching it off has a selection to clear.
    h.Tap(atB);
    b.SetInteractable(false);
    EXPECT_EQ(EventSystem::CurrentSelected(), nullptr);
    h.Tap(atB);  // a press on a switched-off control selects nothing
    EXPECT_EQ(EventSystem::CurrentSelected(), nullptr);
}

TEST_F(UiTest, InputFieldTakesTypedTextWhileFocused) {
    SceneObject& canvas = MakeCanvas();
    RectTransform& rt = Element(canvas, "field", {600, 100});
    rt.Object().AddComponent<Image>();
    InputField& field = rt.Object().AddComponent<InputField>();
    Text& text = Element(rt.Object(), "text", {580, 90}).Object().AddComponent<Text>();
    Text& hint = Element(rt.Object(), "placeholder", {580, 90}).Object().AddComponent<Text>();
    hint.SetText("User name");
    // The field writes its content into one label and shows the other only while it is empty, so
    // the tests below watch both labels as well as the field.
    field.textComponent = &text;
    field.placeholder = &hint;
    field.characterLimit = 6;
    std::vector<std::string> ended;
    field.onEndEdit.Subscribe([&](const std::string& s) { ended.push_back(s); });
    h.Step();
    EXPECT_TRUE(hint.Enabled());

    // Text that arrives without focus must be dropped, not kept for later. If it were kept, it
    // would turn up in the first step after the tap.
    TextInput::QueueText("ignored");  // nothing is focused yet
    h.Step();
    EXPECT_EQ(field.GetText(), "");

    h.Tap(rt.ScreenRect().Center());
    ASSERT_TRUE(field.IsFocused());
    EXPECT_TRUE(TextInput::Wanted());
    // Replaces the clipboard with fixed text, so the paste step does not depend on the machine.
    // The leading line break is there to be filtered out.
    TextInput::SetClipboardReader([] { return std::string("\nZo"); });
    // Each step continues from the text the previous one left, so the order of the rows matters.
    // In entries that carry text, the key is only a filler that the loop does not read.
    struct Step {
        const char* what;
        std::vector<TextInput::Entry> input;
        std::string expect;
    };
    using K = TextInput::Key;
    const Step steps[] = {
        {"typed, with an accent", {{false, K::Backspace, "Hé"}, {false, K::Backspace, "l"}}, "Hél"},
        {"backspace takes a whole character",
         {{true, K::Backspace, ""}, {true, K::Backspace, ""}},
         "H"},
        {"paste drops the line break", {{true, K::Paste, ""}}, "HZo"},
        {"cut at the limit", {{false, K::Backspace, "wxyz"}}, "HZowxy"},
        {"backspace on the way", {{true, K::Backspace, ""}, {false, K::Backspace, "!"}}, "HZowx!"},
    };
    for (const Step& s : steps) {
        for (const auto& e : s.input) {
            if (e.isKey) {
                TextInput::QueueKey(e.key);
            } else {
                TextInput::QueueText(e.text);
            }
        }
        // All entries of a step are queued before this single frame, so keys and text must be
        // applied in the order they came. In the last row the field is full at six characters:
        // backspace frees a place for the "!". Applied the other way round, the "!" would be cut
        // and the result would be "HZowx".
        h.Step();
        EXPECT_EQ(field.GetText(), s.expect) << s.what;
        EXPECT_EQ(text.GetText(), s.expect) << s.what;
    }
    EXPECT_FALSE(hint.Enabled());

    TextInput::QueueKey(K::Enter);
    TextInput::QueueText("late");
    h.Step();
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(field.GetText(), "HZowx!");
    // Comparing the whole list checks both the final text and that the end of editing was reported
    // exactly once.
    EXPECT_EQ(ended, std::vector<std::string>{"HZowx!"});
    EXPECT_FALSE(TextInput::Wanted());

    // Control characters are removed before the limit is applied. Cutting to six first would keep
    // only A, B and C, since the tab and the line break would use up three places.
    field.SetText("A\tB\r\nCDEFGH");
    EXPECT_EQ(field.GetText(), "ABCDEF");
}

// ---------------------------------------------------------------- fonts and text

TEST_F(UiTest, FontMeasuresWrapsAndCoversTheGameText) {
    FontRef font = Font::Default();
    // Stops the test if the fallback font is in use, because it draws characters it lacks as boxes
    // and the glyph checks below would then prove nothing.
    ASSERT_FALSE(font->IsBuiltin()) << "DejaVu Sans is missing (package fonts-dejavu-core)";
    const std::u32string text = DecodeUtf8("one two three");
    const float width = font->MeasureWidth(text);
    EXPECT_NEAR(width, font->MeasureWidth(U"one") + font->MeasureWidth(U" two three"), 0.05f);

    // Wrapped just wider than "one two": the space at the break is dropped.
    const auto lines = font->WrapLines(text, font->MeasureWidth(U"one two") + 0.01f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(text.substr(lines[0].begin, lines[0].end - lines[0].begin), U"one two");
    EXPECT_EQ(text.substr(lines[1].begin, lines[1].end - lines[1].begin), U"three");
    // A word longer than the line is broken inside; explicit line feeds always break.
    EXPECT_GE(font->WrapLines(U"abcdefghij", font->MeasureWidth(U"abc") + 0.01f).size(), 4u);
    // The empty line between the two line feeds counts as a line of its own.
    EXPECT_EQ(font->WrapLines(U"a\n\nb", 0.0f).size(), 3u);

    // Every glyph of the game's labels rasterises (the division sign, accents, Cyrillic).
    for (char32_t cp : DecodeUtf8("÷2 X3 +5 Reverse éñçüß ЖИЗНЬ")) {
        const Font::AtlasGlyph& g = font->Glyph(cp, 40.0f);
        // Only the space may have no picture, and the next check requires that even the space
        // moves the pen forward.
        EXPECT_EQ(g.empty, cp == U' ') << static_cast<uint32_t>(cp);
        EXPECT_GT(font->Advance(cp), 0.0f);
    }

    // Rasterising many large glyphs grows the atlas; coordinates stay inside the texture.
    const uint64_t generation = font->AtlasGeneration();
    // These are the 64 Cyrillic letters from А to я. At 128 pixels they need far more room than
    // the labels above, which forces the atlas to grow.
    for (char32_t cp = 0x410; cp < 0x450; ++cp) {
        font->Glyph(cp, 128.0f);
    }
    EXPECT_GT(font->AtlasGeneration(), generation);
    // Asked for again after the growth, so the coordinates checked belong to the enlarged texture.
    const Font::AtlasGlyph& g = font->Glyph(U'Ж', 128.0f);
    EXPECT_GE(g.uvTopLeft.y, 0.0f);
    EXPECT_LE(g.uvBottomRight.y, 1.0f);

    // Broken UTF-8 becomes replacement characters instead of garbage.
    EXPECT_EQ(DecodeUtf8("a\xC3"), U"a\uFFFD");
    // E0 80 AF is an overlong form of the slash, which UTF-8 forbids. Each of the three bytes
    // becomes its own replacement character, and decoding picks up again at the "!".
    EXPECT_EQ(DecodeUtf8("\xE0\x80\xAF!"), U"\uFFFD\uFFFD\uFFFD!");
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("÷ Ж")), "÷ Ж");
}

TEST_F(UiTest, MissingFontFileFallsBackToTheBuiltInFont) {
    FontRef font = Font::Load("/nonexistent/Missing.ttf");
    EXPECT_TRUE(font->IsBuiltin());
    EXPECT_TRUE(h.Logged("/nonexistent/Missing.ttf"));
    EXPECT_FALSE(font->Glyph(U'A', 32.0f).empty);
    EXPECT_FALSE(font->Glyph(U'÷', 32.0f).empty);  // drawn as a box, not skipped
    EXPECT_GT(font->MeasureWidth(U"Play"), 1.0f);
    // Loads the same missing path a second time; the count below shows that the failure is logged
    // only once per path, not on every load.
    Font::Load("/nonexistent/Missing.ttf");
    int errors = 0;
    for (const auto& line : h.LogLines()) {
        errors += line.find("Missing.ttf") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
}

TEST_F(UiTest, TextAlignsInItsBoxAndBestFitShrinks) {
    SceneObject& canvas = MakeCanvas();
    Text& text = Element(canvas, "label", {400, 100}).Object().AddComponent<Text>();
    text.SetText("Level 12");
    text.fontSize = 40.0f;
    struct Case {
        TextAnchor anchor;
        int h, v;  // -1 low edge, 0 centre, 1 high edge
    };
    const Case cases[] = {{TextAnchor::UpperLeft, -1, 1},  {TextAnchor::MiddleCenter, 0, 0},
                          {TextAnchor::LowerRight, 1, -1}, {TextAnchor::UpperRight, 1, 1},
                          {TextAnchor::MiddleLeft, -1, 0}, {TextAnchor::LowerCenter, 0, -1}};
    for (const Case& c : cases) {
        text.alignment = c.anchor;
        const TextLayout& l = text.Layout();
        // Layout coordinates are relative to the low corner of the 400x100 box. Each expression is
        // the gap between the block and the edge or centre its anchor names, so zero is right in
        // all cases. For LowerRight, the block must end at x = 400 and start at y = 0.
        const float x = c.h < 0   ? l.blockMin.x
                        : c.h > 0 ? l.blockMin.x + l.blockSize.x - 400
                                  : l.blockMin.x + l.blockSize.x * 0.5f - 200;
        const float y = c.v < 0   ? l.blockMin.y
                        : c.v > 0 ? l.blockMin.y + l.blockSize.y - 100
                                  : l.blockMin.y + l.blockSize.y * 0.5f - 50;
        EXPECT_NEAR(x, 0.0f, 0.01f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(y, 0.0f, 0.01f) << static_cast<int>(c.anchor);
    }

    text.SetText("A caption far too long for its box");
    EXPECT_FALSE(text.Layout().fits);
    text.bestFit = true;
    // Two lines fit the box at full size, so nothing shrinks.
    EXPECT_EQ(text.ResolvedFontSize(), 40.0f);
    EXPECT_EQ(text.Layout().lines.size(), 2u);
    EXPECT_TRUE(text.Layout().fits);
    EXPECT_LE(text.Layout().blockSize.x, 400.0f);

    // Drawn text is glyph quads from the font atlas, in the label's box.
    const UiBatch batch = Draw();
    ASSERT_FALSE(batch.commands.empty());
    EXPECT_EQ(batch.commands.front().mode, UiTextureMode::AlphaMask);
    EXPECT_EQ(batch.commands.front().texture, text.UsedFont().Atlas().get());
    const UiRect extent = Extent(batch);
    // The box covers 340..740. The two pixels of slack on either side allow for glyph quads that
    // reach slightly past the measured text.
    EXPECT_GE(extent.min.x, 338.0f);
    EXPECT_LE(extent.Max().x, 742.0f);
}

TEST_F(UiTest, BestFitWrapsToTwoLinesBeforeItShrinksAndNeverGoesBelowSixtyPercent) {
    SceneObject& canvas = MakeCanvas();
    Text& text = Element(canvas, "label", {420, 120}).Object().AddComponent<Text>();
    text.fontSize = 50.0f;
    text.bestFit = true;
    text.bestFitMinSize = 10.0f;  // asked lower than the floor
    // The size ranges encode the outcome: an upper bound of 49.9 proves the text shrank, and a
    // lower bound of 30 is 60 % of 50. The last row is pinned to 30 and takes a third line,
    // because at the floor the text is allowed to overflow.
    const struct {
        const char* text;
        std::size_t lines;
        float minSize;
        float maxSize;
    } cases[] = {
        {"Играть", 1, 50.0f, 50.0f},                      // fits as it is
        {"Следующий уровень", 2, 40.0f, 50.0f},           // two lines before any shrinking
        {"Ежедневная награда за вход", 2, 30.0f, 49.9f},  // two lines, then a little smaller
        {"Скорострельность", 1, 30.0f, 49.9f},            // one long word shrinks rather than break
        // Never below 60 %, even when the text then overflows.
        {"Очень длинная подпись, которой не хватит места даже на двух строках", 3, 29.99f, 30.01f},
    };
    for (const auto& c : cases) {
        text.SetText(c.text);
        const float size = text.ResolvedFontSize();
        EXPECT_GE(size, c.minSize) << c.text;
        EXPECT_LE(size, c.maxSize) << c.text;
        EXPECT_EQ(text.Layout().lines.size(), c.lines) << c.text;
    }
    // A label that may not wrap shrinks on one line, still not below 60 %.
    text.bestFitMaxLines = 1;
    // The same caption took two lines in the table, so the shrinking seen here comes from the line
    // limit alone.
    text.SetText("Следующий уровень");
    EXPECT_LT(text.ResolvedFontSize(), 50.0f);
    EXPECT_GE(text.ResolvedFontSize(), 30.0f);
    EXPECT_EQ(text.Layout().lines.size(), 1u);
}

TEST_F(UiTest, TextLabel3DBuildsGlyphQuadsAroundItsOrigin) {
    SceneObject& tile = h.Scene().CreateObject("tile label");
    TextLabel3D& label = tile.AddComponent<TextLabel3D>();
    label.SetSize(0.5f);
    label.SetColor({1, 1, 0, 1});
    label.SetText("÷2");
    // The test adds no renderer itself; the label has to bring its own, and it has to draw the
    // label's mesh.
    auto* renderer = tile.GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMesh(), label.GetMesh());
    EXPECT_EQ(renderer->SharedMaterial()->shading, Shading::Text);
    EXPECT_TRUE(renderer->SharedMaterial()->transparent);
    EXPECT_EQ(renderer->SharedMaterial()->color, glm::vec4(1, 1, 0, 1));
    // This reference is kept across the later SetText, so the label must refill the same mesh
    // object and not swap in a new one.
    const Mesh& mesh = *label.GetMesh();
    // Each glyph is a quad of four vertices and two triangles: 2 * 4 = 8 positions and 2 * 6 = 12
    // indices. The seven letters of "Reverse" give 7 * 4 = 28 positions below.
    EXPECT_EQ(mesh.positions.size(), 8u);
    EXPECT_EQ(mesh.indices.size(), 12u);
    // Centred on the object, about one size tall, flat in z.
    const Bounds b = mesh.LocalBounds();
    EXPECT_NEAR(b.Center().x, 0.0f, 0.05f);
    EXPECT_NEAR(b.Center().y, 0.0f, 0.1f);
    // With a label size of 0.5, the glyphs may be somewhat shorter or taller than the nominal
    // size, so the height is only bracketed.
    EXPECT_GT(b.Size().y, 0.3f);
    EXPECT_LT(b.Size().y, 0.7f);
    EXPECT_EQ(b.Size().z, 0.0f);

    label.SetText("Reverse");
    EXPECT_EQ(mesh.positions.size(), 28u);
    EXPECT_EQ(label.GetText(), "Reverse");
}

}  // namespace
