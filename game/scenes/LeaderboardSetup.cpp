/*
 * Builds the leaderboard's object trees in code and sets up the client behind them.
 * LeaderboardViewTemplate puts the view controller on the root first and passes it to the Build
 * functions, which create the header, name form, list, notice and close button below that root and
 * store pointers to the parts the controller has to reach. Clicks go the other way, through
 * lambdas that call the controller. The list is built empty, and the template for its rows is
 * handed over last. AddLeaderboardService stands apart from this: it copies the settings into the
 * client and records the client in the registry.
 */
#include "game/scenes/LeaderboardSetup.h"

#include <functional>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/scenes/UiBuilder.h"
#include "game/scenes/UiPalette.h"
#include "game/screens/LeaderboardItemController.h"
#include "game/screens/LeaderboardScrollController.h"
#include "game/screens/LeaderboardViewController.h"
#include "game/services/LeaderboardManager.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {

using engine::IconKind;
using engine::ImageShape;
using engine::RectTransform;
using engine::SceneObject;

const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kDim{0.03f, 0.05f, 0.12f, 0.72f};    // over the home scene behind the view
const glm::vec4 kPanel{0.10f, 0.13f, 0.28f, 0.92f};  // the panels' plates
const glm::vec4 kRow{1.0f, 1.0f, 1.0f, 0.10f};       // a row's plate
const glm::vec4 kField{0.96f, 0.97f, 1.0f, 1.0f};    // the input field
const glm::vec4 kFieldInk{0.10f, 0.12f, 0.25f, 1.0f};
const glm::vec4 kHint{0.45f, 0.48f, 0.60f, 1.0f};
const glm::vec4 kError{1.0f, 0.35f, 0.35f, 1.0f};
const glm::vec4 kAccent{1.0f, 0.55f, 0.15f, 1.0f};
const glm::vec4 kButton{0.22f, 0.50f, 0.95f, 1.0f};

constexpr float kRowHeight = 84.0f;
// Counted from one row's top to the next row's top, so it must stay above kRowHeight: 96 - 84
// leaves a gap of 12. With the margin, the twelfth row ends at 30 + 11 * 96 + 84 = 1170, inside
// the 1210 high list panel; a thirteenth would end at 1266.
constexpr float kRowSpacing = 96.0f;
constexpr float kListMargin = 30.0f;  // above the first row
// Enforced through the input field's characterLimit. Raising it also means checking the name
// column of a row, whose text shrinks no further than 26.
constexpr int kNameLimit = 20;        // characters that fit a row

// The offset is that of the panel's centre from the middle of the parent, so a positive y moves
// the panel up.
RectTransform& Panel(SceneObject& root, const char* name, glm::vec2 at, glm::vec2 size) {
    RectTransform& panel = ui::CentredElement(root, name, {0.5f, 0.5f}, at, size);
    ui::Shape(panel, ImageShape::RoundedRectangle, kPanel).cornerRadius = 48.0f;
    return panel;
}

// Long translations first wrap and then shrink, down to half the given size: a caption asked for
// at 64 may drop to 32.
engine::Text& Caption(SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 at,
                      glm::vec2 size, int32_t line, float fontSize) {
    RectTransform& element = ui::CentredElement(parent, name, anchor, at, size);
    engine::Text& text = ui::LocalizedLabel(element, line, fontSize, kWhite);
    text.wrap = true;
    text.bestFit = true;
    text.bestFitMinSize = fontSize * 0.5f;
    return text;
}

// Creates the name form and leaves three pointers in the view: the input field, the error text and
// the panel itself. The caption, the rule and the button need none, as the view is not given them
// to change.
void BuildForm(SceneObject& root, LeaderboardViewController& view) {
    RectTransform& form = Panel(root, "SetUsernamePanel", {0.0f, 120.0f}, {920.0f, 720.0f});
    Caption(form.Object(), "Caption", {0.5f, 1.0f}, {0.0f, -110.0f}, {800.0f, 110.0f},
            TextLine::EnterUserName, 64.0f);

    RectTransform& field = ui::CentredElement(form.Object(), "UsernameInputField", {0.5f, 1.0f},
                                              {0.0f, -270.0f}, {780.0f, 130.0f});
    ui::Shape(field, ImageShape::RoundedRectangle, kField).cornerRadius = 30.0f;
    auto& input = field.Object().AddComponent<engine::InputField>();
    input.characterLimit = kNameLimit;
    RectTransform& typed = ui::Fill(field.Object(), "Text");
    // The typed text and the placeholder get the same insets, size and alignment, so the first
    // typed letter appears just where the hint began. Change them together.
    typed.Stretch({36.0f, 0.0f}, {36.0f, 0.0f});
    engine::Text& text = ui::Label(typed, "", 62.0f, kFieldInk);
    text.alignment = engine::TextAnchor::MiddleLeft;
    text.caretColor = kFieldInk;
    RectTransform& hint = ui::Fill(field.Object(), "Placeholder");
    hint.Stretch({36.0f, 0.0f}, {36.0f, 0.0f});
    engine::Text& placeholder = ui::LocalizedLabel(hint, TextLine::UserName, 62.0f, kHint);
    placeholder.alignment = engine::TextAnchor::MiddleLeft;
    // The field draws through these two labels, which are its own children, so they live as long
    // as it does.
    input.textComponent = &text;
    input.placeholder = &placeholder;
    view.usernameInputField = &input;

    // What a name may hold, always under the field; the error comes below it.
    RectTransform& rule = ui::CentredElement(form.Object(), "UsernameHintText", {0.5f, 1.0f},
                                             {0.0f, -375.0f}, {820.0f, 60.0f});
    engine::Text& ruleText = ui::LocalizedLabel(rule, TextLine::UsernameHint, 36.0f, kWhite);
    ruleText.wrap = true;
    ruleText.bestFit = true;
    ruleText.bestFitMinSize = 20.0f;

    RectTransform& error = ui::CentredElement(form.Object(), "UsernameErrorText", {0.5f, 1.0f},
                                              {0.0f, -450.0f}, {820.0f, 80.0f});
    // Starts empty and takes no text line, because the words depend on what went wrong; the view
    // writes them through the pointer stored below.
    engine::Text& errorText = ui::Label(error, "", 46.0f, kError, true);
    errorText.bestFit = true;
    errorText.bestFitMinSize = 24.0f;
    view.usernameErrorText = &errorText;

    RectTransform& confirm = ui::CentredElement(form.Object(), "ConfirmButton", {0.5f, 0.0f},
                                                {0.0f, 120.0f}, {520.0f, 140.0f});
    ui::Shape(confirm, ImageShape::RoundedRectangle, kAccent).cornerRadius = 70.0f;
    // The capture refers to the controller itself and not to this function's parameter, so it
    // stays good after the function returns. The controller sits on the root above the button and
    // has to live as long as the button can be clicked.
    confirm.Object().AddComponent<engine::Button>().onClick.Subscribe(
        [&view] { view.OnClickConfirmButton(); });
    RectTransform& words = ui::Fill(confirm.Object(), "Caption");
    engine::Text& label = ui::LocalizedLabel(words, TextLine::Confirm, 64.0f, kWhite, true);
    label.outlineColor = ui::kInkOutline;
    label.outlineWidth = 4.0f;
    view.setUsernamePanelTrans = &form;
}

void BuildList(SceneObject& root, LeaderboardViewController& view) {
    // Between the own rank and the close button; twelve rows fit, more scroll.
    RectTransform& list = Panel(root, "LeaderboardPanel", {0.0f, 15.0f}, {1000.0f, 1210.0f});
    // Rows are children of this element, not of the panel, so moving it scrolls them all at once.
    // Its width of 940 is that of a row, and its start 30 below the panel's top is the same
    // distance as kListMargin.
    RectTransform& content =
        ui::Element(list.Object(), "Content", {0.5f, 1.0f}, {0.0f, -30.0f}, {940.0f, 1150.0f});
    view.contentTrans = &content;
    view.rowSpacing = kRowSpacing;
    auto& scroll = list.Object().AddComponent<LeaderboardScrollController>();
    scroll.viewportTrans = &list;
    scroll.contentTrans = &content;
    // The view and the scroller each hold their own copy of the spacing. Both must come from
    // kRowSpacing, or rows would be placed at one pitch and scrolled at another.
    scroll.rowSpacing = kRowSpacing;
    scroll.margin = kListMargin;
    view.scrollController = &scroll;
    view.leaderboardPanelTrans = &list;
}

// Has the same centre and width as the name form, so the two would cover each other if both were
// active. Nothing is hidden here; the view receives the panel's transform to switch it.
void BuildUnavailable(SceneObject& root, LeaderboardViewController& view) {
    RectTransform& panel =
        Panel(root, "ServicesUnavailablePanel", {0.0f, 120.0f}, {920.0f, 560.0f});
    RectTransform& icon =
        ui::CentredElement(panel.Object(), "Icon", {0.5f, 1.0f}, {0.0f, -130.0f}, {150.0f, 150.0f});
    ui::Icon(icon, IconKind::Warning, kError);
    Caption(panel.Object(), "Message", {0.5f, 0.5f}, {0.0f, -80.0f}, {800.0f, 260.0f},
            TextLine::ServicesUnavailable, 58.0f);
    view.servicesUnavailablePanelTrans = &panel;
}

void BuildHeader(SceneObject& root, LeaderboardViewController& view) {
    RectTransform& title =
        ui::Element(root, "Title", {0.5f, 1.0f}, {0.0f, -70.0f}, {900.0f, 150.0f});
    engine::Text& words = ui::LocalizedLabel(title, TextLine::Leaderboard, 110.0f, kWhite, true);
    words.outlineColor = ui::kInkOutline;
    words.outlineWidth = 6.0f;
    words.bestFit = true;

    RectTransform& rank =
        ui::Element(root, "LocalUsername", {0.5f, 1.0f}, {0.0f, -230.0f}, {900.0f, 90.0f});
    // Empty until the view fills it. A long name may shrink the line from 56 to 28.
    engine::Text& own = ui::Label(rank, "", 56.0f, kWhite, true);
    own.bestFit = true;
    own.bestFitMinSize = 28.0f;
    view.localUsernameText = &own;
}

void BuildCloseButton(SceneObject& root, LeaderboardViewController& view) {
    // Clear of a banner along the bottom edge, like the home screen's row.
    RectTransform& close =
        ui::CentredElement(root, "CloseButton", {0.5f, 0.0f}, {0.0f, 270.0f}, {170.0f, 170.0f});
    // On the 1920 high reference screen the button reaches from 185 to 355 above the bottom edge,
    // and the list panel begins at 960 + 15 - 605 = 370. That leaves 15 between them, so a larger
    // button or a taller list needs the other one moved.
    ui::ShapeButton(close, ImageShape::Circle, kButton).onClick.Subscribe([&view] {
        view.OnClickCloseButton();
    });
    RectTransform& glyph =
        ui::CentredElement(close.Object(), "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, {88.0f, 88.0f});
    ui::Icon(glyph, IconKind::Close, kWhite);
}

}  // namespace

// Registers the client whatever the settings hold, so the registry's pointer is set even when
// there is no usable address.
LeaderboardManager& AddLeaderboardService(SceneObject& servicesObject, ServicesManager& registry) {
    const engine::Settings& settings = engine::Settings::Instance();
    auto& leaderboard = servicesObject.AddComponent<LeaderboardManager>();
    const std::string address = settings.GetString("LEADERBOARD_URL");
    // An empty setting is stored as it is and logs nothing, since having no board is a normal
    // setup. An address that is refused is not stored at all: the field keeps the value it was
    // constructed with.
    if (address.empty() || LeaderboardManager::IsAllowedBoardAddress(address)) {
        leaderboard.dreamloBaseAddress = address;
    } else {
        // The private code is part of every post's address: over plain http to another
        // machine it would cross the network in the clear. The board stays unavailable.
        engine::Log::Error("leaderboard: refused the board address " + address +
                           ": outside this machine a board must be https");
    }
    leaderboard.leaderboardPrivateCode = settings.GetString("LEADERBOARD_PRIVATE_CODE");
    leaderboard.leaderboardPublicCode = settings.GetString("LEADERBOARD_PUBLIC_CODE");
    registry.leaderboardManager = &leaderboard;
    return leaderboard;
}

engine::TemplateRef LeaderboardItemTemplate() {
    return engine::MakeTemplate("LeaderboardItem", [](SceneObject& root) {
        auto& row = root.AddComponent<RectTransform>();
        // Anchor and pivot are both at the top centre, so a row's y is the distance from the
        // content's top edge to its own top edge, negative going down. Placing rows by a multiple
        // of the spacing relies on this.
        row.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        row.SetPivot({0.5f, 1.0f});
        row.SetSizeDelta({940.0f, kRowHeight});
        ui::Shape(row, ImageShape::RoundedRectangle, kRow).cornerRadius = 28.0f;
        root.AddComponent<engine::CanvasGroup>();  // hides the row outside the list panel
        auto& item = root.AddComponent<LeaderboardItemController>();
        RectTransform& name = ui::Fill(root, "UsernameText");
        name.Stretch({36.0f, 0.0f}, {330.0f, 0.0f});
        item.usernameText = &ui::Label(name, "", 52.0f, kWhite, true);
        item.usernameText->alignment = engine::TextAnchor::MiddleLeft;
        item.usernameText->bestFit = true;
        item.usernameText->bestFitMinSize = 26.0f;
        RectTransform& level = ui::Fill(root, "LevelText");
        // The columns share the 940 wide row without touching: the name takes 36 to 610 (940 -
        // 330), the level 620 to 904 (940 - 36). Widen one only by narrowing the other.
        level.Stretch({620.0f, 0.0f}, {36.0f, 0.0f});
        item.levelText = &ui::Label(level, "", 48.0f, kWhite);
        item.levelText->alignment = engine::TextAnchor::MiddleRight;
        item.levelText->bestFit = true;
        item.levelText->bestFitMinSize = 24.0f;
    });
}

engine::TemplateRef LeaderboardViewTemplate() {
    return engine::MakeTemplate("LeaderboardView", [](SceneObject& root) {
        RectTransform::Of(root).Stretch();
        // Must exist before the Build functions run, as they write into it and bind their handlers
        // to it.
        auto& view = root.AddComponent<LeaderboardViewController>();
        view.viewType = ViewType::LEADERBOARD_VIEW;
        view.canvasGroup = &root.AddComponent<engine::CanvasGroup>();
        // Covers the whole root and is made before the panels, which have to show on top of it.
        ui::Shape(ui::Fill(root, "Backdrop"), ImageShape::Rectangle, kDim);
        BuildHeader(root, view);
        BuildForm(root, view);
        BuildList(root, view);
        BuildUnavailable(root, view);
        BuildCloseButton(root, view);
        view.leaderboardItemControllerTemplate = LeaderboardItemTemplate();
    });
}

}  // namespace Orvanta
