/*
 * Builds the daily reward screen and the card used for one day of it, as templates whose build
 * functions assemble the object tree in code. The view template adds the controller first, then
 * the header, item panel and footer builders store in it pointers to the texts, transforms and
 * button they create. Clicks go back to the controller through subscribed handlers. The item
 * template fills its own controller in the same way and is handed to the view.
 */
#include "game/scenes/DailyRewardView.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/UiBuilder.h"
#include "game/scenes/UiPalette.h"
#include "game/screens/DailyRewardItemController.h"
#include "game/screens/DailyRewardViewController.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {

using engine::IconKind;
using engine::ImageShape;
using engine::RectTransform;
using engine::SceneObject;

// Colours are red, green, blue and alpha from 0 to 1; the alpha of 0.78 keeps what lies behind the
// screen dimly visible.
constexpr glm::vec4 kBackdrop{0.03f, 0.04f, 0.10f, 0.78f};
constexpr glm::vec4 kCard{1.0f, 1.0f, 1.0f, 0.95f};
constexpr glm::vec4 kShade{0.05f, 0.07f, 0.15f, 0.45f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kMutedInk{0.42f, 0.45f, 0.55f, 1.0f};
constexpr glm::vec4 kOutline{0.05f, 0.06f, 0.16f, 0.9f};
constexpr glm::vec4 kGold{1.0f, 0.80f, 0.20f, 1.0f};
constexpr glm::vec4 kClaimed{0.16f, 0.62f, 0.32f, 0.88f};
constexpr glm::vec4 kGreen{0.18f, 0.76f, 0.36f, 1.0f};
constexpr glm::vec4 kPurple{0.55f, 0.33f, 0.92f, 1.0f};
constexpr glm::vec4 kAccent{1.0f, 0.55f, 0.15f, 1.0f};

// Has to stay below kItemGap: 270-unit cards with centres 300 apart leave 30 units between
// neighbours.
constexpr glm::vec2 kItemSize{270.0f, 270.0f};
constexpr float kItemGap = 300.0f;  // between the centres of neighbouring items

// The smallest fitted size follows the requested one, so a long translation can shrink: a 110
// label may go down to 49.5.
engine::Text& FittedLabel(RectTransform& element, int32_t line, float size, glm::vec4 color) {
    engine::Text& label = ui::LocalizedLabel(element, line, size, color, true);
    label.bestFit = true;
    label.bestFitMinSize = size * 0.45f;
    return label;
}

// A coin icon and a number side by side, centred on `element`.
engine::Text& CoinAmount(RectTransform& element, float iconSize, float fontSize, glm::vec4 color) {
    // The layout is computed from the size at this moment, so the element must already have its
    // final size, wider than the icon plus 10. With 310 by 100 and an icon of 90, the icon is
    // centred 45 from the left edge and the number gets 310 - 90 - 10 = 210.
    const glm::vec2 size = element.SizeDelta();
    RectTransform& icon = ui::CentredElement(element.Object(), "CoinIcon", {0.0f, 0.5f},
                                             {iconSize * 0.5f, 0.0f}, {iconSize, iconSize});
    ui::Icon(icon, IconKind::Coin, kGold);
    RectTransform& number = ui::Element(element.Object(), "Number", {1.0f, 0.5f}, {0.0f, 0.0f},
                                        {size.x - iconSize - 10.0f, size.y});
    engine::Text& text = ui::Label(number, "0", fontSize, color, true);
    text.alignment = engine::TextAnchor::MiddleLeft;
    text.bestFit = true;
    text.bestFitMinSize = fontSize * 0.5f;
    return text;
}

engine::Button& CaptionButton(RectTransform& element, int32_t line, glm::vec4 color,
                              IconKind icon) {
    engine::Button& button = ui::ShapeButton(element, ImageShape::RoundedRectangle, color);
    // Icon and caption scale with the button's height. At 560 by 170 the icon is 102 wide and
    // centred at 93.5, so it ends at 144.5; the caption is 373 wide and runs from 153 to 526,
    // which leaves 8.5 between them and 34 at the right.
    const glm::vec2 size = element.SizeDelta();
    RectTransform& glyph =
        ui::CentredElement(element.Object(), "Icon", {0.0f, 0.5f}, {size.y * 0.55f, 0.0f},
                           {size.y * 0.6f, size.y * 0.6f});
    ui::Icon(glyph, icon, kWhite);
    RectTransform& caption =
        ui::CentredElement(element.Object(), "Caption", {0.5f, 0.5f}, {size.y * 0.35f, 0.0f},
                           {size.x - size.y * 1.1f, size.y * 0.7f});
    engine::Text& words = FittedLabel(caption, line, 64.0f, kWhite);
    words.outlineColor = kOutline;
    words.outlineWidth = 3.0f;
    return button;
}

void BuildHeader(SceneObject& root, DailyRewardViewController& view) {
    RectTransform& title =
        ui::CentredElement(root, "Title", {0.5f, 1.0f}, {0.0f, -260.0f}, {900.0f, 150.0f});
    engine::Text& words = FittedLabel(title, TextLine::DailyReward, 110.0f, kWhite);
    words.outlineColor = kOutline;
    words.outlineWidth = 6.0f;

    RectTransform& plate =
        ui::CentredElement(root, "Coins", {1.0f, 1.0f}, {-230.0f, -110.0f}, {380.0f, 130.0f});
    // The radius is half the plate's height of 130, which makes its ends fully round.
    ui::Shape(plate, ImageShape::RoundedRectangle, kShade).cornerRadius = 65.0f;
    RectTransform& amount =
        ui::CentredElement(plate.Object(), "Amount", {0.5f, 0.5f}, {0.0f, 0.0f}, {310.0f, 100.0f});
    view.totalCoinsText = &CoinAmount(amount, 90.0f, 70.0f, kWhite);

    RectTransform& close =
        ui::CentredElement(root, "CloseButton", {0.0f, 1.0f}, {120.0f, -110.0f}, {140.0f, 140.0f});
    // The handler holds `view` by reference, so the button must not outlive the controller; both
    // belong to the tree under `root`. The footer's handlers depend on the same rule.
    ui::ShapeButton(close, ImageShape::Circle, kAccent).onClick.Subscribe([&view] {
        view.OnClickCloseButton();
    });
    RectTransform& glyph =
        ui::CentredElement(close.Object(), "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, {70.0f, 70.0f});
    ui::Icon(glyph, IconKind::Close, kWhite);
    view.closeButtonTrans = &close;
}

void BuildFooter(SceneObject& root, DailyRewardViewController& view) {
    RectTransform& due =
        ui::CentredElement(root, "RewardCoins", {0.5f, 0.5f}, {-10.0f, -350.0f}, {340.0f, 120.0f});
    view.rewardCoinText = &CoinAmount(due, 110.0f, 96.0f, kWhite);
    view.rewardCoinText->outlineColor = kOutline;
    view.rewardCoinText->outlineWidth = 5.0f;

    RectTransform& claim =
        ui::CentredElement(root, "ClaimButton", {0.5f, 0.5f}, {0.0f, -520.0f}, {560.0f, 170.0f});
    CaptionButton(claim, TextLine::Claim, kGreen, IconKind::Gift).onClick.Subscribe([&view] {
        view.OnClickClaimButton();
    });
    view.claimButtonTrans = &claim;

    // Shares its centre with the claim button, so the two would overlap if shown together; the
    // controller gets both transforms.
    RectTransform& counting =
        ui::CentredElement(root, "CountingPanel", {0.5f, 0.5f}, {0.0f, -520.0f}, {640.0f, 190.0f});
    ui::Shape(counting, ImageShape::RoundedRectangle, kShade).cornerRadius = 40.0f;
    // Caption and time exactly fill the panel's height of 190: the caption takes 10 to 80 from the
    // top, the time 10 to 110 from the bottom. Enlarging either needs a taller panel.
    RectTransform& caption = ui::CentredElement(counting.Object(), "Caption", {0.5f, 1.0f},
                                                {0.0f, -45.0f}, {580.0f, 70.0f});
    FittedLabel(caption, TextLine::NextRewardIn, 50.0f, kWhite);
    RectTransform& time = ui::CentredElement(counting.Object(), "Time", {0.5f, 0.0f}, {0.0f, 60.0f},
                                             {580.0f, 100.0f});
    view.nextRewardTimeText = &ui::Label(time, "00:00:00", 86.0f, kGold, true);
    view.countingPanelTrans = &counting;

    // Anchored to the bottom edge, while the rest of the footer hangs from the centre, so the gap
    // between them depends on the canvas height. The counting panel ends 615 below the centre and
    // this button starts 310 above the bottom, so they stay apart only from a height of 1850 up.
    RectTransform& free =
        ui::CentredElement(root, "FreeCoinsButton", {0.5f, 0.0f}, {0.0f, 235.0f}, {560.0f, 150.0f});
    view.freeCoinsButton = &CaptionButton(free, TextLine::FreeCoins, kPurple, IconKind::Video);
    view.freeCoinsButton->onClick.Subscribe([&view] { view.OnClickFreeCoinsButton(); });
    view.freeCoinsButtonTrans = &free;
}

}  // namespace

engine::TemplateRef DailyRewardItemTemplate() {
    return engine::MakeTemplate("DailyRewardItem", [](SceneObject& root) {
        RectTransform& card = RectTransform::Of(root);
        // Both anchors and the pivot are at the middle, so a card's position is the offset of its
        // centre from the parent's centre, and its size stays fixed.
        card.SetAnchorMin({0.5f, 0.5f});
        card.SetAnchorMax({0.5f, 0.5f});
        card.SetPivot({0.5f, 0.5f});
        card.SetSizeDelta(kItemSize);
        ui::Shape(card, ImageShape::RoundedRectangle, kCard).cornerRadius = 36.0f;
        auto& item = root.AddComponent<DailyRewardItemController>();

        // The translated word and the number are separate texts, so only the digits need
        // rewriting. The word is right-aligned up to x = 45 and the number left-aligned from x =
        // 58, which keeps them 13 apart whatever the word's length.
        RectTransform& word =
            ui::CentredElement(root, "DayCaption", {0.5f, 1.0f}, {-30.0f, -50.0f}, {150.0f, 60.0f});
        FittedLabel(word, TextLine::Day, 46.0f, kMutedInk).alignment =
            engine::TextAnchor::MiddleRight;
        RectTransform& number =
            ui::CentredElement(root, "DayNumber", {0.5f, 1.0f}, {88.0f, -50.0f}, {60.0f, 70.0f});
        item.rewardDayTxt = &ui::Label(number, "1", 56.0f, ui::kInk, true);
        item.rewardDayTxt->alignment = engine::TextAnchor::MiddleLeft;

        RectTransform& coin =
            ui::CentredElement(root, "CoinIcon", {0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 100.0f});
        ui::Icon(coin, IconKind::Coin, kGold);
        RectTransform& coins =
            ui::CentredElement(root, "Coins", {0.5f, 0.0f}, {0.0f, 50.0f}, {230.0f, 70.0f});
        item.rewardedCoinTxt = &ui::Label(coins, "0", 56.0f, ui::kInk, true);

        RectTransform& claimed = ui::Fill(root, "ClaimedPanel");
        // Uses the card's corner radius of 36 so that the overlay matches its outline.
        ui::Shape(claimed, ImageShape::RoundedRectangle, kClaimed).cornerRadius = 36.0f;
        RectTransform& check = ui::CentredElement(claimed.Object(), "Check", {0.5f, 0.5f},
                                                  {0.0f, 0.0f}, {150.0f, 150.0f});
        ui::Icon(check, IconKind::Check, kWhite);
        item.claimedPanel = &claimed.Object();
        // A new card starts as unclaimed; the stored pointer gives the controller direct access to
        // the hidden panel.
        claimed.Object().SetActive(false);
    });
}

engine::TemplateRef DailyRewardViewTemplate() {
    return engine::MakeTemplate("DailyRewardView", [](SceneObject& root) {
        RectTransform::Of(root).Stretch();
        auto& view = root.AddComponent<DailyRewardViewController>();
        view.viewType = ViewType::DAILY_REWARD_VIEW;
        view.canvasGroup = &root.AddComponent<engine::CanvasGroup>();
        ui::Shape(ui::Fill(root, "Backdrop"), ImageShape::Rectangle, kBackdrop);
        BuildHeader(root, view);
        // The panel is three gaps each way, 900 by 900, and reaches from 620 above the centre to
        // 280 below it, ending 10 above the footer's reward amount. Its width goes with the three
        // columns set below, so change them together.
        view.dailyrewardItemsPanelTrans =
            &ui::CentredElement(root, "DailyRewardItems", {0.5f, 0.5f}, {0.0f, 170.0f},
                                {3.0f * kItemGap, 3.0f * kItemGap});
        view.itemColumns = 3;
        view.itemSpacing = {kItemGap, kItemGap};
        view.dailyRewardItemControllerTemplate = DailyRewardItemTemplate();
        BuildFooter(root, view);
    });
}

}  // namespace Orvanta
