// The view manager and the screens' base routines, through the headless loop: views made once
// and shown one at a time, the persistent manager across scene loads, and the move, scale,
// fade and scene-change routines with their edge cases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EasyType.h"
#include "game/screens/BaseViewController.h"
#include "game/screens/LoadingManager.h"
#include "game/screens/ViewManager.h"
#include "tests/support/Harness.h"

using namespace Orvanta;
using engine::SceneObject;
using orvanta_test::Harness;

namespace {

// The views are made by the manager from templates, so a test cannot hand them a log of its own;
// they write their calls here instead. The fixture empties it before each test.
std::vector<std::string> gCalls;

// A screen with one sliding panel: hidden at y = 200, shown by moving it to y = 0.
class TestView : public BaseViewController {
public:
    engine::RectTransform* panel = nullptr;
    // The panel is the view's own transform. It has to be set before the first close, because the
    // manager closes a view as soon as it is made and OnClose uses the pointer.
    void Awake() override { panel = &engine::RectTransform::Of(Object()); }
    // The move starts from where the panel stands, which is y = 200 after a close.
    void OnShow() override {
        gCalls.push_back("show " + Object().Name());
        MoveRectTransform(panel, panel->AnchoredPosition(), {0, 0}, 1.0f);
    }
    // Moving the panel back to y = 200 lets the next OnShow slide the whole way. The manager can
    // call this on a view that is already closed, so a repeated call must do no harm beyond a
    // second log entry.
    void OnClose() override {
        gCalls.push_back("close " + Object().Name());
        panel->SetAnchoredPosition({0, 200});
        Object().SetActive(false);
    }
};

// The type is captured by value because the template runs its function later, when this call and
// its parameters are gone.
engine::TemplateRef ViewTemplate(const std::string& name, ViewType type) {
    return engine::MakeTemplate(
        name, [type](SceneObject& root) { root.AddComponent<TestView>().viewType = type; });
}

// Builds a manager object the way a scene builder does: one designer child, then the manager.
ViewManager& BuildManager(engine::Scene& scene, const std::string& name, int designChildren = 1,
                          bool withLeaderboard = false) {
    // The scope has to cover the assignments below. The templates are set after AddComponent, yet
    // the views already exist when this function returns, so the manager's start-up must wait
    // until the scope closes.
    engine::Scene::BuildScope scope(scene);
    SceneObject& o = scene.CreateObject(name);
    for (int i = 0; i < designChildren; ++i) {
        o.CreateChild("Ui");
    }
    ViewManager& m = o.AddComponent<ViewManager>();
    m.homeViewControllerTemplate = ViewTemplate("Home", ViewType::HOME_VIEW);
    m.dailyRewardViewControllerTemplate = ViewTemplate("DailyReward", ViewType::DAILY_REWARD_VIEW);
    m.loadingViewControllerTemplate = ViewTemplate("Loading", ViewType::LOADING_VIEW);
    m.ingameViewControllerTemplate = ViewTemplate("Ingame", ViewType::INGAME_VIEW);
    m.reviveViewControllerTemplate = ViewTemplate("Revive", ViewType::REVIVE_VIEW);
    m.endGameViewControllerTemplate = ViewTemplate("EndGame", ViewType::ENDGAME_VIEW);
    m.characterViewControllerTemplate = ViewTemplate("Character", ViewType::CHARACTER_VIEW);
    // Without the flag the leaderboard template stays unset, and the manager then has no view for
    // that type.
    if (withLeaderboard) {
        m.leaderboardViewControllerTemplate =
            ViewTemplate("Leaderboard", ViewType::LEADERBOARD_VIEW);
    }
    return m;
}

class ViewManagerTest : public ::testing::Test {
protected:
    // The log is global and outlives a test, unlike the harness, which is new with each fixture
    // object.
    void SetUp() override { gCalls.clear(); }
    Harness h;
};

TEST_F(ViewManagerTest, MakesTheViewsClosedAndShowsOneAtATime) {
    ViewManager& m = BuildManager(h.Scene(), "Views");
    EXPECT_EQ(ViewManager::Instance(), &m);
    EXPECT_TRUE(m.Object().IsPersistent());
    // Made in order, each under the manager with its template's name, and closed at once.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"close Home", "close DailyReward", "close Loading",
                                                "close Ingame", "close Revive", "close EndGame",
                                                "close Character"}));
    // One designer child and seven views make 8.
    EXPECT_EQ(m.GetTransform().ChildCount(), 8);
    const ViewType types[] = {ViewType::HOME_VIEW,     ViewType::DAILY_REWARD_VIEW,
                              ViewType::LOADING_VIEW,  ViewType::INGAME_VIEW,
                              ViewType::REVIVE_VIEW,   ViewType::ENDGAME_VIEW,
                              ViewType::CHARACTER_VIEW};
    for (ViewType t : types) {
        BaseViewController* v = m.View(t);
        ASSERT_NE(v, nullptr) << EnumName(t);
        EXPECT_EQ(v->ViewType(), t);
        EXPECT_FALSE(v->Object().ActiveSelf());
        EXPECT_EQ(v->GetTransform().Parent(), &m.GetTransform());
    }
    EXPECT_EQ(m.View(ViewType::LEADERBOARD_VIEW), nullptr);
    // Home is reported as active before anything has been shown, even though its view is closed.
    EXPECT_EQ(m.ActiveViewType(), ViewType::HOME_VIEW);

    gCalls.clear();
    // The first request closes nothing, although the active type says Home. From the second on,
    // the old view is closed before the new one is shown.
    m.OnShowView(ViewType::INGAME_VIEW);
    m.OnShowView(ViewType::REVIVE_VIEW);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"show Ingame", "close Ingame", "show Revive"}));
    EXPECT_FALSE(m.View(ViewType::INGAME_VIEW)->Object().ActiveSelf());
    EXPECT_TRUE(m.View(ViewType::REVIVE_VIEW)->Object().ActiveSelf());
    EXPECT_EQ(m.ActiveViewType(), ViewType::REVIVE_VIEW);

    // No leaderboard view (and no view for an unknown value): the current one closes, nothing
    // shows, and the closed view stays current, so the next request closes it again.
    for (ViewType none : {ViewType::LEADERBOARD_VIEW, static_cast<ViewType>(42)}) {
        gCalls.clear();
        m.OnShowView(none);
        EXPECT_EQ(gCalls, std::vector<std::string>{"close Revive"});
        EXPECT_EQ(m.ActiveViewType(), ViewType::REVIVE_VIEW);
    }
    gCalls.clear();
    m.OnShowView(ViewType::HOME_VIEW);
    // Revive has been inactive since the first of the failed requests, but as the current view it
    // is closed once more before Home appears.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"close Revive", "show Home"}));
}

TEST_F(ViewManagerTest, AskingForTheShownViewAgainRestartsItsEntrance) {
    ViewManager& m = BuildManager(h.Scene(), "Views");
    h.Step();
    auto* home = m.View<TestView>(ViewType::HOME_VIEW);
    m.OnShowView(ViewType::HOME_VIEW);
    h.StepSeconds(0.5);
    // The entrance lasts one second and eases out with the fourth power: at half time 1 - 0.5^4 =
    // 0.9375 of the way is done, which leaves y at about 12.5.
    const float halfway = home->panel->AnchoredPosition().y;
    EXPECT_LT(halfway, 50.0f);
    m.OnShowView(ViewType::HOME_VIEW);
    // The second request closes the view first, which puts the panel back to y = 200, and the new
    // move applies its first step at once. One step of 1/60 s brings y to about 187, hence a limit
    // of 150 and not 200.
    EXPECT_GT(home->panel->AnchoredPosition().y, 150.0f);  // back near the hidden start
    h.StepSeconds(1.1);
    EXPECT_NEAR(home->panel->AnchoredPosition().y, 0.0f, 0.01f);
}

TEST_F(ViewManagerTest, TheFirstManagerStaysAcrossSceneLoads) {
    ViewManager& first = BuildManager(h.Scene(), "Views");
    engine::SceneManager::Register("Next", [](engine::Scene& scene) {
        BuildManager(scene, "Views again");
        scene.CreateObject("Next marker");
    });
    // The load is only requested here and is applied in the frame that follows.
    engine::SceneManager::LoadScene("Next");
    h.Step();
    // The marker proves that the new scene was really built. Without it, the missing second
    // manager below could just mean that the load never happened.
    ASSERT_NE(h.Scene().Find("Next marker"), nullptr);
    EXPECT_EQ(ViewManager::Instance(), &first);
    EXPECT_EQ(h.Scene().Find("Views again"), nullptr);
    // Still 8 children: the surviving manager has neither lost its views nor made a second set.
    EXPECT_EQ(first.GetTransform().ChildCount(), 8);
    EXPECT_NE(first.View(ViewType::HOME_VIEW), nullptr);
}

TEST_F(ViewManagerTest, ViewsAreMadeOnlyBesideExactlyOneChildAndALeaderboardIsOptional) {
    ViewManager& bare = BuildManager(h.Scene(), "Views", 0);
    EXPECT_EQ(bare.View(ViewType::HOME_VIEW), nullptr);
    EXPECT_EQ(bare.GetTransform().ChildCount(), 0);
    // A living first manager would win over the next one, as across scene loads, so it has to be
    // gone before the second half can build its own.
    h.Scene().DestroyImmediate(bare.Object());
    ASSERT_EQ(ViewManager::Instance(), nullptr);

    ViewManager& m = BuildManager(h.Scene(), "Views with board", 1, true);
    ASSERT_NE(m.View(ViewType::LEADERBOARD_VIEW), nullptr);
    EXPECT_EQ(gCalls.back(), "close Leaderboard");  // made after the seven
    m.OnShowView(ViewType::LEADERBOARD_VIEW);
    EXPECT_TRUE(m.View(ViewType::LEADERBOARD_VIEW)->Object().ActiveSelf());
    EXPECT_EQ(m.ActiveViewType(), ViewType::LEADERBOARD_VIEW);
}

// ---------------------------------------------------------------- the base routines

class RoutineTest : public ViewManagerTest {
protected:
    // The base SetUp clears the log and has to be called explicitly, since this override replaces
    // it. No manager is built here: the routines are called directly on a lone view, with a child
    // element as the thing to move and scale.
    void SetUp() override {
        ViewManagerTest::SetUp();
        SceneObject& o = h.Scene().CreateObject("View");
        view = &o.AddComponent<TestView>();
        element = &engine::RectTransform::Of(o.CreateChild("Element"));
        group = &o.AddComponent<engine::CanvasGroup>();
        h.Step();  // so the frame time is 1/60 s from here on
    }
    TestView* view = nullptr;
    engine::RectTransform* element = nullptr;
    engine::CanvasGroup* group = nullptr;
};

TEST_F(RoutineTest, MoveRunsFromStartUnlessAlreadyAtTheEnd) {
    // `afterCall` is checked before any frame has run and `atEnd` five frames later, which
    // separates what the call itself does from what the routine does afterwards.
    struct Case {
        const char* what;
        glm::vec2 current, start, end;
        float time;
        glm::vec2 afterCall, atEnd;
    };
    // The current position is rounded to whole numbers, with halves going to the even one, and
    // compared with the unrounded end. So (0.3, -0.4) counts as being at (0, 0), while 0.5 rounds
    // to 0 and does not match an end of 0.5.
    const Case cases[] = {
        {"nearest integers equal the end: nothing moves",
         {0.3f, -0.4f},
         {500, 500},
         {0, 0},
         1,
         {0.3f, -0.4f},
         {0.3f, -0.4f}},
        {"a half rounds to even: 2.5 is at 2",
         {2.5f, 0},
         {500, 500},
         {2, 0},
         1,
         {2.5f, 0},
         {2.5f, 0}},
        {"3.5 rounds to 4, not 3: the move runs", {3.5f, 0}, {10, 0}, {3, 0}, 0, {10, 0}, {10, 0}},
        {"a fractional end never matches", {0.5f, 0}, {10, 0}, {0.5f, 0}, 0, {10, 0}, {10, 0}},
        {"duration 0 leaves the start applied",
         {50, 50},
         {-100, 20},
         {0, 0},
         0,
         {-100, 20},
         {-100, 20}},
    };
    for (const Case& c : cases) {
        element->SetAnchoredPosition(c.current);
        view->MoveRectTransform(element, c.start, c.end, c.time);
        EXPECT_EQ(element->AnchoredPosition(), c.afterCall) << c.what;
        h.Step(5);
        EXPECT_EQ(element->AnchoredPosition(), c.atEnd) << c.what;
    }

    // The first step is applied inside the call, and the last one is not snapped to the end:
    // a duration of 1/72 s is passed by the first 1/60 s step at t/d = 1.2.
    element->SetAnchoredPosition({7, 7});
    view->MoveRectTransform(element, {0, 0}, {1000, 0}, (1.0f / 60.0f) / 1.2f);
    // The easing is not clamped: past the end, at 1.2, it gives 1 - (-0.2)^4 = 0.9984, so the
    // element stops at 998.4 instead of 1000.
    const float expected = 1000.0f * EasyType::EaseOutQuart(1.2f);
    EXPECT_NEAR(element->AnchoredPosition().x, expected, 0.01f);
    EXPECT_NEAR(expected, 998.4f, 0.01f);
    // More frames change nothing, because the routine has ended and no later step corrects the
    // position.
    h.Step(3);
    EXPECT_NEAR(element->AnchoredPosition().x, expected, 0.01f);
}

TEST_F(RoutineTest, ScaleAlwaysLeavesZScaleAtZero) {
    // The z scale starts at 5 so that the 0 checked below has to come from the routine.
    element->SetScale({3, 3, 5});
    view->ScaleRectTransform(element, {0, 0}, {1, 1}, 0.5f);
    EXPECT_EQ(element->Scale().z, 0.0f);
    h.StepSeconds(0.25);
    const glm::vec3 mid = element->Scale();
    // Half of the time has passed, but the easing is fast at first, so more than half of the
    // growth is done.
    EXPECT_GT(mid.x, 0.5f);
    EXPECT_LT(mid.x, 1.0f);
    EXPECT_EQ(mid.z, 0.0f);
    h.StepSeconds(0.5);
    EXPECT_NEAR(element->Scale().x, 1.0f, 1e-3f);

    // A duration of 0 leaves the start scale applied and never moves on to the end, as with the
    // move routine.
    view->ScaleRectTransform(element, {0.2f, 0.4f}, {1, 1}, 0.0f);
    h.Step(2);
    EXPECT_EQ(element->Scale(), glm::vec3(0.2f, 0.4f, 0.0f));
}

TEST_F(RoutineTest, FadesKeepOpacityThroughTheDelayAndHonourZeroDurations) {
    group->SetAlpha(0.7f);
    view->FadeInCanvasGroup(group, 0.5f, 0.5f);
    // The delay and the fade are half a second each. At 0.45 s the wait is still on, at 0.55 s the
    // fade has run for a tenth of its time, and at 1.15 s it is over.
    h.StepSeconds(0.45);
    EXPECT_EQ(group->Alpha(), 0.7f);  // untouched while waiting
    h.StepSeconds(0.1);
    EXPECT_GT(group->Alpha(), 0.0f);
    EXPECT_LT(group->Alpha(), 0.7f);  // dropped to 0 and rising again
    h.StepSeconds(0.6);
    EXPECT_NEAR(group->Alpha(), 1.0f, 1e-3f);

    view->FadeInCanvasGroup(group, 0.0f, 0.0f);
    EXPECT_EQ(group->Alpha(), 1.0f);  // even a zero delay waits for the next frame
    h.Step(3);
    // With no duration the fade sets its start value of 0 and takes no step towards 1, so the
    // group ends up invisible.
    EXPECT_EQ(group->Alpha(), 0.0f);

    view->FadeOutCanvasGroup(group, 0.0f);
    // The group was at 0 just before, so this 1 shows that a fade-out sets its start inside the
    // call and, with no duration, stays there.
    EXPECT_EQ(group->Alpha(), 1.0f);
    view->FadeOutCanvasGroup(group, 0.5f);
    h.StepSeconds(0.6);
    EXPECT_NEAR(group->Alpha(), 0.0f, 1e-3f);
}

TEST_F(RoutineTest, LoadSceneWaitsGoesThroughLoadingAndDiesWithItsView) {
    engine::SceneManager::Register("Ingame", [](engine::Scene& s) { s.CreateObject("ingame"); });
    view->LoadScene("Ingame", 0.25f);
    h.StepSeconds(0.2);
    // The harness's first scene has no name, so an empty string means that nothing has been loaded
    // yet.
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "");
    h.StepSeconds(0.1);
    h.Step();  // the load applies at the start of the next frame
    // No loading scene yet: straight to the target.
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Ingame");
    EXPECT_EQ(LoadingManager::TargetScene(), "Ingame");

    // The load replaced the scene that held `view`, so the fixture's pointers must not be used
    // from here on, and a new view is made in the new scene.
    SceneObject& o = h.Scene().CreateObject("View2");
    o.AddComponent<engine::CanvasGroup>();
    auto& second = o.AddComponent<TestView>();
    engine::SceneManager::Register("Loading", [](engine::Scene& s) { s.CreateObject("loading"); });
    engine::SceneManager::Register("Home", [](engine::Scene& s) { s.CreateObject("home"); });
    second.LoadScene("Home", 0.0f);
    h.Step(2);
    // The loading scene of this test is a bare object with nothing that continues to the target,
    // so it stays active while Home is only recorded.
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Loading");
    EXPECT_EQ(LoadingManager::TargetScene(), "Home");

    // A view closed before its delay has run out loads nothing.
    SceneObject& p = h.Scene().CreateObject("View3");
    auto& third = p.AddComponent<TestView>();
    third.LoadScene("Ingame", 0.25f);
    // Deactivating the object ends the waiting routine. The target is still Home afterwards, so it
    // is recorded only once the delay is over and not at the call.
    p.SetActive(false);
    h.StepSeconds(0.5);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Loading");
    EXPECT_EQ(LoadingManager::TargetScene(), "Home");
}

}  // namespace
