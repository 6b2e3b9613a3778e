// The leaderboard view drawn through the real window at the game's default size over the home
// scene, against the local board server on a free loopback port: the name form showing its
// error, a list of twelve rows with the top five coloured, and the services-unavailable panel.
// The pixels are checked where the error, the rows and the warning sign must be, and the
// pictures are kept for a person to look at. Needs a display; skipped without one.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/Preferences.h"
#include "engine/platform/Settings.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ServicesManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/screens/LeaderboardItemController.h"
#include "game/screens/LeaderboardViewController.h"
#include "game/screens/ViewManager.h"
#include "game/services/LeaderboardManager.h"
#include "localization/LocalizationManager.h"
#include "tests/support/BoardServers.h"
#include "tests/support/GlGameTest.h"
#include "tools/leaderboard-server/BoardServer.h"

namespace Orvanta {
namespace {

using orvanta_test::Frame;
using orvanta_test::Rgb;

constexpr const char* kPrivate = "Pr1vateWriteCodeForTheTestBoard0123456789abcd";
constexpr const char* kPublic = "0123456789abcdef01234567";

// Pixels of `element`'s screen box within `tol` (0-1, each channel) of `want`.
int Near(const Frame& frame, const engine::Component& element, glm::vec3 want, float tol) {
    const engine::UiRect box = element.Object().GetComponent<engine::RectTransform>()->ScreenRect();
    return frame.Count(box, [&](const Rgb& px) {
        const glm::vec3 d = glm::abs(px.Unit() - want);
        return d.r < tol && d.g < tol && d.b < tol;
    });
}

class GlLeaderboardViewTest : public orvanta_test::GlGameTest {
protected:
    void SetUp() override {
        if (!OpenGame(720, 1280, "orvanta-gl-board", 5)) {
            return;
        }
        board_.emplace((dataDir_ / "board.sqlite").string(), kPrivate, kPublic);
        ASSERT_TRUE(board_->Start()) << board_->Error();
        engine::Settings& settings = engine::Settings::Instance();
        settings.SetForTesting("LEADERBOARD_URL", board_->BaseAddress());
        settings.SetForTesting("LEADERBOARD_PRIVATE_CODE", kPrivate);
        settings.SetForTesting("LEADERBOARD_PUBLIC_CODE", kPublic);
        engine::Preferences::Instance().SetString(LocalizationManager::kSelectedLanguageKey, "en");
        RegisterGameScenes();
        engine::SceneManager::LoadScene("Home");
        TickUntil([] { return false; }, 70);  // the home screen comes in
    }
    void TearDown() override {
        if (board_) {
            board_->Stop();
            board_.reset();
        }
        engine::Settings::Instance().ResetForTesting();
        GlGameTest::TearDown();
    }

    static LeaderboardViewController& View() {
        return *ViewManager::Instance()->View<LeaderboardViewController>(
            ViewType::LEADERBOARD_VIEW);
    }
    /// Shows the view and ticks until `ready` and the view has faded in.
    void Show(const std::function<bool()>& ready) {
        ViewManager::Instance()->OnShowView(ViewType::LEADERBOARD_VIEW);
        ASSERT_TRUE(
            TickUntil([&] { return ready() && View().canvasGroup->Alpha() >= 0.99f; }, 3000));
    }

    std::optional<orvanta_board::BoardServer> board_;
};

TEST_F(GlLeaderboardViewTest, GlTheFormWithAnErrorTwelveRowsAndTheUnavailablePanel) {
    LeaderboardViewController& view = View();

    // The form with the wrong-form error under the typed name.
    Show([&] { return view.setUsernamePanelTrans->Object().ActiveSelf(); });
    view.usernameInputField->SetText("Al2");
    view.OnClickConfirmButton();
    const Frame form = Capture("leaderboard_form_error.png");
    ASSERT_GT(form.w, 0);
    EXPECT_EQ(view.usernameErrorText->GetText(), "Please Choose A Different Username !");
    EXPECT_GT(Near(form, *view.usernameErrorText, {1.0f, 0.35f, 0.35f}, 0.12f), 200)
        << "red error text";
    EXPECT_GT(Near(form, *view.usernameInputField, {0.96f, 0.97f, 1.0f}, 0.04f), 20000)
        << "white input field";
    EXPECT_GT(Near(form, *view.usernameInputField->textComponent, {0.10f, 0.12f, 0.25f}, 0.12f),
              100)
        << "the typed name";

    // Twelve rows, ranks 1-5 in their colours and the rest white, the own rank above.
    for (int i = 1; i <= 12; ++i) {
        board_->Add("Player " + std::string(1, static_cast<char>('A' + i - 1)), 40 - 3 * i);
    }
    PlayerDataHandler::UpdateUserName("Player G");
    Show([&] { return view.ListFilled(); });
    const Frame list = Capture("leaderboard_list.png");
    ASSERT_GT(list.w, 0);
    const auto& rows = view.ListLeaderboardItemController();
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(view.localUsernameText->GetText(), "#7. Player G");
    const glm::vec3 colours[] = {{1.0f, 0.0f, 0.0f},
                                 {1.0f, 0.92f, 0.02f},
                                 {0.0f, 0.0f, 1.0f},
                                 {0.0f, 1.0f, 0.0f},
                                 {1.0f, 0.0f, 1.0f}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const glm::vec3 want = i < 5 ? colours[i] : glm::vec3(1.0f);
        EXPECT_GT(Near(list, *rows[i]->usernameText, want, 0.15f), 150) << "name of row " << i + 1;
        EXPECT_GT(Near(list, *rows[i]->levelText, want, 0.15f), 80) << "level of row " << i + 1;
    }

    // The board out of reach: the warning sign and the message on the panel.
    ServicesManager::Instance()->LeaderboardManager()->dreamloBaseAddress =
        orvanta_test::UnreachableBaseAddress();
    Show([&] { return view.servicesUnavailablePanelTrans->Object().ActiveSelf(); });
    const Frame unavailable = Capture("leaderboard_unavailable.png");
    ASSERT_GT(unavailable.w, 0);
    const engine::SceneObject* icon =
        view.servicesUnavailablePanelTrans->Object().FindChild("Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_GT(Near(unavailable, *icon->GetComponent<engine::RectTransform>(), {1.0f, 0.35f, 0.35f},
                   0.12f),
              1000)
        << "red warning sign";
    const engine::SceneObject* message =
        view.servicesUnavailablePanelTrans->Object().FindChild("Message");
    EXPECT_GT(Near(unavailable, *message->GetComponent<engine::RectTransform>(), {1.0f, 1.0f, 1.0f},
                   0.1f),
              500)
        << "white message";
    for (const LeaderboardItemController* row : rows) {
        EXPECT_FALSE(row->Object().ActiveInHierarchy());
    }
}

}  // namespace
}  // namespace Orvanta
