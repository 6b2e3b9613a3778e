/*
 * Builds the element tree of the end-of-level screen in code, laid out for 1080 x 1920.
 * BuildEndGameView puts the controller on the root first; each panel builder then adds its
 * elements, stores pointers to them in the controller and ties the buttons to the controller's
 * methods. An element hangs by its anchor point unless a pivot is set or CentredElement is used,
 * and the offsets count on that. Siblings made later lie over earlier ones, so the order of the
 * calls is also the order of the layers.
 */
#include "game/scenes/EndGameView.h"

#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/SavingOffIcon.h"
#include "game/scenes/UiBuilder.h"
#include "game/scenes/UiPalette.h"
#include "game/screens/EndGameViewController.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {

using engine::IconKind;
using engine::ImageShape;
using engine::SceneObject;

constexpr int kViewSortingOrder = 10;  // over the scene's own canvases, like the revive screen
constexpr glm::vec4 kBackdrop{0.03f, 0.04f, 0.10f, 0.80f};
constexpr glm::vec4 kPlate{1.0f, 1.0f, 1.0f, 0.14f};  // see-through plate on the backdrop
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kMutedInk{0.42f, 0.45f, 0.55f, 1.0f};
constexpr glm::vec4 kMutedLight{0.80f, 0.83f, 0.92f, 1.0f};
constexpr glm::vec4 kOutline{0.05f, 0.06f, 0.16f, 0.9f};
constexpr glm::vec4 kGold{1.0f, 0.82f, 0.22f, 1.0f};
constexpr glm::vec4 kCoral{1.0f, 0.42f, 0.40f, 1.0f};
constexpr glm::vec4 kRay{1.0f, 0.86f, 0.35f, 0.13f};
constexpr glm::vec4 kGlow{1.0f, 0.86f, 0.35f, 0.12f};
constexpr glm::vec4 kGreen{0.18f, 0.76f, 0.36f, 1.0f};
constexpr glm::vec4 kOrange{0.98f, 0.55f, 0.16f, 1.0f};
constexpr glm::vec4 kPurple{0.55f, 0.33f, 0.92f, 1.0f};

// Sets both the spacing and the width of the rays, so light and gaps stay equal when the count
// changes.
constexpr int kRayCount = 12;
constexpr float kSunbrustSize = 920.0f;

// A label that shrinks to fit, so longer words of other languages stay inside their element.
engine::Text& FittedLabel(engine::RectTransform& element, int32_t line, float size, glm::vec4 color,
                          bool bold = true) {
    engine::Text& label = ui::LocalizedLabel(element, line, size, color, bold);
    label.bestFit = true;
    // Shrinking stops at 45 percent of the wanted size: a label of 84 goes no lower than 37.8.
    label.bestFitMinSize = size * 0.45f;
    return label;
}

// Rays of light behind the caption: wedges of a disk around a soft glow. The element turns
// about its centre.
engine::RectTransform& BuildSunbrust(SceneObject& parent) {
    // The centre lies 85 below the panel's top, near the middle of the 190 high caption. With a
    // radius of 460 the rays reach 375 above the panel, up behind the wallet.
    engine::RectTransform& sun = ui::CentredElement(parent, "Sunbrust", {0.5f, 1.0f},
                                                    {0.0f, -85.0f}, {kSunbrustSize, kSunbrustSize});
    engine::RectTransform& glow = ui::Element(sun.Object(), "Glow", {0.5f, 0.5f}, {0.0f, 0.0f},
                                              {kSunbrustSize * 0.55f, kSunbrustSize * 0.55f});
    // Glow and rays are decoration, so neither may take a press.
    ui::Shape(glow, ImageShape::Circle, kGlow).raycastTarget = false;
    for (int i = 0; i < kRayCount; ++i) {
        // Each ray is a whole disk as large as the sunburst, of which only a wedge is filled. The
        // rays are children of the sunburst, so turning that one element turns them all; their own
        // angle only spreads them round it.
        engine::RectTransform& ray = ui::Fill(sun.Object(), "Ray");
        ray.SetLocalEulerAngles({0.0f, 0.0f, 360.0f * static_cast<float>(i) / kRayCount});
        engine::Image& wedge = ui::Shape(ray, ImageShape::Circle, kRay);
        wedge.fillMethod = engine::FillMethod::Radial360;
        // Half of one ray's share: 0.5 / 12 of a full turn is 15 degrees. The rays start 30
        // degrees apart, so 15 degrees of light are followed by a gap of 15.
        wedge.SetFillAmount(0.5f / kRayCount);
        wedge.raycastTarget = false;
    }
    return sun;
}

// "Level 12", the word and the number meeting in the middle of a plate.
void BuildLevelPlate(SceneObject& parent, EndGameViewController& view) {
    engine::RectTransform& plate =
        ui::Element(parent, "Level", {0.5f, 1.0f}, {0.0f, -200.0f}, {680.0f, 110.0f});
    ui::Shape(plate, ImageShape::RoundedRectangle, kPlate).cornerRadius = 55.0f;
    engine::RectTransform& word =
        ui::Element(plate.Object(), "Caption", {0.5f, 0.5f}, {40.0f, 0.0f}, {380.0f, 100.0f});
    // With its pivot on the right edge the word ends at x = 40, and the number, with its pivot on
    // the left edge, begins at 64. The gap of 24 holds however long either text is. The meeting
    // point lies right of the centre to give the word more room: its box runs from -340, the
    // plate's left edge, to 40.
    word.SetPivot({1.0f, 0.5f});
    engine::Text& caption = FittedLabel(word, TextLine::Level, 58.0f, kWhite, false);
    caption.SetText("Level");
    caption.alignment = engine::TextAnchor::MiddleRight;
    view.levelCaptionText = &caption;
    engine::RectTransform& number =
        ui::Element(plate.Object(), "Number", {0.5f, 0.5f}, {64.0f, 0.0f}, {200.0f, 100.0f});
    number.SetPivot({0.0f, 0.5f});
    view.currentLevelText = &ui::Label(number, "1", 70.0f, kWhite, true);
    view.currentLevelText->alignment = engine::TextAnchor::MiddleLeft;
}

// The level's score and the best one, each a caption over its number on a plate, and the mark
// of a new best over the best one.
void BuildScoreRow(SceneObject& parent, EndGameViewController& view) {
    // Returns the label of the number, the part that the controller needs later; the caption is
    // finished here. The plates are 420 wide, so centres at -220 and 220 make them run from -430
    // to -10 and from 10 to 430, with 20 between them.
    const auto plate = [&parent](const char* name, float x, int32_t line, const char* words,
                                 glm::vec4 color) -> engine::Text& {
        engine::RectTransform& back =
            ui::Element(parent, name, {0.5f, 1.0f}, {x, -330.0f}, {420.0f, 150.0f});
        ui::Shape(back, ImageShape::RoundedRectangle, kPlate).cornerRadius = 40.0f;
        engine::RectTransform& caption =
            ui::Element(back.Object(), "Caption", {0.5f, 1.0f}, {0.0f, -8.0f}, {380.0f, 56.0f});
        FittedLabel(caption, line, 42.0f, kMutedLight, false).SetText(words);
        engine::RectTransform& number =
            ui::Element(back.Object(), "Number", {0.5f, 0.0f}, {0.0f, 8.0f}, {380.0f, 90.0f});
        engine::Text& text = ui::Label(number, "0", 80.0f, color, true);
        text.bestFit = true;
        return text;
    };
    view.scoreText = &plate("Score", -220.0f, TextLine::Score, "Score", kWhite);
    view.bestScoreText = &plate("BestScore", 220.0f, TextLine::Best, "Best", kGold);
    // Made after the plates so that it lies over them. Centred at (330, -320) it straddles the top
    // edge of the best score's plate at -330 and, before the tilt, runs 30 past the plate's right
    // edge at 430.
    engine::RectTransform& mark =
        ui::CentredElement(parent, "NewBest", {0.5f, 1.0f}, {330.0f, -320.0f}, {260.0f, 64.0f});
    mark.SetLocalEulerAngles({0.0f, 0.0f, -8.0f});
    ui::Shape(mark, ImageShape::RoundedRectangle, kCoral).cornerRadius = 32.0f;
    engine::RectTransform& words = ui::Fill(mark.Object(), "Caption");
    words.Stretch({14.0f, 6.0f}, {14.0f, 6.0f});
    FittedLabel(words, TextLine::NewBest, 40.0f, kWhite).SetText("New best!");
    view.newBestTrans = &mark;
}

// A rounded button with a caption from the language file and an optional icon before it.
engine::RectTransform& CaptionButton(SceneObject& parent, const char* name, glm::vec2 anchor,
                                     glm::vec2 position, glm::vec2 size, glm::vec4 color,
                                     int32_t line, float fontSize, const IconKind* icon) {
    engine::RectTransform& button = ui::Element(parent, name, anchor, position, size);
    ui::ShapeButton(button, ImageShape::RoundedRectangle, color);
    // The radius is half the height, so both ends are half circles at any button size.
    button.Object().GetComponent<engine::Image>()->cornerRadius = size.y * 0.5f;
    const float iconSize = size.y * 0.5f;
    const float inset = size.y * 0.35f;
    // A null pointer means no icon. The kind is read during this call, so callers can pass the
    // address of a local.
    if (icon) {
        engine::RectTransform& glyph =
            ui::Element(button.Object(), "Icon", {0.0f, 0.5f}, {inset, 0.0f}, {iconSize, iconSize});
        ui::Icon(glyph, *icon, kWhite);
    }
    // With an icon the caption starts behind it. At a height of 150 the icon is 75 and the inset
    // 52.5, so the caption starts at 137.5, or at 52.5 without an icon. On a button 390 wide that
    // leaves 200 or 285 for the words.
    const float left = icon ? inset + iconSize + 10.0f : inset;
    // BuildCollectedCoins looks this child up by the name "Caption" to let its text wrap, so the
    // name has to be the same in both places.
    engine::RectTransform& caption = ui::Fill(button.Object(), "Caption");
    caption.Stretch({left, 10.0f}, {inset, 10.0f});
    FittedLabel(caption, line, fontSize, kWhite);
    return button;
}

// The coins of this level on a white card, the claim button and the double-coins button.
void BuildCollectedCoins(SceneObject& parent, EndGameViewController& view) {
    engine::RectTransform& panel =
        ui::Element(parent, "CollectedCoinsPanel", {0.5f, 1.0f}, {0.0f, -500.0f}, {880.0f, 470.0f});
    ui::Shape(panel, ImageShape::RoundedRectangle, kWhite).cornerRadius = 56.0f;
    // The group sits on the card itself, so it takes in the count and both buttons too.
    view.collectedCoinsCanvasGroup = &panel.Object().AddComponent<engine::CanvasGroup>();
    SceneObject& p = panel.Object();

    engine::RectTransform& heading =
        ui::Element(p, "Heading", {0.5f, 1.0f}, {0.0f, -36.0f}, {700.0f, 80.0f});
    FittedLabel(heading, TextLine::Coins, 54.0f, kMutedInk, false);

    engine::RectTransform& coin =
        ui::Element(p, "CoinIcon", {0.5f, 1.0f}, {-14.0f, -175.0f}, {130.0f, 130.0f});
    // The coin ends 14 left of the centre line and the count begins 14 right of it, so a longer
    // count grows to the right and never moves the coin. Both pivots are at half height, which
    // puts icon and digits on one line at -175.
    coin.SetPivot({1.0f, 0.5f});
    ui::Icon(coin, IconKind::Coin, kGold);
    engine::RectTransform& count =
        ui::Element(p, "CollectedCoins", {0.5f, 1.0f}, {14.0f, -175.0f}, {380.0f, 160.0f});
    count.SetPivot({0.0f, 0.5f});
    view.collectedCoinsText = &ui::Label(count, "0", 130.0f, ui::kInk, true);
    view.collectedCoinsText->alignment = engine::TextAnchor::MiddleLeft;

    // Two buttons of 390 centred at -205 and 205 leave 20 between them and 40 to each side of the
    // 880 wide card.
    engine::RectTransform& claim =
        CaptionButton(p, "ClaimButton", {0.5f, 0.0f}, {-205.0f, 36.0f}, {390.0f, 150.0f}, kGreen,
                      TextLine::Claim, 62.0f, nullptr);
    // The handler outlives this function. That works because view refers to the controller on the
    // root, not to a local object.
    claim.Object().GetComponent<engine::Button>()->onClick.Subscribe(
        [&view] { view.OnClickClaimButton(); });
    view.claimButtonTrans = &claim;

    const IconKind play = IconKind::Play;
    engine::RectTransform& twice =
        CaptionButton(p, "DoubleCoinButton", {0.5f, 0.0f}, {205.0f, 36.0f}, {390.0f, 150.0f},
                      kPurple, TextLine::DoubleCoins, 52.0f, &play);
    // Two words on two lines read larger than one shrunk line.
    twice.Object().FindChild("Caption")->GetComponent<engine::Text>()->wrap = true;
    twice.Object().GetComponent<engine::Button>()->onClick.Subscribe(
        [&view] { view.OnClickDoubleCoinButton(); });
    view.doubleCoinButtonTrans = &twice;
}

// Comes in from the left: the caption of the result on its sunburst, the level, the coins.
void BuildResultPanel(SceneObject& root, EndGameViewController& view) {
    // The panel's parts are stacked by fixed offsets from its top: caption 0 to 190, level plate
    // 200 to 310, score row 330 to 480, coin card 500 to 970, within a height of 1000. A change of
    // one height means moving all that stand below it.
    engine::RectTransform& panel =
        ui::Element(root, "ResultPanel", {0.5f, 0.5f}, {0.0f, 200.0f}, {960.0f, 1000.0f});
    view.resultPanelTrans = &panel;
    SceneObject& p = panel.Object();
    // Made first, so that the captions and plates of the panel lie over the rays.
    view.sunbrustImageTrans = &BuildSunbrust(p);

    // The screen fills in the level's number, so these take no words of their own.
    const auto caption = [&p](const char* name, const char* words,
                              glm::vec4 color) -> engine::Text& {
        // Both captions fill the same strip at the top of the panel, so they are kept apart in the
        // controller, each with its text and its transform.
        engine::RectTransform& element =
            ui::Element(p, name, {0.5f, 1.0f}, {0.0f, 0.0f}, {940.0f, 190.0f});
        engine::Text& text = ui::Label(element, words, 110.0f, color, true);
        text.bestFit = true;
        text.outlineColor = kOutline;
        text.outlineWidth = 6.0f;
        return text;
    };
    view.levelCompletedText = &caption("LevelCompletedText", "Level Completed!", kGold);
    view.levelFailedText = &caption("LevelFailedText", "Level Failed!", kCoral);
    view.levelCompletedTextTrans = &engine::RectTransform::Of(view.levelCompletedText->Object());
    view.levelFailedTextTrans = &engine::RectTransform::Of(view.levelFailedText->Object());

    BuildLevelPlate(p, view);
    BuildScoreRow(p, view);
    BuildCollectedCoins(p, view);
}

// Slides down from above: the wallet, top right.
void BuildTopPanel(SceneObject& root, EndGameViewController& view) {
    engine::RectTransform& panel =
        ui::Element(root, "TopPanel", {0.5f, 1.0f}, {0.0f, 0.0f}, {1080.0f, 200.0f});
    view.topPanelTrans = &panel;
    // The wallet is 360 wide and ends 40 from the right edge, so it begins 400 from that edge. The
    // saving icon's offset of -455 depends on this and has to move with it.
    engine::RectTransform& wallet =
        ui::Element(panel.Object(), "TotalCoins", {1.0f, 1.0f}, {-40.0f, -50.0f}, {360.0f, 110.0f});
    ui::Shape(wallet, ImageShape::RoundedRectangle, kPlate).cornerRadius = 55.0f;
    engine::RectTransform& coin =
        ui::Element(wallet.Object(), "CoinIcon", {0.0f, 0.5f}, {18.0f, 0.0f}, {80.0f, 80.0f});
    ui::Icon(coin, IconKind::Coin, kGold);
    // The number's box begins 104 from the wallet's left edge (360 - 36 - 220), just clear of the
    // coin, which ends at 98. Aligned right, the number grows towards the coin and shrinks once
    // the box is full.
    engine::RectTransform& number =
        ui::Element(wallet.Object(), "Number", {1.0f, 0.5f}, {-36.0f, 0.0f}, {220.0f, 100.0f});
    view.totalCoinsText = &ui::Label(number, "0", 64.0f, kWhite, true);
    view.totalCoinsText->alignment = engine::TextAnchor::MiddleRight;
    view.totalCoinsText->bestFit = true;  // a large wallet still fits
    view.totalCoinsText->bestFitMinSize = 30.0f;
    BuildSavingOffIcon(panel.Object(), {1.0f, 1.0f}, {-455.0f, -105.0f});  // left of the wallet
}

// Grows from nothing: the big next-level button, or in its place the replay button.
void BuildMainButtons(SceneObject& root, EndGameViewController& view) {
    // Measured from the screen's centre, the panel runs from -310 to -500. That fits between the
    // result panel, which ends at -300, and the bottom panel, whose top is at -540.
    engine::RectTransform& panel =
        ui::Element(root, "MainButtonsPanel", {0.5f, 0.5f}, {0.0f, -405.0f}, {720.0f, 190.0f});
    view.mainButtonsPanelTrans = &panel;
    const IconKind next = IconKind::Arrow;
    const IconKind replay = IconKind::Replay;
    // This button and the replay button have the same place and size, and each fills the whole
    // panel. Scaling the panel therefore scales whichever of them is shown.
    view.nextLevelButtonTrans =
        &CaptionButton(panel.Object(), "NextLevelButton", {0.5f, 0.5f}, {0.0f, 0.0f},
                       {720.0f, 190.0f}, kGreen, TextLine::NextLevel, 84.0f, &next);
    view.replayLevelButtonTrans =
        &CaptionButton(panel.Object(), "ReplayLevelButton", {0.5f, 0.5f}, {0.0f, 0.0f},
                       {720.0f, 190.0f}, kOrange, TextLine::Replay, 84.0f, &replay);
    // Both play the saved level: after a win that is already the next one.
    for (engine::RectTransform* button : {view.nextLevelButtonTrans, view.replayLevelButtonTrans}) {
        button->Object().GetComponent<engine::Button>()->onClick.Subscribe(
            [&view] { view.OnClickPlayButton(); });
    }
}

// Slides up from below: home, characters and share, round white buttons with their names.
void BuildBottomPanel(SceneObject& root, EndGameViewController& view) {
    engine::RectTransform& panel =
        ui::Element(root, "BottomPanel", {0.5f, 0.0f}, {0.0f, 0.0f}, {1080.0f, 420.0f});
    view.bottonPanelTrans = &panel;
    // One row for each button: field is the address of the controller's pointer to fill in, and
    // onClick the controller's method to call.
    struct Small {
        const char* name;
        float x;
        IconKind icon;
        int32_t line;
        engine::RectTransform** field;
        void (EndGameViewController::*onClick)();
    };
    const Small smalls[] = {
        {"HomeButton", -300.0f, IconKind::Home, TextLine::Home, &view.homeButtonTrans,
         &EndGameViewController::OnClickHomeButton},
        {"CharacterButton", 0.0f, IconKind::Person, TextLine::Characters,
         &view.characterButtonTrans, &EndGameViewController::OnClickCharacterButton},
        {"ShareButton", 300.0f, IconKind::Share, TextLine::Share, &view.shareButtonTrans,
         &EndGameViewController::OnClickShareButton},
    };
    for (const Small& s : smalls) {
        engine::RectTransform& button =
            ui::Element(panel.Object(), s.name, {0.5f, 0.0f}, {s.x, 230.0f}, {170.0f, 170.0f});
        // The method pointer is copied into the handler because the table is gone when this
        // function returns, long before a press.
        ui::ShapeButton(button, ImageShape::Circle, kWhite)
            .onClick.Subscribe([&view, onClick = s.onClick] { (view.*onClick)(); });
        engine::RectTransform& glyph =
            ui::Element(button.Object(), "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, {84.0f, 84.0f});
        ui::Icon(glyph, s.icon, ui::kInk);
        *s.field = &button;
        // The name hangs on the panel, not on the button, so moving or scaling the button leaves
        // it in place. At 290 wide and 300 apart, neighbouring names keep a gap of 10.
        engine::RectTransform& name = ui::Element(panel.Object(), std::string(s.name) + "Caption",
                                                  {0.5f, 0.0f}, {s.x, 160.0f}, {290.0f, 64.0f});
        FittedLabel(name, s.line, 44.0f, kWhite, false);
    }
}

void BuildEndGameView(SceneObject& root) {
    root.AddComponent<engine::Canvas>().sortingOrder = kViewSortingOrder;
    // This has to be a reference: the builders store pointers in this object and the handlers call
    // it later, so a copy would leave the real controller empty.
    auto& view = root.AddComponent<EndGameViewController>();
    view.viewType = ViewType::ENDGAME_VIEW;
    view.mainCanvasGroup = &root.AddComponent<engine::CanvasGroup>();

    // The first child of the root, so that it dims the game but lies behind each panel.
    engine::RectTransform& backdrop = ui::Fill(root, "Backdrop");
    ui::Shape(backdrop, ImageShape::Rectangle, kBackdrop);
    // The result panel before the top panel, so the wallet lies over the sunburst's rays.
    BuildResultPanel(root, view);
    BuildTopPanel(root, view);
    BuildMainButtons(root, view);
    BuildBottomPanel(root, view);
}

}  // namespace

// The builder adds a new controller to the root it is given, so no state is shared between two
// screens made from this template.
engine::TemplateRef EndGameViewTemplate() {
    return engine::MakeTemplate("EndGameView", BuildEndGameView);
}

}  // namespace Orvanta
