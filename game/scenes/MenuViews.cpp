/*
 * Builds the templates of the home, loading and character views as trees of UI elements. Each
 * template stretches its root, adds the view's controller, sets its view type and creates the
 * widgets below, storing in the controller pointers to the ones it moves, switches or writes to.
 * Buttons hold lambdas that call back into the controller, so they depend on it living as long as
 * they do. Sliding panels start at the hidden positions the controllers define, and so a freshly
 * built home or character view has them off their resting places. Small helpers for round buttons
 * and number plates keep the views alike.
 */
#include "game/scenes/MenuViews.h"

#include <functional>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/SavingOffIcon.h"
#include "game/scenes/UiBuilder.h"
#include "game/scenes/UiPalette.h"
#include "game/screens/CharacterViewController.h"
#include "game/screens/HomeViewController.h"
#include "game/screens/LoadingViewController.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {

using engine::IconKind;
using engine::ImageShape;
using engine::RectTransform;
using engine::SceneObject;

const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kShade{0.05f, 0.07f, 0.15f, 0.45f};  // see-through plate behind texts
const glm::vec4 kAccent{1.0f, 0.55f, 0.15f, 1.0f};
const glm::vec4 kButton{0.22f, 0.50f, 0.95f, 1.0f};
const glm::vec4 kWarning{1.0f, 0.25f, 0.25f, 1.0f};
const glm::vec4 kCoinGold{1.0f, 0.80f, 0.20f, 1.0f};
const glm::vec4 kSelect{0.18f, 0.76f, 0.36f, 1.0f};
// The same ink as kShade but at 0.85 opacity instead of 0.45, since the toast lies over the middle
// of the scene and must stay readable there.
const glm::vec4 kToast{0.05f, 0.07f, 0.15f, 0.85f};

// A round button with an icon; `onClick` runs on every click.
engine::Button& RoundButton(RectTransform& element, IconKind icon, glm::vec4 color,
                            std::function<void()> onClick) {
    engine::Button& button = ui::ShapeButton(element, ImageShape::Circle, color);
    // Reads the size delta as the real size, which holds only for an element anchored to a single
    // point. Call this after the element has its size: the icon is scaled from it, so a 150 button
    // gets a 78 icon and a 320 one gets about 166.
    const glm::vec2 size = element.SizeDelta();
    RectTransform& glyph =
        ui::CentredElement(element.Object(), "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, size * 0.52f);
    ui::Icon(glyph, icon, kWhite);
    button.onClick.Subscribe(std::move(onClick));
    return button;
}

// A see-through plate with an icon or a caption at its left and a number at its right.
engine::Text& NumberPlate(SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 at,
                          float width) {
    // The corner radius used below is half of this height of 130, which makes the ends half
    // circles. Change both together.
    RectTransform& plate = ui::Element(parent, name, anchor, at, {width, 130.0f});
    ui::Shape(plate, ImageShape::RoundedRectangle, kShade).cornerRadius = 65.0f;
    // Keeps 45 free at the right and 125 at the left for the icon or caption: on a plate 380 wide
    // the number is 210 wide and covers 125 to 335.
    RectTransform& number = ui::Element(plate.Object(), "Number", {1.0f, 0.5f}, {-45.0f, 0.0f},
                                        {width - 170.0f, 110.0f});
    engine::Text& text = ui::Label(number, "0", 72.0f, kWhite, true);
    text.alignment = engine::TextAnchor::MiddleRight;
    text.bestFit = true;
    text.bestFitMinSize = 36.0f;
    // Returns the number, not the plate, because the number is what changes later. A caller that
    // wants to add to the plate goes through the number's parent.
    return text;
}

engine::Text& CoinPlate(SceneObject& parent, glm::vec2 anchor, glm::vec2 at) {
    engine::Text& total = NumberPlate(parent, "Coins", anchor, at, 380.0f);
    // The number's parent is the plate, so the icon moves with it. It covers 30 to 120, just short
    // of the number's box at 125. Putting another element between plate and number would send the
    // icon to the wrong parent.
    RectTransform& icon = ui::Element(total.Object().GetTransform().Parent()->Object(), "CoinIcon",
                                      {0.0f, 0.5f}, {30.0f, 0.0f}, {90.0f, 90.0f});
    ui::Icon(icon, IconKind::Coin, kCoinGold);
    return total;
}

void BuildTopPanel(SceneObject& root, HomeViewController& view) {
    // Starts at the hidden height taken from the controller's own constant, so the place it is
    // built at and the place it slides from cannot drift apart.
    RectTransform& top =
        ui::Element(root, "TopPanel", {0.5f, 1.0f}, {0.0f, HomeViewController::kTopPanelHiddenY},
                    {1080.0f, 220.0f});
    engine::Text& level = NumberPlate(top.Object(), "Level", {0.0f, 0.5f}, {40.0f, 0.0f}, 420.0f);
    RectTransform& caption = ui::Element(level.Object().GetTransform().Parent()->Object(),
                                         "Caption", {0.0f, 0.5f}, {45.0f, 0.0f}, {210.0f, 100.0f});
    ui::LocalizedLabel(caption, TextLine::Level, 50.0f, kWhite).alignment =
        engine::TextAnchor::MiddleLeft;
    view.currentLevelText = &level;
    view.totalCoinsText = &CoinPlate(top.Object(), {1.0f, 0.5f}, {-40.0f, 0.0f});
    // The wallet covers 40 to 420 counted from the panel's right edge, so an offset of 480 leaves
    // 60 between the two.
    BuildSavingOffIcon(top.Object(), {1.0f, 0.5f}, {-480.0f, 0.0f});  // left of the wallet
    view.topPanelTrans = &top;
}

void BuildTitleAndPlay(SceneObject& root, HomeViewController& view) {
    RectTransform& title =
        ui::CentredElement(root, "GameName", {0.5f, 1.0f}, {0.0f, -430.0f}, {980.0f, 260.0f});
    engine::Text& name = ui::Label(title, "ORVANTA", 190.0f, kWhite, true);
    name.outlineColor = ui::kInkOutline;
    name.outlineWidth = 8.0f;
    name.bestFit = true;
    // The view gets the transforms of the title and the play button rather than their texts, as
    // only their placement or visibility is its concern.
    view.gameNameTrans = &title;

    RectTransform& play =
        ui::CentredElement(root, "PlayButton", {0.5f, 0.0f}, {0.0f, 620.0f}, {320.0f, 320.0f});
    RoundButton(play, IconKind::Play, kAccent, [&view] { view.OnClickPlayButton(); });
    // A child of the play button, hung below it so that it follows when the button moves. The
    // button reaches down to 620 - 160 = 460 above the screen's bottom, and the caption fills 350
    // to 450.
    RectTransform& caption =
        ui::Element(play.Object(), "Caption", {0.5f, 0.0f}, {0.0f, -110.0f}, {420.0f, 100.0f});
    engine::Text& words = ui::LocalizedLabel(caption, TextLine::Play, 72.0f, kWhite, true);
    words.outlineColor = ui::kInkOutline;
    words.outlineWidth = 5.0f;
    view.playButtonTrans = &play;
}

void BuildBottomPanel(SceneObject& root, HomeViewController& view) {
    RectTransform& bottom =
        ui::Element(root, "BottomPanel", {0.5f, 0.0f},
                    {0.0f, HomeViewController::kBottomPanelHiddenY}, {1080.0f, 400.0f});
    // The row stands clear of a banner along the bottom edge.
    const auto button = [&bottom](const char* name, float x, IconKind icon,
                                  std::function<void()> onClick) -> RectTransform& {
        // The centres are 250 apart and the buttons 180 wide, which leaves gaps of 70. The outer
        // edges lie at 375 + 90 = 465 from the middle, inside the panel's half width of 540. A
        // fifth button would need a new pitch.
        RectTransform& element =
            ui::CentredElement(bottom.Object(), name, {0.5f, 0.5f}, {x, 70.0f}, {180.0f, 180.0f});
        RoundButton(element, icon, kButton, std::move(onClick));
        return element;
    };
    view.characterButtonTrans = &button("CharacterButton", -375.0f, IconKind::Person,
                                        [&view] { view.OnClickCharacterButton(); });
    // Kept in a reference of its own because the warning mark is attached to it further down.
    RectTransform& reward =
        button("RewardButton", -125.0f, IconKind::Gift, [&view] { view.OnClickRewardButton(); });
    view.rewardButtonTrans = &reward;
    view.leaderboardButtonTrans = &button("LeaderboardButton", 125.0f, IconKind::Trophy,
                                          [&view] { view.OnClickLeaderboardButton(); });
    view.settingButtonTrans =
        &button("SettingButton", 375.0f, IconKind::Gear, [&view] { view.OnClickSettingButton(); });

    // The mark that a reward waits: a round dot on the reward button's right shoulder (and
    // gone with it), low enough to stay clear of the play button's caption above the row.
    RectTransform& warning = ui::CentredElement(reward.Object(), "WarningSign", {1.0f, 0.5f},
                                                {-14.0f, 40.0f}, {54.0f, 54.0f});
    // Takes no part in hit testing, nor does the dot inside it; otherwise a click on the mark
    // would miss the reward button beneath.
    ui::Shape(warning, ImageShape::Circle, kWhite).raycastTarget = false;
    // Smaller than the white circle behind it by 12, which shows as a rim 6 wide. With the panel
    // resting at y 0, the mark's top is at 200 + 70 + 40 + 27 = 337, below the caption that starts
    // at 350.
    RectTransform& dot =
        ui::CentredElement(warning.Object(), "Dot", {0.5f, 0.5f}, {0.0f, 0.0f}, {42.0f, 42.0f});
    ui::Shape(dot, ImageShape::Circle, kWarning).raycastTarget = false;
    view.warningSignTrans = &warning;
    view.bottomPanelTrans = &bottom;
}

// The short thanks for a rating, over the middle of the screen.
void BuildThankYouToast(SceneObject& root, HomeViewController& view) {
    RectTransform& toast =
        ui::CentredElement(root, "ThankYouToast", {0.5f, 0.5f}, {0.0f, -260.0f}, {640.0f, 150.0f});
    ui::Shape(toast, ImageShape::RoundedRectangle, kToast).cornerRadius = 75.0f;
    RectTransform& words = ui::Fill(toast.Object(), "Caption");
    words.Stretch({30.0f, 15.0f}, {30.0f, 15.0f});
    engine::Text& text = ui::LocalizedLabel(words, TextLine::ThankYou, 70.0f, kWhite, true);
    text.SetText("Thank you!");
    text.bestFit = true;
    // The view is given the canvas group, which covers plate and words together, so both can fade
    // as one.
    view.thankYouToast = &toast.Object().AddComponent<engine::CanvasGroup>();
    // Switched off once it is complete, so the toast does not show with the home view; the view
    // has to activate it first.
    toast.Object().SetActive(false);
}

// The settings fan: sound and music slide in from the left edge, share and rate from the right.
void BuildFan(SceneObject& root, HomeViewController& view) {
    // The side picks the anchor and the hidden offset together, because the offset is counted from
    // that screen edge. Mixing a left anchor with the right offset would put the holder in the
    // wrong place. The heights used, 470 and 660, are 190 apart, which leaves 20 between holders
    // 170 high.
    const auto holder = [&root](const char* name, bool left, float y) -> RectTransform& {
        return ui::Element(
            root, name, {left ? 0.0f : 1.0f, 0.0f},
            {left ? HomeViewController::kFanLeftHiddenX : HomeViewController::kFanRightHiddenX, y},
            {200.0f, 170.0f});
    };
    // Centres the button in its holder. The holder is what slides, so a button never needs a
    // position of its own.
    const auto button = [](RectTransform& parent, const char* name, IconKind icon,
                           std::function<void()> onClick) -> RectTransform& {
        RectTransform& element =
            ui::CentredElement(parent.Object(), name, {0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 150.0f});
        RoundButton(element, icon, kButton, std::move(onClick));
        return element;
    };
    RectTransform& sound = holder("SoundButtons", true, 470.0f);
    // The on and off buttons lie exactly on top of each other and call the same handler, which
    // toggles. Both are active after building, so the view has to show the one that fits the
    // setting; the music pair works the same way.
    view.soundOnButtonTrans =
        &button(sound, "SoundOn", IconKind::SpeakerOn, [&view] { view.OnClickSoundButton(); });
    view.soundOffButtonTrans =
        &button(sound, "SoundOff", IconKind::SpeakerOff, [&view] { view.OnClickSoundButton(); });
    RectTransform& music = holder("MusicButtons", true, 660.0f);
    view.musicOnButtonTrans =
        &button(music, "MusicOn", IconKind::MusicOn, [&view] { view.OnClickMusicButton(); });
    view.musicOffButtonTrans =
        &button(music, "MusicOff", IconKind::MusicOff, [&view] { view.OnClickMusicButton(); });
    RectTransform& share = holder("ShareButton", false, 470.0f);
    // The returned button is not kept: share and rate have one look only, so the view needs just
    // their holders to slide them.
    button(share, "Button", IconKind::Share, [&view] { view.OnClickShareButton(); });
    RectTransform& rate = holder("RateAppButton", false, 660.0f);
    button(rate, "Button", IconKind::Star, [&view] { view.OnClickRateAppButton(); });
    view.soundButtonsTrans = &sound;
    view.musicButtonsTrans = &music;
    view.shareButtonTrans = &share;
    view.rateAppButtonTrans = &rate;
}

// The character view's top: the close button, the title and the coin total.
void BuildCharacterTopPanel(SceneObject& root, CharacterViewController& view) {
    // The content is stacked from the panel's top: the close button spans 35 to 185, the wallet 45
    // to 175 and the title 240 to 400, within the height of 420.
    RectTransform& top =
        ui::Element(root, "TopPanel", {0.5f, 1.0f},
                    {0.0f, CharacterViewController::kTopPanelHiddenY}, {1080.0f, 420.0f});
    RectTransform& close = ui::CentredElement(top.Object(), "CloseButton", {0.0f, 1.0f},
                                              {120.0f, -110.0f}, {150.0f, 150.0f});
    RoundButton(close, IconKind::Home, kAccent, [&view] { view.OnClickCloseButton(); });
    view.closeButtonTrans = &close;
    view.totalCoinsText = &CoinPlate(top.Object(), {1.0f, 1.0f}, {-40.0f, -45.0f});
    RectTransform& title =
        ui::Element(top.Object(), "Title", {0.5f, 1.0f}, {0.0f, -240.0f}, {900.0f, 160.0f});
    engine::Text& words = ui::LocalizedLabel(title, TextLine::Characters, 110.0f, kWhite, true);
    words.outlineColor = ui::kInkOutline;
    words.outlineWidth = 6.0f;
    words.bestFit = true;
    view.topPanelTrans = &top;
}

// The character view's bottom: select for an unlocked figure, or unlock with the price, in the
// same place.
void BuildCharacterBottomPanel(SceneObject& root, CharacterViewController& view) {
    // Both buttons ride on this one panel, so a single slide brings in whichever of them is
    // active.
    RectTransform& bottom =
        ui::Element(root, "BottomPanel", {0.5f, 0.0f},
                    {0.0f, CharacterViewController::kBottomPanelHiddenY}, {1080.0f, 500.0f});
    // Gives both buttons the same size and place. They cover each other completely, and since
    // neither is hidden here, the view must keep only one active at a time.
    const auto wide = [&bottom](const char* name, glm::vec4 color) -> RectTransform& {
        RectTransform& element = ui::CentredElement(bottom.Object(), name, {0.5f, 0.5f},
                                                    {0.0f, 40.0f}, {600.0f, 190.0f});
        ui::ShapeButton(element, ImageShape::RoundedRectangle, color);
        return element;
    };
    RectTransform& select = wide("SelectButton", kSelect);
    RectTransform& check =
        ui::CentredElement(select.Object(), "Icon", {0.0f, 0.5f}, {105.0f, 0.0f}, {110.0f, 110.0f});
    ui::Icon(check, IconKind::Check, kWhite);
    // Shifted 60 to the right to make room for the check mark: on the 600 wide button the mark
    // covers 50 to 160 and the caption 170 to 550.
    RectTransform& selectCaption = ui::CentredElement(select.Object(), "Caption", {0.5f, 0.5f},
                                                      {60.0f, 0.0f}, {380.0f, 120.0f});
    engine::Text& selectWords =
        ui::LocalizedLabel(selectCaption, TextLine::Select, 80.0f, kWhite, true);
    selectWords.SetText("Select");
    selectWords.bestFit = true;
    selectWords.bestFitMinSize = 36.0f;
    view.selectCaptionText = &selectWords;
    // Finds the Button that ShapeButton added inside `wide`. The next line uses the pointer
    // without a test, so `wide` must go on making a real button; the unlock button below relies on
    // the same thing.
    view.selectButton = select.Object().GetComponent<engine::Button>();
    view.selectButton->onClick.Subscribe([&view] { view.OnClickSelectButton(); });

    RectTransform& unlock = wide("UnlockButton", kAccent);
    RectTransform& lock =
        ui::CentredElement(unlock.Object(), "Icon", {0.0f, 0.5f}, {105.0f, 0.0f}, {110.0f, 110.0f});
    ui::Icon(lock, IconKind::Lock, kWhite);
    RectTransform& coin = ui::CentredElement(unlock.Object(), "CoinIcon", {0.5f, 0.5f},
                                             {-60.0f, 0.0f}, {100.0f, 100.0f});
    ui::Icon(coin, IconKind::Coin, kCoinGold);
    // Lock, coin and price stand side by side: 50 to 160, 190 to 290 and 300 to 530 on the 600
    // wide button. The price is aligned left so that a short number stays next to the coin.
    RectTransform& price = ui::CentredElement(unlock.Object(), "Price", {0.5f, 0.5f},
                                              {115.0f, 0.0f}, {230.0f, 120.0f});
    // The zero only holds the place; the view writes the price of the figure on show through
    // charPriceText.
    engine::Text& number = ui::Label(price, "0", 90.0f, kWhite, true);
    number.alignment = engine::TextAnchor::MiddleLeft;
    number.outlineColor = ui::kInkOutline;
    number.outlineWidth = 4.0f;
    view.charPriceText = &number;
    view.unlockButton = unlock.Object().GetComponent<engine::Button>();
    view.unlockButton->onClick.Subscribe([&view] { view.OnClickUnlockButton(); });
    view.bottomPanelTrans = &bottom;
}

}  // namespace

engine::TemplateRef HomeViewTemplate() {
    return engine::MakeTemplate("HomeView", [](SceneObject& root) {
        RectTransform::Of(root).Stretch();
        // Created before the parts, since each Build function stores its pointers in it and
        // captures it in click handlers.
        auto& view = root.AddComponent<HomeViewController>();
        view.viewType = ViewType::HOME_VIEW;
        BuildTopPanel(root, view);
        BuildTitleAndPlay(root, view);
        BuildFan(root, view);
        BuildBottomPanel(root, view);
        // Built last, after the panels, because it has to lie over whatever is in the middle of
        // the screen.
        BuildThankYouToast(root, view);
    });
}

engine::TemplateRef LoadingViewTemplate() {
    return engine::MakeTemplate("LoadingView", [](SceneObject& root) {
        RectTransform::Of(root).Stretch();
        auto& view = root.AddComponent<LoadingViewController>();
        view.viewType = ViewType::LOADING_VIEW;
        RectTransform& title =
            ui::CentredElement(root, "Title", {0.5f, 0.5f}, {0.0f, 160.0f}, {900.0f, 200.0f});
        engine::Text& name = ui::Label(title, "ORVANTA", 150.0f, kWhite, true);
        name.outlineColor = ui::kInkOutline;
        name.outlineWidth = 6.0f;
        RectTransform& caption =
            ui::CentredElement(root, "Caption", {0.5f, 0.5f}, {0.0f, -20.0f}, {700.0f, 90.0f});
        ui::LocalizedLabel(caption, TextLine::Loading, 58.0f, kWhite);

        RectTransform& track =
            ui::CentredElement(root, "Track", {0.5f, 0.5f}, {0.0f, -140.0f}, {760.0f, 56.0f});
        // Half of the track's height of 56, so the ends are round. The bar inside uses the same
        // radius to follow the outline.
        ui::Shape(track, ImageShape::RoundedRectangle, {1.0f, 1.0f, 1.0f, 0.25f}).cornerRadius =
            28.0f;
        RectTransform& fill = ui::Fill(track.Object(), "Fill");
        engine::Image& bar = ui::Shape(fill, ImageShape::RoundedRectangle, kAccent);
        bar.cornerRadius = 28.0f;
        // The bar keeps the full size of the track, and progress is shown by how much of it is
        // filled from side to side. Resizing it instead would squeeze the round ends at low
        // values.
        bar.fillMethod = engine::FillMethod::Horizontal;
        view.loadingSliderImage = &bar;

        RectTransform& percent =
            ui::CentredElement(root, "Percent", {0.5f, 0.5f}, {0.0f, -240.0f}, {400.0f, 90.0f});
        // A label of its own rather than part of the bar, so the view has to update it along with
        // the fill; both start from the state of no progress.
        view.loadingPercentText = &ui::Label(percent, "0%", 60.0f, kWhite, true);
    });
}

engine::TemplateRef CharacterViewTemplate() {
    return engine::MakeTemplate("CharacterView", [](SceneObject& root) {
        RectTransform::Of(root).Stretch();
        auto& view = root.AddComponent<CharacterViewController>();
        view.viewType = ViewType::CHARACTER_VIEW;
        // Sits on the root, so it acts on the whole view at once. The reference to the controller
        // is held while this second component is added to the same object, which requires that
        // components do not move once they are made.
        view.canvasGroup = &root.AddComponent<engine::CanvasGroup>();
        BuildCharacterTopPanel(root, view);
        BuildCharacterBottomPanel(root, view);
    });
}

}  // namespace Orvanta
