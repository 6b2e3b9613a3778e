// Draws the revive screen through the real window backend and checks the captured frame: the
// dimmed game, the white card, the orange time bar drained from the right, and the green revive
// button; then the rewarded advertisement that the button asks for, drawn over all of it.
// Needs a display (the test script starts Xvfb); skipped without one.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/app/DesktopAdsSdk.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/AdsSetup.h"
#include "game/screens/ReviveViewController.h"
#include "tests/support/GlTestSupport.h"

namespace Orvanta {
namespace {

using orvanta_test::ExpectColor;
using orvanta_test::Frame;
using orvanta_test::Rgb;

// The backdrop (0.03, 0.04, 0.10) at 72 % over a game of this colour.
constexpr glm::vec3 kGame{0.55f, 0.80f, 0.95f};
constexpr glm::vec3 kDimmedGame = kGame * 0.28f + glm::vec3(0.03f, 0.04f, 0.10f) * 0.72f;

class GlReviveViewTest : public orvanta_test::GlTest {
protected:
    void SetUp() override {
        if (OpenApp(540, 960)) {
            AddCamera(kGame);
        }
    }
};

TEST_F(GlReviveViewTest, GlReviveScreenAndTheAdvertisementOverIt) {
    engine::Scene& scene = app_->GetScene();
    engine::SceneObject& object = scene.Instantiate(ReviveViewTemplate());
    auto& view = *object.GetComponent<ReviveViewController>();
    view.OnClose();
    object.SetActive(true);
    view.OnShow();
    // A window runs on real frame times: the fade's last step is eased a frame's time past its
    // end, where the curve turns back, so a long last frame (a loaded machine) leaves it a little
    // short of full. Wait for the fade to end, in real time (a hidden window's frames can be a
    // millisecond long), and take it as full from 0.95 (a last frame of 0.4 s).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    float lastAlpha = -1.0f;
    int still = 0;
    while (still < 5 && std::chrono::steady_clock::now() < giveUp) {
        app_->Tick();
        const float alpha = view.canvasGroup->Alpha();
        still = alpha > 0.5f && alpha == lastAlpha ? still + 1 : 0;
        lastAlpha = alpha;
    }
    ASSERT_GE(view.canvasGroup->Alpha(), 0.95f);
    // Outside a level nothing drains the bar; show it part-way, as two seconds in.
    view.reviveSlider->SetFillAmount(0.6f);
    view.countDownText->SetText("3");

    const Frame shot = Capture("revive_view.png");
    ASSERT_GT(shot.w, 0);
    ExpectColor(shot.At({8.0f, 8.0f}), kDimmedGame, 6, "dimmed game");
    const engine::UiRect bar =
        view.reviveSlider->Object().GetComponent<engine::RectTransform>()->ScreenRect();
    ExpectColor(shot.At({bar.min.x + bar.size.x * 0.3f, bar.Center().y}), {0.98f, 0.47f, 0.16f}, 8,
                "time left");
    ExpectColor(shot.At({bar.min.x + bar.size.x * 0.85f, bar.Center().y}), {0.88f, 0.89f, 0.93f}, 8,
                "time gone");
    const engine::UiRect button = view.reviveButtonTrans->ScreenRect();
    ExpectColor(shot.At({button.min.x + button.size.x * 0.05f, button.Center().y}),
                {0.18f, 0.76f, 0.36f}, 10, "revive button");
    const engine::UiRect card =
        object.FindChild("Card")->GetComponent<engine::RectTransform>()->ScreenRect();
    ExpectColor(shot.At({card.min.x + 30.0f, card.Center().y}), {1.0f, 1.0f, 1.0f}, 4, "card");

    engine::DesktopAdsSdk::Options options;
    options.initDelay = 0.0;
    options.loadDelay = 0.0;
    engine::DesktopAdsSdk& sdk = engine::DesktopAdsSdk::Install(*app_, options);
    sdk.Initialize([] {});
    for (int i = 0; i < 200 && !sdk.Initialized(); ++i) {
        app_->Tick();
    }
    std::shared_ptr<engine::RewardedAd> ad;
    sdk.LoadRewardedAd(
        "unit", {},
        [&](std::shared_ptr<engine::RewardedAd> loaded, const std::string&) { ad = loaded; });
    app_->Tick();
    ASSERT_TRUE(ad);
    ad->Show([](const engine::AdReward&) {});
    const Frame covered = Capture("revive_view_with_ad.png");
    ASSERT_GT(covered.w, 0);
    // The dimmed game is dimmed once more by the advertisement's own layer.
    const Rgb before = shot.At({8.0f, 8.0f});
    const Rgb after = covered.At({8.0f, 8.0f});
    EXPECT_LT(after.r + after.g + after.b, (before.r + before.g + before.b) / 2);
}

}  // namespace
}  // namespace Orvanta
