/*
 * Builds the element tree of the in-game view: level, points, magnet bar, tutorial, feedback,
 * hints and the pause controls. The template's builder creates an IngameViewController on the root
 * and passes it to the part builders, which store their elements in it and tie button presses to
 * its methods. The hints are the exception, with a component and pointers of their own. Later
 * siblings lie over earlier ones, so the order of the calls matters for what covers what and which
 * button gets a press.
 */
#include "game/scenes/IngameHud.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/TankPhaseTemplates.h"
#include "game/scenes/UiBuilder.h"
#include "game/scenes/UiPalette.h"
#include "game/screens/IngameViewController.h"
#include "game/screens/OnboardingHints.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {

using engine::IconKind;
using engine::ImageShape;
using engine::SceneObject;

const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kShade{0.05f, 0.07f, 0.15f, 0.45f};  // see-through plate behind HUD texts
const glm::vec4 kAccent{1.0f, 0.55f, 0.15f, 1.0f};

// Top centre: "Level 12" on a rounded plate, slid in from above on every show.
void BuildLevelLabel(SceneObject& root, IngameViewController& view) {
    // Starts at the controller's own hidden height, so the first slide begins from the same place
    // as later ones.
    engine::RectTransform& holder =
        ui::Element(root, "LevelText", {0.5f, 1.0f},
                    {0.0f, IngameViewController::kLevelTextHiddenY}, {460.0f, 130.0f});
    // Half the height of 130, which makes the ends of the plate half circles.
    ui::Shape(holder, ImageShape::RoundedRectangle, kShade).cornerRadius = 65.0f;
    engine::RectTransform& caption =
        ui::Element(holder.Object(), "Caption", {0.0f, 0.5f}, {50.0f, 0.0f}, {220.0f, 110.0f});
    ui::LocalizedLabel(caption, TextLine::Level, 52.0f, kWhite).alignment =
        engine::TextAnchor::MiddleLeft;
    engine::RectTransform& number =
        ui::Element(holder.Object(), "Number", {1.0f, 0.5f}, {-50.0f, 0.0f}, {200.0f, 110.0f});
    view.levelText = &ui::Label(number, "", 76.0f, kWhite, true);
    view.levelText->alignment = engine::TextAnchor::MiddleRight;
    view.levelTextTrans = &holder;
}

// Top left, beside the level: the points, large, with a dark outline so they read on any
// backdrop. The track runs up the middle of the screen and the walls' health bars stand over
// it, so the corner hides no tile and no bar.
void BuildPoints(SceneObject& root, IngameViewController& view) {
    // The box runs from 36 to 306 from the left. The level plate, 460 wide in the middle of 1080,
    // begins at 310, so a wider box would run under it.
    engine::RectTransform& points =
        ui::Element(root, "Points", {0.0f, 1.0f}, {36.0f, -6.0f}, {270.0f, 140.0f});
    engine::Text& text = ui::Label(points, "0", 120.0f, kWhite, true);
    text.alignment = engine::TextAnchor::MiddleLeft;
    text.outlineColor = {0.1f, 0.12f, 0.25f, 0.9f};
    text.outlineWidth = 6.0f;
    text.bestFit = true;  // a long run's points still fit
    // The size may fall from 120 to 72 and no further, so the points stay larger than the level's
    // word at 52.
    text.bestFitMinSize = 72.0f;
    view.pointsText = &text;
}

// Top right: pause, and in its place while paused the resume button.
void BuildPauseButtons(SceneObject& root, IngameViewController& view) {
    // Both buttons come from the same numbers, which puts them on exactly the same spot. The
    // controller keeps their objects, so that one can be switched off while the other is on.
    const auto make = [&root](const char* name, IconKind icon) -> engine::Button& {
        engine::RectTransform& element =
            ui::Element(root, name, {1.0f, 1.0f}, {-40.0f, -40.0f}, {150.0f, 150.0f});
        engine::Button& button = ui::ShapeButton(element, ImageShape::Circle, kShade);
        engine::RectTransform& glyph =
            ui::Element(element.Object(), "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, {76.0f, 76.0f});
        ui::Icon(glyph, icon, kWhite);
        return button;
    };
    engine::Button& pause = make("PauseButton", IconKind::Pause);
    // The handler keeps a reference to the controller itself, so it stays good after this function
    // has returned.
    pause.onClick.Subscribe([&view] { view.OnClickPauseButton(); });
    view.pauseButton = &pause.Object();
    engine::Button& resume = make("UnpauseButton", IconKind::Play);
    resume.onClick.Subscribe([&view] { view.OnClickUnpauseButton(); });
    view.unpauseButton = &resume.Object();
}

// Floats up from the figure when a multiplier or trap changes the points: "×3", "÷2".
void BuildFeedback(SceneObject& root, IngameViewController& view) {
    // Anchored to the lower left corner, so its position is a plain screen position that can
    // follow the figure; (540, 960) is the middle of the 1080 x 1920 layout.
    engine::RectTransform& holder =
        ui::CentredElement(root, "Feedback", {0.0f, 0.0f}, {540.0f, 960.0f}, {520.0f, 170.0f});
    engine::Text& text = ui::Label(holder, "", 120.0f, kWhite, true);
    text.outlineColor = {0.08f, 0.1f, 0.2f, 0.9f};
    text.outlineWidth = 6.0f;
    text.bestFit = true;
    text.bestFitMinSize = 60.0f;
    view.feedbackText = &text;
    view.feedbackTrans = &holder;
    // Switched off until there is something to show. The pointers stored above still reach it
    // while it is off.
    holder.Object().SetActive(false);
}

// Over everything while paused: the game dimmed, and a card with Resume and Home.
void BuildPauseOverlay(SceneObject& root, IngameViewController& view) {
    engine::RectTransform& dim = ui::Fill(root, "PausePanel");
    ui::Shape(dim, ImageShape::Rectangle, {0.02f, 0.03f, 0.08f, 0.6f});  // takes the presses
    // The card's rows are placed by their centres, measured from its top: title 45 to 175, Resume
    // 225 to 375, Home 415 to 565, within a height of 640. Another button needs a taller card.
    engine::RectTransform& card =
        ui::CentredElement(dim.Object(), "Card", {0.5f, 0.5f}, {0.0f, 60.0f}, {760.0f, 640.0f});
    ui::Shape(card, ImageShape::RoundedRectangle, {1.0f, 1.0f, 1.0f, 0.96f}).cornerRadius = 56.0f;
    engine::RectTransform& title =
        ui::CentredElement(card.Object(), "Title", {0.5f, 1.0f}, {0.0f, -110.0f}, {640.0f, 130.0f});
    ui::LocalizedLabel(title, TextLine::Paused, 96.0f, ui::kInk, true).bestFit = true;
    const auto button = [&card](const char* name, float y, glm::vec4 color, int32_t line,
                                IconKind icon) -> engine::Button& {
        engine::RectTransform& element =
            ui::CentredElement(card.Object(), name, {0.5f, 1.0f}, {0.0f, y}, {560.0f, 150.0f});
        engine::Button& b = ui::ShapeButton(element, ImageShape::RoundedRectangle, color);
        b.Object().GetComponent<engine::Image>()->cornerRadius = 75.0f;
        // The icon covers 60 to 130 from the button's left edge. The caption, 380 wide and centred
        // 40 right of the middle of 560, starts right at 130, so neither can grow without moving
        // the other.
        engine::RectTransform& glyph = ui::CentredElement(element.Object(), "Icon", {0.0f, 0.5f},
                                                          {95.0f, 0.0f}, {70.0f, 70.0f});
        ui::Icon(glyph, icon, kWhite);
        engine::RectTransform& caption = ui::CentredElement(
            element.Object(), "Caption", {0.5f, 0.5f}, {40.0f, 0.0f}, {380.0f, 120.0f});
        engine::Text& text = ui::LocalizedLabel(caption, line, 64.0f, kWhite, true);
        text.bestFit = true;
        text.bestFitMinSize = 30.0f;
        return b;
    };
    // Goes to the same method as the resume button in the corner, so both ways out of the pause
    // behave alike.
    button("ResumeButton", -300.0f, kAccent, TextLine::Resume, IconKind::Play)
        .onClick.Subscribe([&view] { view.OnClickUnpauseButton(); });
    button("HomeButton", -490.0f, {0.24f, 0.47f, 0.93f, 1.0f}, TextLine::Home, IconKind::Home)
        .onClick.Subscribe([&view] { view.OnClickHomeButton(); });
    view.pausePanelTrans = &dim;
    // Card, title and buttons are children of the dimmed plate, so this one switch hides or shows
    // the whole overlay.
    dim.Object().SetActive(false);
}

// Lower middle: how to steer, and the button that starts the first level.
void BuildTutorial(SceneObject& root, IngameViewController& view) {
    // Low on the screen, under the character waiting on the first platform.
    engine::RectTransform& panel =
        ui::Element(root, "TutorialPanel", {0.5f, 0.0f}, {0.0f, 140.0f}, {920.0f, 450.0f});
    ui::Shape(panel, ImageShape::RoundedRectangle, {1.0f, 1.0f, 1.0f, 0.94f}).cornerRadius = 48.0f;
    SceneObject& p = panel.Object();
    // Arrows either side of the words, turned about their own centres.
    for (const float side : {-1.0f, 1.0f}) {
        // The sign does the mirroring: for side -1 the anchor is the left edge and the offset
        // +115, for side 1 the right edge and -115. The arrows then cover 60 to 170 and 750 to 860
        // of the 920 wide panel, with the text between them from 180 to 740.
        engine::RectTransform& arrow = ui::CentredElement(
            p, side < 0.0f ? "ArrowLeft" : "ArrowRight", {side < 0.0f ? 0.0f : 1.0f, 1.0f},
            {-side * 115.0f, -125.0f}, {110.0f, 110.0f});
        // The arrow icon points right when it isn't turned, so only the left one is turned by half
        // a circle.
        arrow.SetLocalEulerAngles({0.0f, 0.0f, side < 0.0f ? 180.0f : 0.0f});
        ui::Icon(arrow, IconKind::Arrow, kAccent);
    }
    engine::RectTransform& text =
        ui::Element(p, "Text", {0.5f, 1.0f}, {0.0f, -40.0f}, {560.0f, 210.0f});
    engine::Text& words = ui::LocalizedLabel(text, TextLine::TutorialSteer, 58.0f, ui::kInk, true);
    words.wrap = true;
    words.bestFit = true;
    // The button's top is 190 above the panel's bottom and the text ends 200 above it (450 - 40 -
    // 210), so 10 lie between them.
    engine::RectTransform& close =
        ui::Element(p, "CloseButton", {0.5f, 0.0f}, {0.0f, 50.0f}, {460.0f, 140.0f});
    engine::Button& button = ui::ShapeButton(close, ImageShape::RoundedRectangle, kAccent);
    button.onClick.Subscribe([&view] { view.OnClickCloseTutorialButton(); });
    engine::RectTransform& caption = ui::Fill(close.Object(), "Caption");
    ui::LocalizedLabel(caption, TextLine::GotIt, 62.0f, kWhite, true);
    view.tutorialPanelTrans = &panel;
}

// Under the points during the tank phase: the magnet's remaining time as a shrinking bar.
void BuildMagnetBar(SceneObject& root, IngameViewController& view) {
    engine::RectTransform& panel =
        ui::Element(root, "MagnetModePanel", {0.5f, 1.0f}, {0.0f, -380.0f}, {660.0f, 110.0f});
    ui::Shape(panel, ImageShape::RoundedRectangle, kShade).cornerRadius = 55.0f;
    engine::RectTransform& caption =
        ui::Element(panel.Object(), "Caption", {0.0f, 0.5f}, {40.0f, 0.0f}, {200.0f, 90.0f});
    ui::LocalizedLabel(caption, TextLine::Magnet, 46.0f, kWhite, true).alignment =
        engine::TextAnchor::MiddleLeft;
    // The track begins 260 from the panel's left edge (660 - 40 - 360), 20 after the caption's box
    // ends at 240.
    engine::RectTransform& track =
        ui::Element(panel.Object(), "Track", {1.0f, 0.5f}, {-40.0f, 0.0f}, {360.0f, 44.0f});
    ui::Shape(track, ImageShape::RoundedRectangle, {1.0f, 1.0f, 1.0f, 0.25f}).cornerRadius = 22.0f;
    engine::RectTransform& fill = ui::Fill(track.Object(), "Fill");
    engine::Image& bar = ui::Shape(fill, ImageShape::RoundedRectangle, {1.0f, 0.3f, 0.3f, 1.0f});
    bar.cornerRadius = 22.0f;
    // The bar keeps the full size of the track, and the fill amount alone decides how much of it
    // is drawn, so nothing has to be resized as the time runs down.
    bar.fillMethod = engine::FillMethod::Horizontal;
    view.magnetModeSlider = &bar;
    view.magnetModePanelTrans = &panel;
}

// The wordless hints of a new player: a ghost finger low on the screen that drags to and fro,
// and the call-out bubble that points down at a tile or obstacle seen for the first time.
void BuildOnboardingHints(SceneObject& root) {
    engine::RectTransform& area = ui::Fill(root, "OnboardingHints");
    // The component sits on the full-screen area, which stays active; only the finger and the
    // call-out below it are switched off.
    auto& hints = area.Object().AddComponent<OnboardingHints>();
    hints.area = &area;

    engine::RectTransform& finger = ui::CentredElement(area.Object(), "GhostFinger", {0.5f, 0.0f},
                                                       {0.0f, 430.0f}, {180.0f, 180.0f});
    // The two disks take no presses, for the hint lies low on the screen, just where the player
    // would drag.
    ui::Shape(finger, ImageShape::Circle, {1.0f, 1.0f, 1.0f, 0.28f}).raycastTarget = false;
    engine::RectTransform& tip =
        ui::CentredElement(finger.Object(), "Tip", {0.5f, 0.5f}, {0.0f, 0.0f}, {96.0f, 96.0f});
    ui::Shape(tip, ImageShape::Circle, {1.0f, 1.0f, 1.0f, 0.75f}).raycastTarget = false;
    for (const float side : {-1.0f, 1.0f}) {
        // Children of the finger, so the arrows move and vanish with it. Their inner edges are 100
        // from its centre (135 - 35), 10 outside the disk's radius of 90.
        engine::RectTransform& arrow =
            ui::CentredElement(finger.Object(), side < 0.0f ? "Left" : "Right", {0.5f, 0.5f},
                               {side * 135.0f, 0.0f}, {70.0f, 70.0f});
        arrow.SetLocalEulerAngles({0.0f, 0.0f, side < 0.0f ? 180.0f : 0.0f});
        ui::Icon(arrow, IconKind::Arrow, {1.0f, 1.0f, 1.0f, 0.7f});
    }
    hints.ghostFingerTrans = &finger;

    engine::RectTransform& callout =
        ui::Element(area.Object(), "Callout", {0.0f, 0.0f}, {0.0f, 0.0f}, {470.0f, 190.0f});
    // With the pivot at the bottom middle, placing the call-out at a point puts the pointer's tip
    // there and the bubble above it.
    callout.SetPivot({0.5f, 0.0f});  // the tip of the pointer
    engine::RectTransform& bubble =
        ui::Element(callout.Object(), "Bubble", {0.5f, 1.0f}, {0.0f, 0.0f}, {470.0f, 140.0f});
    ui::Shape(bubble, ImageShape::RoundedRectangle, {0.05f, 0.07f, 0.15f, 0.88f}).cornerRadius =
        45.0f;
    // The pointer covers -2 to 58 in height and the bubble starts at 50, so they overlap by 8 and
    // read as one shape. A turn of -90 degrees makes the right-pointing arrow point down.
    engine::RectTransform& pointer = ui::CentredElement(callout.Object(), "Pointer", {0.5f, 0.0f},
                                                        {0.0f, 28.0f}, {60.0f, 60.0f});
    pointer.SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
    ui::Icon(pointer, IconKind::Arrow, kAccent);
    engine::RectTransform& words = ui::Fill(bubble.Object(), "Sum");
    words.Stretch({24.0f, 12.0f}, {24.0f, 12.0f});
    hints.calloutText = &ui::Label(words, "", 72.0f, kWhite, true);
    hints.calloutText->bestFit = true;
    hints.calloutText->ReserveText(48);
    // Sign and text share the middle of the bubble, so the component has a pointer to each and can
    // show one without the other.
    engine::RectTransform& warning = ui::CentredElement(bubble.Object(), "Warning", {0.5f, 0.5f},
                                                        {0.0f, 0.0f}, {110.0f, 110.0f});
    ui::Icon(warning, IconKind::Warning, {1.0f, 0.3f, 0.25f, 1.0f});
    hints.calloutWarning = &warning;
    hints.calloutTrans = &callout;
    callout.Object().SetActive(false);
    finger.Object().SetActive(false);
}

}  // namespace

// The builder captures nothing; all it needs is made on the root it is given, so each view gets
// its own controller and its own hints.
engine::TemplateRef IngameHudTemplate() {
    return engine::MakeTemplate("IngameView", [](SceneObject& root) {
        engine::RectTransform::Of(root).Stretch();
        auto& view = root.AddComponent<IngameViewController>();
        view.viewType = ViewType::INGAME_VIEW;
        BuildLevelLabel(root, view);
        BuildPoints(root, view);
        BuildMagnetBar(root, view);
        BuildTutorial(root, view);
        BuildFeedback(root, view);
        BuildOnboardingHints(root);
        // Under the pause buttons, so the resume button in the corner still takes its press.
        BuildPauseOverlay(root, view);
        BuildPauseButtons(root, view);
        // Called last, so whatever it adds to the root lies over the rest of the view, the pause
        // controls included.
        view.upgradePanelController = &BuildUpgradePanel(engine::RectTransform::Of(root));
    });
}

}  // namespace Orvanta
