/*
 * Reads the advertising data, puts the ad components on the services object and builds the revive
 * screen in code. LoadAdsSceneData fills one AdsSceneData, and AddAdServices then spreads it over
 * two components through their configuration base classes and links them to each other and to the
 * registry. The screen is separate from that path: its builder creates the controller first, then
 * hands it pointers to the parts it works with and routes both buttons' clicks back to it.
 */
#include "game/scenes/AdsSetup.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/platform/Settings.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ConfigReader.h"
#include "game/core/ServicesManager.h"
#include "game/scenes/UiBuilder.h"
#include "game/screens/ReviveViewController.h"
#include "game/services/AdManager.h"
#include "game/services/AdmobController.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {

using engine::SceneObject;

// The revive screen's look.
constexpr int kViewSortingOrder = 10;  // over the scene's own canvases
constexpr glm::vec4 kBackdrop{0.03f, 0.04f, 0.10f, 0.72f};
constexpr glm::vec4 kCard{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kTitleInk{0.12f, 0.14f, 0.26f, 1.0f};
constexpr glm::vec4 kMutedInk{0.42f, 0.45f, 0.55f, 1.0f};
constexpr glm::vec4 kTimeColor{0.98f, 0.47f, 0.16f, 1.0f};
constexpr glm::vec4 kBarTrack{0.88f, 0.89f, 0.93f, 1.0f};
constexpr glm::vec4 kReviveGreen{0.18f, 0.76f, 0.36f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kNoThanksInk{0.90f, 0.92f, 1.0f, 0.9f};

// Adds a text whose best-fit floor is 40% of the asked size, so the title at 112 gets a floor of
// 44.8. The returned reference lets a caller keep the text, as the countdown does, or adjust it
// further, as "No Thanks" does.
engine::Text& Label(SceneObject& object, const std::string& text, float size, glm::vec4 color,
                    bool bold) {
    engine::Text& label = object.AddComponent<engine::Text>();
    label.SetText(text);
    label.fontSize = size;
    label.color = color;
    label.bestFit = true;
    label.bestFitMinSize = size * 0.4f;
    if (bold) {
        label.font = engine::Font::DefaultBold();
    }
    return label;
}

// Each call follows Label on the same object. The countdown gets none, because its text is a
// number and has no line to translate.
void Localize(SceneObject& object, int32_t line) {
    object.AddComponent<LocalizedText>().lineNumber = line;
}

// The controller is added before any child so that the pointers and click handlers below have
// something to refer to. The handlers capture it by reference, so it must live as long as the
// buttons; all of them sit in the tree under `root`.
void BuildReviveView(SceneObject& root) {
    root.AddComponent<engine::Canvas>().sortingOrder = kViewSortingOrder;
    auto& view = root.AddComponent<ReviveViewController>();
    view.viewType = ViewType::REVIVE_VIEW;
    view.canvasGroup = &root.AddComponent<engine::CanvasGroup>();

    SceneObject& backdrop = root.CreateChild("Backdrop");
    backdrop.AddComponent<engine::RectTransform>().Stretch();
    backdrop.AddComponent<engine::Image>().color = kBackdrop;

    SceneObject& card =
        ui::CentredElement(root, "Card", {0.5f, 0.5f}, {0.0f, 120.0f}, {880.0f, 1040.0f}).Object();
    auto& cardImage = card.AddComponent<engine::Image>();
    cardImage.shape = engine::ImageShape::RoundedRectangle;
    cardImage.cornerRadius = 64.0f;
    cardImage.color = kCard;

    SceneObject& title =
        ui::CentredElement(card, "Title", {0.5f, 1.0f}, {0.0f, -135.0f}, {800.0f, 130.0f}).Object();
    Label(title, "Revive", 112.0f, kTitleInk, true);
    Localize(title, TextLine::Revive);
    SceneObject& subtitle =
        ui::CentredElement(card, "Subtitle", {0.5f, 1.0f}, {0.0f, -250.0f}, {760.0f, 70.0f})
            .Object();
    Label(subtitle, "Watch a video to continue", 46.0f, kMutedInk, false);
    Localize(subtitle, TextLine::WatchVideoToContinue);

    SceneObject& countDown =
        ui::CentredElement(card, "CountDown", {0.5f, 0.5f}, {0.0f, 80.0f}, {420.0f, 260.0f})
            .Object();
    // The "5" is only the text the label is built with; the controller receives the label itself.
    view.countDownText = &Label(countDown, "5", 240.0f, kTimeColor, true);

    auto& track =
        ui::CentredElement(card, "TimeBar", {0.5f, 0.5f}, {0.0f, -110.0f}, {680.0f, 44.0f})
            .Object()
            .AddComponent<engine::Image>();
    track.shape = engine::ImageShape::RoundedRectangle;
    track.cornerRadius = 22.0f;
    track.color = kBarTrack;
    // The fill is a child of the track with the same 680 by 44 size and centre, so a full bar
    // covers the track exactly. Change both sizes together. The radius of 22 is half the height,
    // which rounds the ends fully.
    auto& bar =
        ui::CentredElement(track.Object(), "Fill", {0.5f, 0.5f}, {0.0f, 0.0f}, {680.0f, 44.0f})
            .Object()
            .AddComponent<engine::Image>();
    bar.shape = engine::ImageShape::RoundedRectangle;
    bar.cornerRadius = 22.0f;
    bar.color = kTimeColor;
    bar.fillMethod = engine::FillMethod::Horizontal;
    // What the controller calls a slider is this filled image, not a separate widget.
    view.reviveSlider = &bar;

    engine::RectTransform& reviveButton =
        ui::CentredElement(card, "ReviveButton", {0.5f, 0.0f}, {0.0f, 170.0f}, {600.0f, 180.0f});
    auto& reviveImage = reviveButton.Object().AddComponent<engine::Image>();
    reviveImage.shape = engine::ImageShape::RoundedRectangle;
    reviveImage.cornerRadius = 90.0f;
    reviveImage.color = kReviveGreen;
    reviveButton.Object().AddComponent<engine::Button>().onClick.Subscribe(
        [&view] { view.OnClickReviveButton(); });
    view.reviveButtonTrans = &reviveButton;
    auto& icon = ui::CentredElement(reviveButton.Object(), "Icon", {0.0f, 0.5f}, {110.0f, 0.0f},
                                    {96.0f, 96.0f})
                     .Object()
                     .AddComponent<engine::Image>();
    icon.shape = engine::ImageShape::Icon;
    icon.icon = engine::IconKind::Video;
    icon.color = kWhite;
    // Keeps the icon from taking the tap in place of the button under it.
    icon.raycastTarget = false;
    SceneObject& reviveLabel = ui::CentredElement(reviveButton.Object(), "Label", {0.5f, 0.5f},
                                                  {50.0f, 0.0f}, {360.0f, 120.0f})
                                   .Object();
    Label(reviveLabel, "Revive", 76.0f, kWhite, true);
    Localize(reviveLabel, TextLine::Revive);

    // Hangs on the root, not on the card. The card is 1040 high and centred 120 above the middle,
    // so it ends at -400; this button spans -595 to -485, which leaves 85 between them. Moving or
    // resizing the card calls for checking this gap.
    SceneObject& noThanks =
        ui::CentredElement(root, "NoThanksButton", {0.5f, 0.5f}, {0.0f, -540.0f}, {520.0f, 110.0f})
            .Object();
    engine::Text& noThanksLabel = Label(noThanks, "No Thanks", 54.0f, kNoThanksInk, false);
    // This button has no image behind it, so its text has to be the surface that receives the tap.
    noThanksLabel.raycastTarget = true;
    Localize(noThanks, TextLine::NoThanks);
    noThanks.AddComponent<engine::Button>().onClick.Subscribe(
        [&view] { view.OnClickCloseButton(); });
}

}  // namespace

std::string LoadAdsSceneData(AdsSceneData& out, const std::string& path) {
    nlohmann::ordered_json json;
    if (std::string error = LoadJsonFile(path, json); !error.empty()) {
        return error;
    }
    std::string error = ReadAdsSceneData(json, out);
    // Success must stay an empty string, since callers test for that; the path goes in front of a
    // real field error only. Errors from LoadJsonFile are passed on above without the prefix.
    return error.empty() ? error : path + ": " + error;
}

// The policy and the registry keep plain pointers to components of `servicesObject`, so that
// object has to outlive their use. The controller is created first because the policy needs its
// address.
AdManager& AddAdServices(SceneObject& servicesObject, ServicesManager& registry,
                         const AdsSceneData& data) {
    const engine::Settings& settings = engine::Settings::Instance();
    auto& admob = servicesObject.AddComponent<AdmobController>();
    admob.androidBannerID = settings.GetString("ADS_BANNER_ID");
    static_cast<AdmobConfiguration&>(admob) = data;
    admob.androidInterstitialAdID = settings.GetString("ADS_INTERSTITIAL_ID");
    admob.androidRewardedAdID = settings.GetString("ADS_REWARDED_ID");

    auto& ads = servicesObject.AddComponent<AdManager>();
    // Assigning through the base reference writes the AdManagerConfiguration part alone; the rest
    // of the component keeps its values.
    static_cast<AdManagerConfiguration&>(ads) = data;
    ads.admobController = &admob;
    registry.adManager = &ads;
    return ads;
}

// The builder needs nothing but the root it is given, so each screen built from it has its own
// controller and handlers.
engine::TemplateRef ReviveViewTemplate() {
    return engine::MakeTemplate("ReviveView", BuildReviveView);
}

}  // namespace Orvanta
