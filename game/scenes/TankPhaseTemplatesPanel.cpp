// The weapon upgrade panel's UI: a card over a dim veil with the points, the three shot
// patterns, the three upgrade rows with their level bars, prices and arrows, and the attack
// button, laid out for the 1080 x 1920 reference canvas.

#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/TankPhaseTemplates.h"
#include "game/scenes/UiBuilder.h"
#include "game/scenes/UiPalette.h"
#include "game/screens/UpgradePanelController.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {

using engine::SceneObject;

// Full alpha, so the veil behind the card does not show through.
const glm::vec4 kCardColor{0.97f, 0.97f, 0.95f, 1.0f};
const glm::vec4 kMutedInkColor{0.45f, 0.47f, 0.53f, 1.0f};
// The face of a shot button while its pattern is not chosen; the mark built below covers it when
// it is.
const glm::vec4 kShotColor{0.26f, 0.52f, 0.96f, 1.0f};
// Shared by the chosen-shot mark, its tick, the level bars and the upgrade buttons, so a change
// here shows in all four.
const glm::vec4 kUpgradeColor{0.30f, 0.74f, 0.38f, 1.0f};
const glm::vec4 kAttackColor{0.96f, 0.42f, 0.18f, 1.0f};
const glm::vec4 kBarBackColor{0.80f, 0.82f, 0.86f, 1.0f};
const glm::vec4 kGoldColor{1.0f, 0.80f, 0.20f, 1.0f};
const glm::vec4 kWhite{1.0f};

// Puts the image on the element's own object, not on a child, and returns it so a caller can
// change one more setting in the same statement.
engine::Image& AddImage(engine::RectTransform& rect, glm::vec4 color,
                        engine::ImageShape shape = engine::ImageShape::RoundedRectangle,
                        float cornerRadius = 28.0f) {
    engine::Image& image = rect.Object().AddComponent<engine::Image>();
    image.shape = shape;
    image.cornerRadius = cornerRadius;
    image.color = color;
    return image;
}

// Makes its own square child element, unlike ui::Icon, which draws on an element that already
// exists. The turn is about Z, in degrees. Presses are switched off so an icon on a button does
// not take the press meant for it.
engine::Image& Icon(SceneObject& parent, const std::string& name, engine::IconKind kind,
                    glm::vec2 anchor, glm::vec2 position, float size, glm::vec4 color,
                    float turnDegrees = 0.0f) {
    engine::RectTransform& rect = ui::CentredElement(parent, name, anchor, position, {size, size});
    rect.SetLocalEulerAngles({0.0f, 0.0f, turnDegrees});
    engine::Image& image = AddImage(rect, color, engine::ImageShape::Icon);
    image.icon = kind;
    image.raycastTarget = false;
    return image;
}

// A line of 0 means the text has no entry in the language file: it stays as passed until the panel
// writes to it, as with prices, points and levels. For other lines the passed text is only the
// starting wording.
engine::Text& Label(SceneObject& parent, const std::string& name, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, float fontSize, glm::vec4 color,
                    const std::string& text, int32_t line = 0,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    engine::RectTransform& rect = ui::CentredElement(parent, name, anchor, position, size);
    engine::Text& label = rect.Object().AddComponent<engine::Text>();
    label.font = engine::Font::DefaultBold();
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    label.bestFit = true;
    // Long translations may shrink to half the asked size, so a 40 unit label never goes below 20.
    label.bestFitMinSize = fontSize * 0.5f;
    label.raycastTarget = false;
    label.SetText(text);
    if (line != 0) {
        rect.Object().AddComponent<LocalizedText>().lineNumber = line;
    }
    return label;
}

// The click closure keeps a reference to the panel and a copy of the member pointer. The panel
// must therefore outlive the button; here both sit under the same root object.
engine::Button& AddButton(engine::RectTransform& rect, glm::vec4 color,
                          UpgradePanelController& panel,
                          void (UpgradePanelController::*handler)()) {
    AddImage(rect, color);
    engine::Button& button = rect.Object().AddComponent<engine::Button>();
    button.onClick.Subscribe([&panel, handler] { (panel.*handler)(); });
    return button;
}

// A price: the points star and the number.
engine::Text& Price(SceneObject& parent, glm::vec2 position, float fontSize) {
    // The star left of the centre and the number starting just right of it, so a price of
    // one or two digits sits about in the middle.
    Icon(parent, "Star", engine::IconKind::Star, {0.5f, 0.5f},
         position + glm::vec2(-fontSize * 0.7f, 0.0f), fontSize * 0.9f, kGoldColor);
    // The box is placed by its centre, so its left edge lands at 1.2 - 1.3 = -0.1 font sizes. At
    // size 52 the star covers -59.8 to -13 and the digits start at -5.2, growing to the right
    // without moving the star.
    return Label(parent, "Price", {0.5f, 0.5f}, position + glm::vec2(fontSize * 1.2f, 0.0f),
                 {fontSize * 2.6f, fontSize * 1.3f}, fontSize, kWhite, "0", 0,
                 engine::TextAnchor::MiddleLeft);
}

// One shot button's data. The bullet count serves twice: it sets how many bullet icons are drawn,
// and less one it is the ShotPattern value of the card.
struct ShotChoice {
    const char* name;
    const char* label;
    int32_t line;
    int32_t bullets;
    float x;
    void (UpgradePanelController::*handler)();
};

// One upgrade row's data. The name is the prefix of the row's object names, and y is measured from
// the card's top edge, so it is negative and grows more so downwards.
struct UpgradeRow {
    const char* name;
    const char* label;
    int32_t line;
    float y;
    void (UpgradePanelController::*handler)();
};

}  // namespace

// Builds from back to front: veil, card, then the card's contents, with later siblings drawn over
// earlier ones. The panel receives plain pointers to the controls it will update, so those objects
// must stay in place as long as the panel uses them.
UpgradePanelController& BuildUpgradePanel(engine::RectTransform& parent) {
    engine::Scene::BuildScope build(parent.Object().GetScene());
    SceneObject& root = parent.Object().CreateChild("UpgradePanel");
    auto& rootRect = root.AddComponent<engine::RectTransform>();
    rootRect.Stretch();
    // A dim veil over the road; it also keeps presses from reaching what lies beneath.
    AddImage(rootRect, {0.05f, 0.06f, 0.1f, 0.55f}, engine::ImageShape::Rectangle);
    // Added before any button, because each button's closure refers to the panel and the loops
    // below fill in its fields.
    auto& panel = root.AddComponent<UpgradePanelController>();

    // On the reference canvas this leaves 60 units free on each side and 300 above and below.
    engine::RectTransform& card =
        ui::CentredElement(root, "Card", {0.5f, 0.5f}, {0.0f, 0.0f}, {960, 1320});
    AddImage(card, kCardColor, engine::ImageShape::RoundedRectangle, 48.0f);
    SceneObject& c = card.Object();
    // Everything placed straight on the card hangs from the middle of its top edge: x is the
    // offset from the centre line, and y runs from 0 down to -1320 at the bottom.
    const glm::vec2 top{0.5f, 1.0f};

    Label(c, "PointsCaption", top, {0, -70}, {600, 60}, 40, kMutedInkColor, "Points",
          TextLine::Points);
    // The star ends at x = -112 and the number's box starts at -100. With left alignment the gap
    // stays the same however many digits the points have.
    Icon(c, "PointsStar", engine::IconKind::Star, top, {-150, -145}, 76, kGoldColor);
    panel.currentPointsText = &Label(c, "CurrentPoints", top, {30, -145}, {260, 100}, 84, ui::kInk,
                                     "0", 0, engine::TextAnchor::MiddleLeft);

    // Columns are 310 apart and buttons 280 wide, which leaves gaps of 30 and puts the outer edges
    // at -450 and 450, inside the card's 480.
    const ShotChoice shots[] = {
        {"SingleShot", "Single Shot", TextLine::SingleShot, 1, -310,
         &UpgradePanelController::OnClickSingleShotButton},
        {"DoubleShot", "Double Shot", TextLine::DoubleShot, 2, 0,
         &UpgradePanelController::OnClickDoubleShotButton},
        {"TripleShot", "Triple Shot", TextLine::TripleShot, 3, 310,
         &UpgradePanelController::OnClickTripleShotButton},
    };
    for (const ShotChoice& shot : shots) {
        engine::RectTransform& rect = ui::CentredElement(c, std::string(shot.name) + "Button", top,
                                                         {shot.x, -390}, {280, 290});
        engine::Button& button = AddButton(rect, kShotColor, panel, shot.handler);
        SceneObject& b = rect.Object();
        // The chosen pattern turns green, under its label, with a tick in its corner.
        engine::RectTransform& mark =
            ui::CentredElement(b, "Selected", {0.5f, 0.5f}, {0, 0}, {280, 290});
        // As large as the button, so it hides the blue face. It is created before the bullets,
        // label and price, which keeps those visible on top of it.
        AddImage(mark, kUpgradeColor).raycastTarget = false;
        // Centred 10 units in from the mark's corner and 76 across, so the badge sticks out 28
        // units past both edges. As a child of the mark it shows and hides together with it.
        engine::RectTransform& check =
            ui::CentredElement(mark.Object(), "Check", {1.0f, 1.0f}, {-10, -10}, {76, 76});
        AddImage(check, kWhite, engine::ImageShape::Circle).raycastTarget = false;
        Icon(check.Object(), "Tick", engine::IconKind::Check, {0.5f, 0.5f}, {0, 0}, 52,
             kUpgradeColor);
        for (int i = 0; i < shot.bullets; ++i) {
            // Centres the row of bullets on the button: one sits at 0, two at -23 and 23, three at
            // -46, 0 and 46.
            const float x =
                (static_cast<float>(i) - static_cast<float>(shot.bullets - 1) * 0.5f) * 46.0f;
            // Play triangles turned to point up, like bullet tips.
            Icon(b, "Bullet" + std::to_string(i), engine::IconKind::Play, {0.5f, 0.5f}, {x, 82}, 40,
                 kGoldColor, 90.0f);
        }
        Label(b, "Label", {0.5f, 0.5f}, {0, 8}, {250, 60}, 40, kWhite, shot.label, shot.line);
        engine::Text& price = Price(b, {0, -82}, 52);
        // One bullet gives pattern 0 and three give 2, so the enum's values must keep running from
        // single to triple.
        panel.Card(static_cast<ShotPattern>(shot.bullets - 1)) = {&mark.Object(), &button, &price};
    }
    // Over the single shot, which every run can pay: the pointer a new player follows to the
    // first purchase.
    engine::RectTransform& pointer =
        ui::CentredElement(c, "ShotCardPointer", top, {-310, -205}, {120, 120});
    // A quarter turn the opposite way from the arrows in the upgrade rows, since this one points
    // at the card below it.
    pointer.SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
    ui::Icon(pointer, engine::IconKind::Arrow, kGoldColor);
    panel.shotCardPointerTrans = &pointer;
    // Starts hidden; the panel holds the pointer to it and can switch it on.
    pointer.Object().SetActive(false);

    const UpgradeRow upgrades[] = {
        {"FireRate", "Fire Rate", TextLine::FireRate, -660,
         &UpgradePanelController::OnClickUpgradeFireRateButton},
        {"FirePower", "Fire Power", TextLine::FirePower, -840,
         &UpgradePanelController::OnClickUpgradeFirePowerButton},
        {"FireDistance", "Fire Distance", TextLine::FireDistance, -1020,
         &UpgradePanelController::OnClickUpgradeFireDistanceButton},
    };
    for (const UpgradeRow& upgrade : upgrades) {
        const std::string name = upgrade.name;
        // Each row fills the width from left to right: label -450 to -150, bar -140 to 160, arrow
        // 173 to 237, button 245 to 445. Widening one part means moving its neighbours.
        Label(c, name + "Label", top, {-300, upgrade.y}, {300, 70}, 42, ui::kInk, upgrade.label,
              upgrade.line, engine::TextAnchor::MiddleLeft);
        engine::RectTransform& back =
            ui::CentredElement(c, name + "Bar", top, {10, upgrade.y}, {300, 48});
        // A radius of 24 is half the bar's height, which gives it fully round ends; the fill uses
        // the same radius to match.
        AddImage(back, kBarBackColor, engine::ImageShape::RoundedRectangle, 24).raycastTarget =
            false;
        SceneObject& fillObject = back.Object().CreateChild("Fill");
        auto& fillRect = fillObject.AddComponent<engine::RectTransform>();
        fillRect.Stretch();
        engine::Image& fill =
            AddImage(fillRect, kUpgradeColor, engine::ImageShape::RoundedRectangle, 24);
        // The fill spans the whole bar and shows a share of its width, so a level change needs no
        // resizing.
        fill.fillMethod = engine::FillMethod::Horizontal;
        fill.raycastTarget = false;
        engine::Text& level =
            Label(back.Object(), "Level", {0.5f, 0.5f}, {0, 0}, {290, 44}, 30, ui::kInk, "1");
        engine::Image& arrow = Icon(c, name + "Arrow", engine::IconKind::Arrow, top,
                                    {205, upgrade.y}, 64, kAttackColor, 90.0f);
        engine::RectTransform& rect =
            ui::CentredElement(c, name + "Button", top, {345, upgrade.y}, {200, 120});
        engine::Button& button = AddButton(rect, kUpgradeColor, panel, upgrade.handler);
        engine::Text& price = Price(rect.Object(), {0, 0}, 46);
        // The rows are listed in the panel's order: fire rate, power, distance.
        panel.upgradeRows[static_cast<std::size_t>(&upgrade - upgrades)] = {&button, &fill, &arrow,
                                                                            &price, &level};
    }

    // Spans -1105 to -1235, between the last row's button ending at -1080 and the preview line
    // starting at -1247.
    engine::RectTransform& attack =
        ui::CentredElement(c, "AttackButton", top, {0, -1170}, {620, 130});
    panel.attackButton =
        &AddButton(attack, kAttackColor, panel, &UpgradePanelController::OnClickCloseButton);
    Label(attack.Object(), "Label", {0.5f, 0.5f}, {0, 0}, {560, 110}, 64, kWhite, "Attack!",
          TextLine::Attack);
    // Filled in by the panel from the walls and what was bought.
    panel.attackPreviewText =
        &Label(c, "AttackPreview", top, {0, -1275}, {900, 56}, 34, kMutedInkColor, "");
    // The amount comes from the controller, which also writes this line.
    panel.attackPreviewText->ReserveText(UpgradePanelController::kAttackPreviewRoom);
    return panel;
}

}  // namespace Orvanta
