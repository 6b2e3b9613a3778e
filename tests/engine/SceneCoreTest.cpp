// Scene objects, the component lifecycle, the frame order, timed routines and scene loads,
// exercised through the headless loop the way game code meets them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/scene/Event.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SmoothDamp.h"
#include "engine/scene/Time.h"
#include "tests/support/Harness.h"

using namespace engine;
using orvanta_test::Harness;

namespace {

// Each test steps a headless engine through Harness and compares what happened with an exact
// expected record. Lifecycle tests read that record from this vector, to which Recorder components
// append "tag.Hook" strings in call order; the routine tests write frame numbers or counters into
// locals passed by reference. The vector and Persistent::instance are globals that outlive a
// test's own Harness, so the fixture clears the first and the scene-load test resets the second.
// Frame counts in the expectations assume 1/60 s frames and 0.02 s physics steps.
std::vector<std::string> gCalls;

// The tag tells several recorders apart in the one log, so a single vector comparison checks both
// which hooks ran and how the objects' calls interleave.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    void Awake() override { gCalls.push_back(tag_ + ".Awake"); }
    void OnEnable() override { gCalls.push_back(tag_ + ".OnEnable"); }
    void Start() override { gCalls.push_back(tag_ + ".Start"); }
    void Update() override { gCalls.push_back(tag_ + ".Update"); }
    void FixedUpdate() override { gCalls.push_back(tag_ + ".FixedUpdate"); }
    void LateUpdate() override { gCalls.push_back(tag_ + ".LateUpdate"); }
    void OnDisable() override { gCalls.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(tag_ + ".OnDestroy"); }

private:
    std::string tag_;
};

// Gives the routine and delayed-call tests a component to start them on, without adding lifecycle
// entries to gCalls.
class Owner : public Component {};

// Overrides nothing itself: its hooks come from Recorder.
class Heir : public Recorder {
public:
    Heir() : Recorder("H") {}
};

class SceneCoreTest : public ::testing::Test {
protected:
    // Entries left by an earlier test in the same process would break the exact comparisons.
    void SetUp() override { gCalls.clear(); }
    Harness h;
};

TEST_F(SceneCoreTest, LifecycleAndFrameOrder) {
    SceneObject& a = h.Scene().CreateObject("a");
    a.AddComponent<Recorder>("A");
    SceneObject& b = h.Scene().CreateObject("b");
    b.AddComponent<Recorder>("B");
    // Awake and OnEnable run inside AddComponent, before any frame: A's pair is complete before
    // B's begins.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));

    // First frame at 1/60 s: no fixed step yet (0.0167 < 0.02). Starts come before Updates.
    gCalls.clear();
    h.Step();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update",
                                                "A.LateUpdate", "B.LateUpdate"}));
    // Second frame crosses 0.02 s: FixedUpdate runs first, in creation order.
    gCalls.clear();
    h.Step();
    // Two frames make 0.0333 s, enough for one step of 0.02 s, with 0.0133 s carried over. Start
    // is absent because both components had theirs in the first frame.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A.FixedUpdate", "B.FixedUpdate", "A.Update",
                                                "B.Update", "A.LateUpdate", "B.LateUpdate"}));

    gCalls.clear();
    // Both hooks run inside the SetActive calls, and switching back on repeats neither Awake nor
    // Start.
    a.SetActive(false);
    a.SetActive(true);
    // Destruction is deferred: the log holds nothing from B right after this call, and OnDestroy
    // arrives during the next step, after that frame's other hooks.
    h.Scene().Destroy(b);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A.OnDisable", "A.OnEnable"}));
    h.Step();
    EXPECT_EQ(gCalls.back(), "B.OnDestroy");
    EXPECT_EQ(h.Scene().Find("b"), nullptr);

    // Hooks a class inherits are called like its own; a component switched off and on again
    // before its first frame still gets its Start once.
    gCalls.clear();
    SceneObject& c = h.Scene().CreateObject("c");
    Heir& heir = c.AddComponent<Heir>();
    heir.SetEnabled(false);
    heir.SetEnabled(true);
    gCalls.clear();
    h.Step(2);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "H.Start"), 1);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "H.Update"), 2);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "H.LateUpdate"), 2);
    // How many physics steps fall in these two frames depends on the time carried over from the
    // three frames before, so the check is a minimum, unlike the exact per-frame counts above.
    EXPECT_GE(std::count(gCalls.begin(), gCalls.end(), "H.FixedUpdate"), 1);
}

// A component that, in its Update, switches others on or off, or destroys one, as game code
// does with pooled pieces in the middle of a frame.
class Switcher : public Recorder {
public:
    explicit Switcher(std::string tag) : Recorder(std::move(tag)) {}
    void Update() override {
        Recorder::Update();
        if (action) {
            action();
            action = nullptr;
        }
    }
    std::function<void()> action;
};

TEST_F(SceneCoreTest, AFrameLoopCallsWhatIsOnWhenItsTurnComesInCreationOrder) {
    std::vector<SceneObject*> o;
    std::vector<Switcher*> c;
    for (const char* tag : {"A", "B", "C", "D", "E"}) {
        o.push_back(&h.Scene().CreateObject(tag));
        c.push_back(&o.back()->AddComponent<Switcher>(tag));
    }
    h.Step();
    const auto updates = [] {
        std::vector<std::string> u;
        for (const std::string& call : gCalls) {
            if (call.ends_with(".Update")) {
                u.push_back(call.substr(0, call.find('.')));
            }
        }
        return u;
    };

    // Switched off and on again, A keeps its place before B; B switches off D, which is not
    // called, and E switches on C, which comes before it and so waits for the next frame.
    o[0]->SetActive(false);
    o[0]->SetActive(true);
    o[2]->SetActive(false);
    c[1]->action = [&] { o[3]->SetActive(false); };
    c[4]->action = [&] { o[2]->SetActive(true); };
    gCalls.clear();
    h.Step();
    EXPECT_EQ(updates(), (std::vector<std::string>{"A", "B", "E"}));
    gCalls.clear();
    h.Step();
    EXPECT_EQ(updates(), (std::vector<std::string>{"A", "B", "C", "E"}));

    // C switches D on (called this frame, after C), destroys E at once (not called) and makes a
    // new component, which starts on the next frame and then runs last.
    c[2]->action = [&] {
        o[3]->SetActive(true);
        h.Scene().DestroyImmediate(*o[4]);
        h.Scene().CreateObject("F").AddComponent<Switcher>("F");
    };
    gCalls.clear();
    h.Step();
    EXPECT_EQ(updates(), (std::vector<std::string>{"A", "B", "C", "D"}));
    gCalls.clear();
    h.Step();
    EXPECT_EQ(updates(), (std::vector<std::string>{"A", "B", "C", "D", "F"}));
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "D.Start"), 0) << "started once, before";
}

TEST_F(SceneCoreTest, HierarchyActivityAndBuildScope) {
    SceneObject& parent = h.Scene().CreateObject("parent");
    SceneObject& child = parent.CreateChild("child");
    child.AddComponent<Recorder>("C");
    // Switching the parent off leaves the child's own flag set but makes it inactive in the
    // hierarchy, and its components get OnDisable as if it had been switched off itself.
    parent.SetActive(false);
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(gCalls.back(), "C.OnDisable");
    parent.SetActive(true);
    EXPECT_EQ(gCalls.back(), "C.OnEnable");

    // Inside a template the builder's values are in place before Awake.
    gCalls.clear();
    auto tpl = MakeTemplate("thing", [](SceneObject& root) {
        root.AddComponent<Recorder>("T");
        // This marker is pushed after AddComponent, so finding it first in the log shows that
        // Awake waits until the builder has returned. On an object outside a template,
        // AddComponent calls Awake at once.
        gCalls.push_back("built");
        root.CreateChild("inner").SetActive(false);
    });
    SceneObject& copy = h.Scene().Instantiate(tpl, {1, 2, 3});
    EXPECT_EQ(gCalls, (std::vector<std::string>{"built", "T.Awake", "T.OnEnable"}));
    EXPECT_EQ(copy.SourceTemplate(), tpl);
    EXPECT_EQ(copy.GetTransform().Position(), glm::vec3(1, 2, 3));
    // Instantiating from a live object instead of a template must keep the name and the inactive
    // state of its child. The quaternion takes w first, so this is the identity rotation.
    SceneObject& again = h.Scene().Instantiate(copy, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(again.Name(), "thing");
    // ASSERT stops the test here, because the next line dereferences the result.
    ASSERT_NE(again.FindChild("inner"), nullptr);
    EXPECT_FALSE(again.FindChild("inner")->ActiveInHierarchy());

    // A piece built ahead and woken has its Awake (children too) but no OnEnable until it is
    // switched on, and never a second Awake.
    gCalls.clear();
    SceneObject& pooled = h.Scene().CreateObject("pooled");
    // Switched off before the components are added, so AddComponent logs nothing and the Awakes
    // seen below come from Wake.
    pooled.SetActive(false);
    pooled.AddComponent<Recorder>("P");
    pooled.CreateChild("part").AddComponent<Recorder>("Q");
    h.Scene().Wake(pooled);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"P.Awake", "Q.Awake"}));
    // The second Wake adds nothing to the log, and SetActive then adds just the two OnEnables,
    // parent before child.
    h.Scene().Wake(pooled);
    pooled.SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"P.Awake", "Q.Awake", "P.OnEnable", "Q.OnEnable"}));
}

TEST_F(SceneCoreTest, TransformWorldLocalAndEuler) {
    SceneObject& p = h.Scene().CreateObject("p");
    SceneObject& c = p.CreateChild("c");
    p.GetTransform().SetPosition({10, 0, 0});
    p.GetTransform().SetEulerAngles({0, 90, 0});
    c.GetTransform().SetLocalPosition({0, 0, 1});
    // Turning 90 degrees about +y takes forward (+z) to right (+x) in a left-handed world.
    glm::vec3 world = c.GetTransform().Position();
    EXPECT_NEAR(world.x, 11, 1e-5);
    EXPECT_NEAR(world.z, 0, 1e-5);
    glm::vec3 fwd = p.GetTransform().Forward();
    EXPECT_NEAR(fwd.x, 1, 1e-5);

    const glm::vec3 cases[] = {{10, 20, 30}, {80, 0, 0}, {0, 270, 45}, {350, 10, 200}};
    for (const glm::vec3& e : cases) {
        glm::vec3 back = Transform::ToEuler(Transform::FromEuler(e));
        glm::quat q1 = Transform::FromEuler(e), q2 = Transform::FromEuler(back);
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
    }

    c.GetTransform().SetParent(nullptr, true);
    EXPECT_NEAR(c.GetTransform().Position().x, 11, 1e-5);
    c.GetTransform().SetParent(&p.GetTransform(), false);
    EXPECT_NEAR(c.GetTransform().LocalPosition().x, 11, 1e-5);
    EXPECT_EQ(c.GetTransform().Root(), &p.GetTransform());

    SceneObject& r = h.Scene().CreateObject("r");
    r.GetTransform().SetPosition({1, 0, 0});
    r.GetTransform().RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    EXPECT_NEAR(r.GetTransform().Position().z, -1, 1e-5);

    // A grandchild whose placement was read follows every move above it: of its parent, of the
    // root, and a move of its parent to another root.
    SceneObject& g = c.CreateChild("g");
    g.GetTransform().SetLocalPosition({0, 1, 0});
    EXPECT_NEAR(g.GetTransform().Position().y, 1, 1e-5);
    c.GetTransform().SetLocalPosition({0, 2, 0});
    EXPECT_NEAR(g.GetTransform().Position().y, 3, 1e-5);
    p.GetTransform().SetPosition({10, 5, 0});
    EXPECT_NEAR(g.GetTransform().Position().y, 8, 1e-5);
    EXPECT_NEAR(g.GetTransform().WorldToLocalMatrix()[3][1], -8, 1e-5);
    c.GetTransform().SetParent(&r.GetTransform(), false);
    EXPECT_NEAR(g.GetTransform().Position().y, 3, 1e-5);
    r.GetTransform().SetLocalScale({2, 2, 2});
    EXPECT_NEAR(g.GetTransform().Position().y, 6, 1e-5);
    const glm::quat turned = r.GetTransform().Rotation() * c.GetTransform().LocalRotation();
    EXPECT_NEAR(std::abs(glm::dot(g.GetTransform().Rotation(), turned)), 1.0f, 1e-5);
}

// ---------------------------------------------------------------- routines

Routine CountFrames(int& counter, int frames) {
    // The count goes up before each wait, and -1 marks a body that ran to its end. With 3 frames
    // the caller sees 1 at the start, then 2, 3 and -1 after successive steps. The counter is a
    // reference held across waits, so the variable must live as long as the routine can still
    // resume.
    for (int i = 0; i < frames; ++i) {
        ++counter;
        co_await NextFrame{};
    }
    counter = -1;
}

Routine WaitGameSeconds(double seconds, long long& resumedFrame) {
    co_await WaitSeconds{seconds};
    resumedFrame = Time::FrameCount();
}

TEST_F(SceneCoreTest, RoutineStartsEagerlyAndCountsFrames) {
    Owner& o = h.Scene().CreateObject("o").AddComponent<Owner>();
    int counter = 0;
    o.StartRoutine(CountFrames(counter, 3));
    EXPECT_EQ(counter, 1);  // ran inside the call up to its first wait
    h.Step();
    EXPECT_EQ(counter, 2);
    h.Step(2);
    EXPECT_EQ(counter, -1);
}

TEST_F(SceneCoreTest, GameTimeWaitsResumeOnTheFrameTheTimeHasPassed) {
    Owner& o = h.Scene().CreateObject("o").AddComponent<Owner>();
    struct Case {
        double seconds;
        long long frames;
    };
    // At 60 fps: 0.25 s is 15 frames; 0 s still waits one frame; 0.01 s also one frame.
    for (Case c : {Case{0.25, 15}, Case{0.0, 1}, Case{0.01, 1}, Case{0.15, 9}, Case{1.0, 60}}) {
        // Zero means not resumed yet. Even the shortest wait takes a frame, so the frame number
        // written on resuming is above zero.
        long long resumed = 0;
        const long long start = Time::FrameCount();
        o.StartRoutine(WaitGameSeconds(c.seconds, resumed));
        h.StepUntil([&] { return resumed != 0; }, 200);
        // An exact match: a wait that ends one frame early or late through rounding of the summed
        // 1/60 s frames fails here.
        EXPECT_EQ(resumed - start, c.frames) << c.seconds;
    }
}

Routine OtherWaits(std::vector<std::string>& log) {
    co_await WaitPhysicsStep{};
    log.push_back("physics@" + std::to_string(Time::FrameCount()));
    co_await WaitEndOfFrame{};
    log.push_back("endOfFrame@" + std::to_string(Time::FrameCount()));
    co_await WaitRealSeconds{0.0};
    log.push_back("real@" + std::to_string(Time::FrameCount()));
    int n = 0;
    // n lives in the routine's own frame, which survives the wait, so capturing it by reference is
    // valid. The condition is asked once a frame, starting the frame after the wait begins:
    // resumed in frame 3, it is asked in 4, 5 and 6 and holds on the third.
    co_await WaitUntil{[&n] { return ++n == 3; }};
    log.push_back("until@" + std::to_string(Time::FrameCount()));
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child begins");
    co_await NextFrame{};
    log.push_back("child ends@" + std::to_string(Time::FrameCount()));
}

Routine Parent(std::vector<std::string>& log) {
    // The child runs at once up to its first wait, and the parent resumes in the very frame the
    // child ends, with no extra frame between them.
    co_await Child(log);
    log.push_back("parent resumes@" + std::to_string(Time::FrameCount()));
}

TEST_F(SceneCoreTest, PhysicsEndOfFrameRealUntilAndChildWaits) {
    Owner& o = h.Scene().CreateObject("o").AddComponent<Owner>();
    std::vector<std::string> log;
    o.StartRoutine(OtherWaits(log));
    h.Step(8);
    // Frame 1 has no fixed step (1/60 < 0.02); frame 2 has the first.
    EXPECT_EQ(log, (std::vector<std::string>{"physics@2", "endOfFrame@2", "real@3", "until@6"}));

    log.clear();
    o.StartRoutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"child begins"}));
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"child begins", "child ends@9", "parent resumes@9"}));
}

TEST_F(SceneCoreTest, DeactivationEndsRoutinesForGood) {
    SceneObject& obj = h.Scene().CreateObject("o");
    Owner& o = obj.AddComponent<Owner>();
    int counter = 0;
    o.StartRoutine(CountFrames(counter, 100));
    std::vector<std::string> log;
    o.StartRoutine(Parent(log));
    h.Step(2);
    EXPECT_EQ(counter, 3);
    obj.SetActive(false);
    h.Step(3);
    obj.SetActive(true);
    h.Step(3);
    // The count was 1 at the start and 3 after two steps. A routine merely paused by the
    // deactivation would have gone on to 6 in the last three steps.
    EXPECT_EQ(counter, 3);

    // Starting on an inactive object is refused and logged; nothing runs.
    obj.SetActive(false);
    int other = 0;
    // Calling CountFrames just creates the routine; its body waits for StartRoutine. A refusal
    // returns id 0 and leaves the body unentered, so other keeps its 0.
    EXPECT_EQ(o.StartRoutine(CountFrames(other, 2)), 0u);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(h.Logged("cannot start a routine"));
}

Routine WaitOnCondition(int& asked) {
    // The condition would first hold on the 101st question, far beyond the frames stepped here, so
    // the routine is certain to be still waiting when its object is switched off.
    co_await WaitUntil{[&asked] { return ++asked > 100; }};
}

TEST_F(SceneCoreTest, ARoutineEndedWhileWaitingOnAConditionIsNeverAskedAgain) {
    // Ending a routine at a condition wait destroys the wait's parts once (the sanitizer build
    // sees a second release), and the condition is not asked after.
    SceneObject& obj = h.Scene().CreateObject("o");
    Owner& o = obj.AddComponent<Owner>();
    int asked = 0;
    o.StartRoutine(WaitOnCondition(asked));
    h.Step(3);
    EXPECT_EQ(asked, 3);
    obj.SetActive(false);
    h.Step(3);
    EXPECT_EQ(asked, 3);
}

// The routine is running when it switches off its own object, so its frame must not be destroyed
// inside SetActive: the following increment still uses it. A final count of 2 would mean it was
// resumed after the deactivation.
Routine DeactivateSelf(SceneObject& obj, int& after) {
    co_await NextFrame{};
    obj.SetActive(false);
    ++after;  // the body runs on to its next wait, then ends
    co_await NextFrame{};
    ++after;
}

TEST_F(SceneCoreTest, RoutineThatDeactivatesItsOwnObjectEndsSafely) {
    SceneObject& obj = h.Scene().CreateObject("o");
    int after = 0;
    obj.AddComponent<Owner>().StartRoutine(DeactivateSelf(obj, after));
    h.Step(4);
    EXPECT_EQ(after, 1);
}

TEST_F(SceneCoreTest, DelayedCallsAndStopRoutine) {
    Owner& o = h.Scene().CreateObject("o").AddComponent<Owner>();
    long long calledAt = 0;
    // 0.5 s at 60 frames a second is 30 frames, counted from frame 0; the 42 steps below go past
    // that.
    o.Invoke([&] { calledAt = Time::FrameCount(); }, 0.5f);
    int counter = 0;
    RoutineId id = o.StartRoutine(CountFrames(counter, 100));
    h.Step(2);
    o.StopRoutine(id);
    h.Step(40);
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(calledAt, 30);
    bool cancelled = true;
    o.Invoke([&] { cancelled = false; }, 0.1f);
    o.CancelInvoke();
    // The call was due after 0.1 s, or 6 frames, so ten steps would have shown it had it not been
    // cancelled.
    h.Step(10);
    EXPECT_TRUE(cancelled);
}

// ---------------------------------------------------------------- scenes

class Persistent : public Component {
public:
    static inline Persistent* instance = nullptr;
    // The first instance claims the static pointer and outlives scene loads. A later copy destroys
    // its own object and returns at once, so it neither takes over the pointer nor touches itself
    // after being destroyed.
    void Awake() override {
        if (instance && instance != this) {
            Object().GetScene().DestroyImmediate(Object());
            return;
        }
        instance = this;
        Object().GetScene().DontDestroyOnLoad(Object());
    }
    void OnDestroy() override {
        // A rejected copy is destroyed too, and without this test its OnDestroy would clear the
        // pointer to the surviving instance.
        if (instance == this) {
            instance = nullptr;
        }
    }
};

TEST_F(SceneCoreTest, SceneLoadKeepsPersistentObjectAndRemovesLaterCopy) {
    auto build = [](const std::string& sceneName) {
        // The name is captured by value because the builder runs after the temporary string passed
        // to build is gone. Both scenes create a "services" object, so loading the second produces
        // the duplicate that Persistent must reject.
        return [sceneName](Scene& scene) {
            scene.CreateObject("services").AddComponent<Persistent>();
            scene.CreateObject(sceneName + "-thing").AddComponent<Recorder>(sceneName);
        };
    };
    SceneManager::Register("First", build("First"));
    SceneManager::Register("Second", build("Second"));
    SceneManager::LoadScene("First");
    h.Step();
    Persistent* first = Persistent::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(h.Scene().Find("First-thing"), nullptr);

    auto load = SceneManager::LoadSceneAsync("Second");
    // The load is carried out by the next step, not inside the call.
    EXPECT_FALSE(load->IsDone());
    h.Step();
    EXPECT_TRUE(load->IsDone());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    EXPECT_EQ(Persistent::instance, first);
    EXPECT_EQ(h.Scene().Find("First-thing"), nullptr);
    EXPECT_NE(h.Scene().Find("Second-thing"), nullptr);
    EXPECT_EQ(h.Scene().FindObjectsOfType<Persistent>().size(), 1u);

    // An unknown name fails at once, without a step.
    EXPECT_TRUE(SceneManager::LoadSceneAsync("Nowhere")->Failed());
    EXPECT_TRUE(h.Logged("no scene of that name"));
    // The static pointer outlives this test's scene, so it is cleared to keep a later test from
    // seeing an object that is gone.
    Persistent::instance = nullptr;
}

// ---------------------------------------------------------------- small pieces

TEST(EngineBasics, AnEventRaisedWhileItsHandlersChangeCallsThoseItHadWhenTheRaiseBegan) {
    Event<int> e;
    std::vector<std::string> got;
    Event<int>::Token second = 0;
    Event<int>::Token first = 0;
    // The name is captured by value and read after the handler has removed itself, so the
    // handler must outlive its own unsubscription.
    const std::string name = "first, which removes itself and the second and adds a third";
    // The token is captured by reference because it gets its value after Subscribe returns, when
    // the handler already exists.
    first = e.Subscribe([&, name](int v) {
        e.Unsubscribe(first);
        e.Unsubscribe(second);
        e.Subscribe([&](int w) { got.push_back("third " + std::to_string(w)); });
        got.push_back(name.substr(0, 5) + " " + std::to_string(v));
    });
    second = e.Subscribe([&](int v) {
        got.push_back("second " + std::to_string(v));
        if (v == 1) {
            e.Raise(10);  // inside: the list as it is now
        }
    });
    e.Raise(1);
    e.Raise(2);
    // Raise(1) calls first and then second, although first has just unsubscribed both. The nested
    // Raise(10) starts from the changed list and reaches just third, as does Raise(2). The final
    // count of 2 is third plus the built-in do-nothing handler.
    EXPECT_EQ(got, (std::vector<std::string>{"first 1", "second 1", "third 10", "third 2"}));
    EXPECT_EQ(e.HandlerCount(), 2u);
}

TEST(EngineBasics, EventRandomInputAndSmoothDamp) {
    Event<int> e;
    EXPECT_EQ(e.HandlerCount(), 1u);  // the do-nothing handler
    std::vector<int> got;
    auto t1 = e.Subscribe([&](int v) { got.push_back(v); });
    e.Subscribe([&](int v) { got.push_back(v * 10); });
    e.Raise(2);
    e.Unsubscribe(t1);
    e.Raise(3);
    // Raise(2) reaches both handlers in the order they subscribed, giving 2 and 20; after the
    // first is removed, Raise(3) gives just 30.
    EXPECT_EQ(got, (std::vector<int>{2, 20, 30}));

    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(Random::Range(0, 3));
    }
    Random::Seed(42);
    for (int i = 0; i < 20; ++i) {
        int v = Random::Range(0, 3);
        // The same seed repeats the same sequence. The integer range leaves out its upper bound,
        // so Range(0, 3) gives 0, 1 or 2.
        EXPECT_EQ(v, first[static_cast<std::size_t>(i)]);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
    }
    // An empty range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        EXPECT_LE(glm::length(Random::InsideUnitSphere()), 1.0f);
    }

    Input::Reset();
    Input::Queue(Input::EventKind::Down, {5, 6});
    Input::Queue(Input::EventKind::Up, {7, 8});
    // A press and release queued within one frame must both be reported, or a quick tap would be
    // lost. The pointer is no longer held, and its position is that of the last event.
    Input::BeginFrame();
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(7, 8));

    // Critically damped: approaches without overshoot and arrives.
    glm::vec3 pos(0), vel(0);
    float prev = 0;
    for (int i = 0; i < 120; ++i) {
        // vel is both input and output: it carries the speed from one call to the next, so it must
        // be kept between frames along with the position.
        pos = SmoothDamp(pos, glm::vec3(10, 0, 0), vel, 0.3f, 1.0f / 60.0f);
        EXPECT_GE(pos.x, prev);
        EXPECT_LE(pos.x, 10.0f);
        prev = pos.x;
    }
    EXPECT_NEAR(pos.x, 10.0f, 0.05f);
}

}  // namespace
