// Draws the desktop advertising stand-in through the real window backend and checks the
// captured frames: a banner strip at the bottom edge over the game, then a rewarded
// advertisement's card over a dimmed game with its countdown ring and close control. Needs a
// display (the test script starts Xvfb); skipped without one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/DesktopAdsSdk.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "tests/support/GlTestSupport.h"

namespace engine {
namespace {

using orvanta_test::ExpectColor;
using orvanta_test::Frame;
using orvanta_test::Rgb;

class GlAdsTest : public orvanta_test::GlTest {
protected:
    void SetUp() override {
        if (OpenApp(540, 960)) {
            AddCamera(background_);
        }
    }

    const glm::vec3 background_{0.35f, 0.75f, 0.45f};
};

TEST_F(GlAdsTest, GlBannerStripAndRewardedCardDrawOverTheGame) {
    DesktopAdsSdk::Options options;
    options.initDelay = 0.0;
    options.loadDelay = 0.0;
    DesktopAdsSdk& sdk = DesktopAdsSdk::Install(*app_, options);
    sdk.Initialize([] {});
    for (int i = 0; i < 200 && !sdk.Initialized(); ++i) {
        app_->Tick();
    }
    ASSERT_TRUE(sdk.Initialized());

    const AdSize size = sdk.AnchoredAdaptiveBannerSize(Screen::Width());
    std::shared_ptr<BannerView> banner = sdk.CreateBannerView("unit", size, AdPosition::Bottom);
    banner->LoadAd(AdRequest{});
    std::shared_ptr<RewardedAd> rewarded;
    sdk.LoadRewardedAd("unit", AdRequest{},
                       [&](std::shared_ptr<RewardedAd> ad, const std::string&) { rewarded = ad; });
    app_->Run(2);
    ASSERT_EQ(sdk.BannersDisplayed(), 1);
    ASSERT_TRUE(rewarded);

    const Frame bannerShot = Capture("ads_banner.png");
    ASSERT_GT(bannerShot.w, 0);
    const UiRect strip = DesktopAdsSdk::BannerRect(size, AdPosition::Bottom);
    ExpectColor(bannerShot.At(strip.min.x + 6, strip.Center().y), {0.11f, 0.12f, 0.17f}, 8,
                "banner strip");
    ExpectColor(bannerShot.At(strip.Center().x, strip.Max().y + 20), background_, 4,
                "game above the banner");
    // The strip's label: light glyph pixels in its middle.
    int light = 0;
    for (int x = static_cast<int>(strip.Center().x) - 120; x < strip.Center().x + 120; ++x) {
        const Rgb px = bannerShot.At(static_cast<float>(x), strip.Center().y);
        light += px.r > 160 && px.g > 160 && px.b > 160 ? 1 : 0;
    }
    EXPECT_GT(light, 8);

    rewarded->Show([](const AdReward&) {});
    ASSERT_TRUE(DesktopAdsSdk::OverlayVisible());
    const Frame cardShot = Capture("ads_rewarded.png");
    ASSERT_GT(cardShot.w, 0);
    const float s =
        Canvas::ScaleFor({static_cast<float>(cardShot.w), static_cast<float>(cardShot.h)});
    const glm::vec2 centre(cardShot.w * 0.5f, cardShot.h * 0.5f);
    // Dimmed game beside the card, the card's own colour inside it, the ring's accent at its
    // top, and the close control's disc beside its mark.
    const Rgb dimmed = cardShot.At(10.0f, centre.y);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 90);
    ExpectColor(cardShot.At(centre.x - 380.0f * s, centre.y), {0.97f, 0.97f, 0.99f}, 6, "card");
    ExpectColor(cardShot.At(centre.x + 6.0f * s, centre.y - 40.0f * s + 186.0f * s),
                {0.16f, 0.52f, 0.96f}, 10, "countdown ring");
    const UiRect control = sdk.CloseControlRect();
    ExpectColor(cardShot.At(control.Center().x + control.size.x * 0.38f, control.Center().y),
                {0.96f, 0.96f, 0.98f}, 10, "close control");
    const Rgb mark = cardShot.At(control.Center().x, control.Center().y);
    EXPECT_LT(mark.r + mark.g + mark.b, 250) << "close mark";
}

}  // namespace
}  // namespace engine
