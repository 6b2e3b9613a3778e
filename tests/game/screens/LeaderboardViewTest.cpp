// The leaderboard view in the real game, against a board on a free loopback port: the home
// button leading to it, the name form with its local test and both errors, a free name saved,
// posted and ranked, the list filled a row every 0.05 s with the top five coloured and its rows
// reused, and the services-unavailable panel or an empty list when the board is unreachable,
// failing, slow or answering garbage, while the frames go on at 60 a second.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Preferences.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "game/core/ServicesManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/scenes/GameScenes.h"
#include "game/screens/HomeViewController.h"
#include "game/screens/LeaderboardItemController.h"
#include "game/screens/LeaderboardViewController.h"
#include "game/screens/ViewManager.h"
#include "game/services/LeaderboardManager.h"
#include "localization/LocalizationManager.h"
#include "tests/game/services/AdsTestSupport.h"
#include "tests/support/BoardServers.h"
#include "tests/support/Harness.h"
#include "tools/leaderboard-server/BoardServer.h"

namespace Orvanta {
namespace {

using orvanta_test::ScriptedServer;
using orvanta_test::StepInRealTimeUntil;

// LocalBoard hands the server the same two codes that BoardHome puts in the settings, so the game
// and the local board agree on them.
constexpr const char* kPrivate = "Pr1vateWriteCodeForTheTestBoard0123456789abcd";
constexpr const char* kPublic = "0123456789abcdef01234567";

// The local board server on a fresh file.
class LocalBoard {
public:
    // Members are initialised in the order they are declared, so dir_ exists by the time the
    // server's file path is built from it.
    LocalBoard()
        : dir_(orvanta_test::MakeTempDir("orvanta-board")),
          server((dir_ / "board.sqlite").string(), kPrivate, kPublic) {
        // A constructor cannot hold a fatal gtest assertion, so a failed start is recorded here
        // with the server's own message and the test runs on.
        EXPECT_TRUE(server.Start()) << server.Error();
    }
    ~LocalBoard() {
        // The server is stopped by hand because its destructor runs only after this body, when the
        // folder holding its file has already been removed.
        server.Stop();
        std::filesystem::remove_all(dir_);
    }

private:
    // Must stay declared above the server, which is built from it; that is why a private section
    // sits between two public ones.
    std::filesystem::path dir_;

public:
    orvanta_board::BoardServer server;
};

// The real game at home on a fresh data folder, in English, its board at `baseAddress`.
class BoardHome {
public:
    // Settings, language and advertisements are set up before the Home scene loads, so the scene
    // starts with them in place. The saved name is written last, after two frames at home, by
    // which time the first start has made the player record.
    explicit BoardHome(const std::string& baseAddress, const std::string& savedName = "") {
        ServicesManager::ResetForTesting();
        PlayerDataHandler::ResetCachesForTesting();
        engine::SceneManager::Reset();
        // A fixed seed makes the random draws the same in each run.
        engine::Random::Seed(5);
        engine::Settings& settings = engine::Settings::Instance();
        settings.SetForTesting("LEADERBOARD_URL", baseAddress);
        settings.SetForTesting("LEADERBOARD_PRIVATE_CODE", kPrivate);
        settings.SetForTesting("LEADERBOARD_PUBLIC_CODE", kPublic);
        engine::Preferences::Instance().SetString(LocalizationManager::kSelectedLanguageKey, "en");
        // A fill rate of 0.0 means no advertisement is on offer during these tests.
        orvanta_test::StartedAds(h, orvanta_test::AdsOptions(0.0));
        RegisterGameScenes();
        engine::SceneManager::LoadScene("Home");
        h.Step(2);
        if (!savedName.empty()) {
            PlayerDataHandler::UpdateUserName(savedName);
        }
    }
    // The text input, scenes, settings and services are reached through statics and outlive this
    // object, so they are reset here for the next BoardHome, which may follow within the same
    // test. The harness, being a member, is destroyed after this body.
    ~BoardHome() {
        engine::TextInput::Reset();
        engine::SceneManager::Reset();
        engine::Settings::Instance().ResetForTesting();
        ServicesManager::ResetForTesting();
    }

    // The view belongs to the loaded Home scene, so ask for it only while a BoardHome is alive,
    // and take a new reference for each new one.
    static LeaderboardViewController& View() {
        return *ViewManager::Instance()->View<LeaderboardViewController>(
            ViewType::LEADERBOARD_VIEW);
    }
    // Reads the panel's own flag and not its parents', so a panel can count as shown inside a view
    // that is closed.
    static bool Shown(const engine::RectTransform* panel) { return panel->Object().ActiveSelf(); }
    void Tap(const engine::RectTransform& element) { h.Tap(element.ScreenRect().Center()); }
    // A RectTransform goes to the overload above. Another component is tapped at the centre of the
    // rect on its own object, which must have one.
    void Tap(const engine::Component& part) {
        Tap(*part.Object().GetComponent<engine::RectTransform>());
    }

    /// Into the view through the home screen's button.
    void OpenFromHome() {
        // The home screen's entrance has to end first, or the tap would aim at a button still on
        // its way to its place.
        h.StepSeconds(1.1);
        HomeViewController& home = *ViewManager::Instance()->HomeViewController();
        // A fatal assertion leaves only this helper; the calling test carries on after it.
        ASSERT_TRUE(home.leaderboardButtonTrans->Object().ActiveInHierarchy());
        Tap(*home.leaderboardButtonTrans);
        ASSERT_EQ(ViewManager::Instance()->ActiveViewType(), ViewType::LEADERBOARD_VIEW);
    }
    /// Types `name` into the real field, as a player does, and presses confirm.
    void TypeAndConfirm(const std::string& name) {
        LeaderboardViewController& view = View();
        // Emptied first, so that text left by an earlier attempt does not end up in front of the
        // new name.
        view.usernameInputField->SetText("");
        Tap(*view.usernameInputField);
        // The tap gives the field the focus, and the queued text reaches it in the next frame,
        // hence the step before the text is read back.
        engine::TextInput::QueueText(name);
        h.Step();
        // Compared before confirm is pressed, so a trailing space is still there; trimming comes
        // with the confirm.
        EXPECT_EQ(view.usernameInputField->GetText(), name);
        Tap(*view.setUsernamePanelTrans->Object()
                 .FindChild("ConfirmButton")
                 ->GetComponent<engine::RectTransform>());
    }
    /// Steps at 60 frames a real second until `done`; false after `seconds`.
    bool WaitFor(const std::function<bool()>& done, double seconds = 15.0) {
        // The board answers over a real socket in its own time, so frames are paced by the real
        // clock. The helper returns the number of frames stepped, or a negative number when the
        // time runs out.
        return StepInRealTimeUntil(h, done, seconds) >= 0;
    }
    // Counts rows by their state in the hierarchy, so rows kept for reuse and rows inside a closed
    // view add nothing.
    int ActiveRows() const {
        int active = 0;
        for (const LeaderboardItemController* row : View().ListLeaderboardItemController()) {
            active += row->Object().ActiveInHierarchy();
        }
        return active;
    }

    orvanta_test::Harness h;
};

TEST(LeaderboardViewTest, TheFormTakesALetterAndThenLettersDotsOrSpacesOnly) {
    // The accepted "A_b" and "Zo^`" pin a letter range running from 'A' to 'z' in ASCII, which
    // takes in the few signs between 'Z' and 'a'. '|' lies past 'z' and is refused; it is also
    // what parts name from score in a board's answer. The "ë" is two bytes outside ASCII in UTF-8.
    // A lone letter is too short, and a space or dot may end a name but not begin it.
    const std::pair<const char*, bool> cases[] = {
        {"Al", true},      {"Al Bo", true},   {"Al.", true},  {"Al ", true},
        {"A_b", true},     {"Zo^`", true},    {"A", false},   {"Al2", false},
        {"1Al", false},    {" Al", false},    {"", false},    {"Al|Bo", false},
        {"Al\tBo", false}, {"Al\nBo", false}, {"Zoë", false}, {".Al", false},
    };
    for (const auto& [name, valid] : cases) {
        EXPECT_EQ(LeaderboardViewController::IsValidUsernameForm(name), valid)
            << '"' << name << '"';
    }
}

TEST(LeaderboardViewTest, TheFormRefusesAWrongNameAndATakenOneAndSavesPostsAndRanksAFreeOne) {
    LocalBoard board;
    // Both scores are above the 1 that a fresh record will post, so the new name must come third.
    board.server.Add("Taken", 5);
    board.server.Add("Zed", 9);
    BoardHome home(board.server.BaseAddress());
    home.OpenFromHome();
    LeaderboardViewController& view = BoardHome::View();
    EXPECT_TRUE(BoardHome::Shown(view.setUsernamePanelTrans));
    EXPECT_FALSE(BoardHome::Shown(view.leaderboardPanelTrans));
    EXPECT_FALSE(BoardHome::Shown(view.servicesUnavailablePanelTrans));
    EXPECT_FALSE(view.usernameErrorText->Object().ActiveSelf());
    EXPECT_EQ(view.localUsernameText->GetText(), "");

    // Wrong form: told at once, nothing sent.
    home.TypeAndConfirm("Al2");
    EXPECT_TRUE(view.usernameErrorText->Object().ActiveSelf());
    EXPECT_EQ(view.usernameErrorText->GetText(), "Please Choose A Different Username !");

    // On the board already: told once the board has answered; the form stays.
    home.TypeAndConfirm("Taken");
    // The message from the wrong form is taken down at confirm. Without that, the wait below would
    // end at once on the old message instead of on the board's answer.
    EXPECT_FALSE(view.usernameErrorText->Object().ActiveSelf());
    ASSERT_TRUE(home.WaitFor([&] { return view.usernameErrorText->Object().ActiveSelf(); }));
    EXPECT_EQ(view.usernameErrorText->GetText(), "The Username Already Exists !");
    EXPECT_TRUE(BoardHome::Shown(view.setUsernamePanelTrans));
    EXPECT_EQ(PlayerDataHandler::GetUserName(), "");

    // Free, with a trailing space: trimmed, saved, posted with the saved level, listed.
    home.TypeAndConfirm("Al Bo ");
    ASSERT_TRUE(home.WaitFor([&] { return BoardHome::Shown(view.leaderboardPanelTrans); }));
    EXPECT_FALSE(BoardHome::Shown(view.setUsernamePanelTrans));
    EXPECT_EQ(view.usernameInputField->GetText(), "Al Bo");
    EXPECT_EQ(PlayerDataHandler::GetUserName(), "Al Bo");
    // A name just saved has no rank yet and reads "N/A."; on a later visit the same gap reads "#."
    // until the list has come in.
    EXPECT_EQ(view.localUsernameText->GetText(), "N/A. Al Bo");
    ASSERT_TRUE(home.WaitFor([&] { return view.ListFilled(); }));
    // The list is read once the post has ended, so the new name is on it.
    EXPECT_EQ(view.localUsernameText->GetText(), "#3. Al Bo");
    // Fatal, because the lines below index the third entry.
    ASSERT_EQ(board.server.Entries().size(), 3u);
    EXPECT_EQ(board.server.Entries()[2].name, "Al Bo");
    // The score posted is the saved level, 1 on a fresh record.
    EXPECT_EQ(board.server.Entries()[2].score, 1);

    // The next visit skips the form and ranks the name.
    home.Tap(*view.Object().FindChild("CloseButton")->GetComponent<engine::RectTransform>());
    EXPECT_EQ(ViewManager::Instance()->ActiveViewType(), ViewType::HOME_VIEW);
    EXPECT_FALSE(view.Object().ActiveSelf());
    home.OpenFromHome();
    EXPECT_FALSE(BoardHome::Shown(view.setUsernamePanelTrans));
    EXPECT_EQ(view.localUsernameText->GetText(), "#. Al Bo");
    ASSERT_TRUE(home.WaitFor([&] { return view.ListFilled(); }));
    EXPECT_EQ(view.localUsernameText->GetText(), "#3. Al Bo");
    EXPECT_EQ(view.LocalRank(), 3);
    EXPECT_EQ(view.ListedEntries(), 3);
}

// An answer with no entries must mean that the name is free, unlike the unreadable answer in a
// later test, which leaves the form open with the "already exists" message.
TEST(LeaderboardViewTest, OnANewEmptyBoardTheFirstNameIsFree) {
    LocalBoard board;
    BoardHome home(board.server.BaseAddress());
    home.OpenFromHome();
    LeaderboardViewController& view = BoardHome::View();
    home.TypeAndConfirm("Al");
    ASSERT_TRUE(home.WaitFor([&] { return BoardHome::Shown(view.leaderboardPanelTrans); }));
    EXPECT_EQ(PlayerDataHandler::GetUserName(), "Al");
    // The panel may be up before the post has reached the board, so the entry is waited for on its
    // own.
    ASSERT_TRUE(home.WaitFor([&] { return board.server.Entries().size() == 1; }));
}

TEST(LeaderboardViewTest, TwelveRowsComeInAtIntervalsWithTheTopFiveColouredAndAreReusedLater) {
    LocalBoard board;
    for (int i = 1; i <= 12; ++i) {
        // Names run from "Pa" with 12 points to "Pl" with 1; "Pg", the player's name, has 6 points
        // and so rank 7.
        board.server.Add(std::string("P") + char('a' + i - 1), 13 - i);  // Pa leads with 12
    }
    BoardHome home(board.server.BaseAddress(), "Pg");
    LeaderboardViewController& view = BoardHome::View();
    ViewManager::Instance()->OnShowView(ViewType::LEADERBOARD_VIEW);
    EXPECT_EQ(view.localUsernameText->GetText(), "#. Pg");
    // Stops on the very frame the first row appears, which is the zero point for the frame counts
    // in the loop below.
    ASSERT_TRUE(home.WaitFor([&] { return home.ActiveRows() == 1; }));
    EXPECT_TRUE(BoardHome::Shown(view.leaderboardPanelTrans));
    // One more row every 0.05 s, that is every third frame.
    for (int rows = 2; rows <= 12; ++rows) {
        home.h.Step(2);
        EXPECT_EQ(home.ActiveRows(), rows - 1);
        home.h.Step();
        EXPECT_EQ(home.ActiveRows(), rows);
        // The player's own rank is filled in when the player's own row comes in, the seventh here,
        // and not when the answer arrives.
        if (rows == 7) {
            EXPECT_EQ(view.localUsernameText->GetText(), "#7. Pg");
        } else if (rows < 7) {
            EXPECT_EQ(view.localUsernameText->GetText(), "#. Pg");
        }
    }
    // One more interval after the twelfth row, within which the filling must report its end.
    home.h.Step(3);
    ASSERT_TRUE(view.ListFilled());
    const std::vector<glm::vec4> top{{1.0f, 0.0f, 0.0f, 1.0f},
                                     {1.0f, 0.92156863f, 0.015686275f, 1.0f},
                                     {0.0f, 0.0f, 1.0f, 1.0f},
                                     {0.0f, 1.0f, 0.0f, 1.0f},
                                     {1.0f, 0.0f, 1.0f, 1.0f}};
    const auto& rows = view.ListLeaderboardItemController();
    ASSERT_EQ(rows.size(), 12u);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Ranks 1 to 5 take their colour from the table; from rank 6 on the text is white.
        const glm::vec4 want = i < top.size() ? top[i] : glm::vec4(1.0f);
        EXPECT_EQ(rows[i]->usernameText->color, want) << "rank " << i + 1;
        EXPECT_EQ(rows[i]->levelText->color, want) << "rank " << i + 1;
        EXPECT_EQ(rows[i]->usernameText->GetText(),
                  "#" + std::to_string(i + 1) + ". P" + char('a' + i));
        EXPECT_EQ(rows[i]->levelText->GetText(), "Level: " + std::to_string(12 - i));
    }

    // Ten entries the next time: the first ten rows are reused, the last two stay hidden.
    ServicesManager::Instance()->LeaderboardManager()->maxUserAmount = 10;
    ViewManager::Instance()->OnShowView(ViewType::HOME_VIEW);
    EXPECT_EQ(home.ActiveRows(), 0);
    ViewManager::Instance()->OnShowView(ViewType::LEADERBOARD_VIEW);
    ASSERT_TRUE(home.WaitFor([&] { return view.ListFilled(); }));
    // Still 12 and not 22: the second filling made no new rows.
    EXPECT_EQ(rows.size(), 12u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->Object().ActiveInHierarchy(), i < 10) << "row " << i + 1;
    }
    EXPECT_EQ(rows[0]->usernameText->GetText(), "#1. Pa");
}

TEST(LeaderboardViewTest, ALongBoardStaysInsideThePanelAndScrollsWithADrag) {
    LocalBoard board;
    for (int i = 1; i <= 20; ++i) {
        // Scores fall from 99 for "Pa" to 80 for "Pt", which puts the player last, at rank 20.
        board.server.Add(std::string("P") + char('a' + i - 1), 100 - i);
    }
    BoardHome home(board.server.BaseAddress(), "Pt");
    LeaderboardViewController& view = BoardHome::View();
    ViewManager::Instance()->OnShowView(ViewType::LEADERBOARD_VIEW);
    ASSERT_TRUE(home.WaitFor([&] { return view.ListFilled(); }));
    EXPECT_EQ(view.localUsernameText->GetText(), "#20. Pt");
    const auto& rows = view.ListLeaderboardItemController();
    ASSERT_EQ(rows.size(), 20u);
    // A row counts as seen only when it is fully opaque and also takes the pointer, so a row that
    // is invisible but can still be tapped fails the check on one side or the other.
    const auto seen = [&rows](size_t i) {
        const auto* group = rows[i]->Object().GetComponent<engine::CanvasGroup>();
        return group->Alpha() == 1.0f && group->blocksRaycasts;
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        // Twelve rows fit in the panel, indices 0 to 11.
        EXPECT_EQ(seen(i), i < 12) << "row " << i + 1 << " before the drag";
    }

    // A long drag upwards brings the last rows in, and stops at the last one.
    const glm::vec2 start = view.leaderboardPanelTrans->ScreenRect().Center();
    home.h.PointerDown(start);
    home.h.Step();
    // Ten moves of 100 with a frame after each, so the list follows a drag of 1000 in all, more
    // than it can scroll.
    for (int step = 1; step <= 10; ++step) {
        home.h.PointerMove(start + glm::vec2(0.0f, 100.0f * static_cast<float>(step)));
        home.h.Step();
    }
    home.h.PointerUp(start + glm::vec2(0.0f, 1000.0f));
    home.h.Step();
    for (size_t i = 0; i < rows.size(); ++i) {
        // With 20 rows and 12 in sight, the end of the list shows indices 8 to 19; scrolling past
        // the end would hide some of these.
        EXPECT_EQ(seen(i), i >= 8) << "row " << i + 1 << " after the drag";
    }
    // Shown again, the list starts from its top.
    ViewManager::Instance()->OnShowView(ViewType::LEADERBOARD_VIEW);
    ASSERT_TRUE(home.WaitFor([&] { return view.ListFilled(); }));
    EXPECT_TRUE(seen(0));
    EXPECT_FALSE(seen(19));
}

TEST(LeaderboardViewTest, ABoardThatCannotBeReadShowsTheUnavailablePanelOrNoRowsAndSavesNothing) {
    struct Case {
        const char* what;
        std::optional<ScriptedServer::Reply> reply;  // none: nothing listens
        bool listPanel;        // connected: the list panel, empty; else the unavailable panel
        bool noBoard = false;  // no board set at all: nothing is sent anywhere
    };
    // The server error carries a well-formed entry, so the status alone must decide. Garbage with
    // status 200 still counts as connected and gives an empty list.
    const Case cases[] = {
        {"no board set", std::nullopt, false, true},
        {"unreachable", std::nullopt, false},
        {"a server error", ScriptedServer::Reply{500, "Al|3\n"}, false},
        {"garbage", ScriptedServer::Reply{200, "\x01\x02garbage\n<html>\n"}, true},
        {"an answer after 30 s", ScriptedServer::Reply{200, "Al|3\n", 30.0}, false},
    };
    for (const Case& c : cases) {
        // Declared outside both blocks so that it outlives each BoardHome that talks to it; it
        // stays empty when nothing is to listen.
        std::optional<ScriptedServer> server;
        if (c.reply) {
            server.emplace(*c.reply);
        }
        const std::string address = c.noBoard ? std::string()
                                    : server  ? server->BaseAddress()
                                              : orvanta_test::UnreachableBaseAddress();
        {
            // With a saved name, at show.
            BoardHome home(address, "Al");
            LeaderboardViewController& view = BoardHome::View();
            ViewManager::Instance()->OnShowView(ViewType::LEADERBOARD_VIEW);
            // The 20 s limit lies between the 10 s given to the request and the 30 s delay of the
            // slow answer, so only the request's own time limit can end that case.
            const int frames = StepInRealTimeUntil(
                home.h,
                [&] {
                    return BoardHome::Shown(view.leaderboardPanelTrans) ||
                           BoardHome::Shown(view.servicesUnavailablePanelTrans);
                },
                20.0);
            // A negative count means that no panel came up in time, and 0 that one was up before
            // the first frame.
            ASSERT_GE(frames, 1) << c.what;
            EXPECT_EQ(BoardHome::Shown(view.leaderboardPanelTrans), c.listPanel) << c.what;
            EXPECT_EQ(BoardHome::Shown(view.servicesUnavailablePanelTrans), !c.listPanel) << c.what;
            if (c.reply && c.reply->delaySeconds > 0.0) {
                // The loop ran on through the 10 s the request was given.
                EXPECT_GT(frames, 300) << c.what;
            }
            // A second is twenty row intervals, time enough for a wrongly listed row to show.
            home.h.StepSeconds(1.0);
            EXPECT_EQ(home.ActiveRows(), 0) << c.what;
            EXPECT_EQ(view.localUsernameText->GetText(), "#. Al") << c.what;
        }
        if (c.reply && c.reply->delaySeconds > 0.0) {
            continue;  // the confirm path waits the same way
        }
        {
            // Without one, at confirm: the name is not saved.
            BoardHome home(address);
            home.OpenFromHome();
            LeaderboardViewController& view = BoardHome::View();
            home.TypeAndConfirm("Al");
            ASSERT_TRUE(home.WaitFor([&] {
                return view.usernameErrorText->Object().ActiveSelf() ||
                       BoardHome::Shown(view.servicesUnavailablePanelTrans);
            })) << c.what;
            // An answer without a readable entry cannot show that the name is free, so the name is
            // refused as if taken and the form stays open.
            if (c.listPanel) {
                EXPECT_EQ(view.usernameErrorText->GetText(), "The Username Already Exists !");
                EXPECT_TRUE(BoardHome::Shown(view.setUsernamePanelTrans)) << c.what;
            } else {
                EXPECT_FALSE(BoardHome::Shown(view.setUsernamePanelTrans)) << c.what;
                EXPECT_FALSE(BoardHome::Shown(view.leaderboardPanelTrans)) << c.what;
            }
            EXPECT_EQ(PlayerDataHandler::GetUserName(), "") << c.what;
        }
    }
}

TEST(LeaderboardViewTest, AnAnswerForAViewClosedInTheMeantimeChangesNothing) {
    LocalBoard board;
    board.server.Add("Al", 3);
    BoardHome home(board.server.BaseAddress(), "Al");
    LeaderboardViewController& view = BoardHome::View();
    ViewManager::Instance()->OnShowView(ViewType::LEADERBOARD_VIEW);
    // Closed with no frame in between, so the view is already hidden when the answer can be
    // handled.
    ViewManager::Instance()->OnShowView(ViewType::HOME_VIEW);
    // Counts log lines of every kind; the loop at the end then looks only at those added after the
    // view was closed.
    const int errorsBefore = static_cast<int>(home.h.LogLines().size());
    // The condition is never met, so this runs the full half second of real time and gives the
    // local board time to answer.
    StepInRealTimeUntil(
        home.h, [] { return false; }, 0.5);
    EXPECT_FALSE(view.Object().ActiveSelf());
    EXPECT_FALSE(BoardHome::Shown(view.leaderboardPanelTrans));
    EXPECT_TRUE(view.ListLeaderboardItemController().empty());
    for (size_t i = static_cast<size_t>(errorsBefore); i < home.h.LogLines().size(); ++i) {
        // rfind from position 0 gives 0 only when the line begins with "error:", so the word
        // further along in a line does not fail the test.
        EXPECT_NE(home.h.LogLines()[i].rfind("error:", 0), 0u) << home.h.LogLines()[i];
    }
}

}  // namespace
}  // namespace Orvanta
