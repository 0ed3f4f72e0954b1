// The frame, the object lifecycle and routines, driven through the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"

namespace ink {
namespace {

// The trace is shared by all Tracer instances and outlives the objects that write to it, so
// callbacks from a destroyed object can still be checked. SetUp empties it for each test, and a
// test clears it again before the stretch it wants to measure.
std::vector<std::string> g_trace;

class Tracer : public Component {
  public:
    // Entries are built from the label at the moment of the callback. AddComponent runs Awake and
    // OnEnable before the caller can set a label, so those two are logged under "t" and the later
    // ones under the test's own label.
    std::string label = "t";
    void Awake() override { g_trace.push_back(label + ":Awake"); }
    void OnEnable() override { g_trace.push_back(label + ":OnEnable"); }
    void Start() override { g_trace.push_back(label + ":Start"); }
    void FixedUpdate() override { g_trace.push_back(label + ":FixedUpdate"); }
    void Update() override { g_trace.push_back(label + ":Update"); }
    void LateUpdate() override { g_trace.push_back(label + ":LateUpdate"); }
    void OnDisable() override { g_trace.push_back(label + ":OnDisable"); }
    void OnDestroy() override { g_trace.push_back(label + ":OnDestroy"); }
};

// Each test gets a freshly initialised headless engine, where Frame() without an argument advances
// the clock by 1/60 s. The frame numbers expected in the tests below rest on that step.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_trace.clear();
        EngineConfig cfg;
        cfg.headless = true;
        Engine::Get().Init(cfg);
    }
    void TearDown() override { Engine::Get().Shutdown(); }
    // Asks the engine on each call instead of keeping a reference, because some tests call Init a
    // second time and others switch scenes.
    Scene& scene() { return Engine::Get().scene(); }
};

std::vector<std::string> Only(const std::string& prefix) {
    std::vector<std::string> out;
    // rfind with position 0 can match at the very start only, so this is a "starts with" test. The
    // order of the trace is kept.
    for (auto& s : g_trace)
        if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
}

TEST_F(EngineTest, CreationRunsAwakeThenOnEnableAndStartWaitsForTheNextFrame) {
    GameObject* go = scene().CreateObject("A");
    auto* t = go->AddComponent<Tracer>();
    t->label = "a";
    // The label was set after Awake; Awake and OnEnable ran inside AddComponent.
    ASSERT_EQ(g_trace.size(), 2u);
    EXPECT_EQ(g_trace[0], "t:Awake");
    EXPECT_EQ(g_trace[1], "t:OnEnable");
    g_trace.clear();
    Engine::Get().Frame();
    ASSERT_FALSE(g_trace.empty());
    // Only the two ends are pinned: Start comes before any other callback of the frame and
    // LateUpdate after all of them, whatever runs between.
    EXPECT_EQ(g_trace.front(), "a:Start");
    EXPECT_EQ(g_trace.back(), "a:LateUpdate");
}

// Fixed steps of 0.02 s from an accumulator of 1/60 s frames: no step on the
// first frame, one on the second, and FixedUpdate always before Update.
TEST_F(EngineTest, FrameOrderRunsFixedStepsBeforeUpdateFromTheAccumulator) {
    scene().CreateObject("A")->AddComponent<Tracer>()->label = "a";
    g_trace.clear();
    Engine::Get().Frame();
    // One frame leaves 0.0167 s in the accumulator, less than a step. The second brings it to
    // 0.0333 s, which pays for one step and leaves 0.0133 s.
    EXPECT_EQ(Only("a:FixedUpdate").size(), 0u);
    g_trace.clear();
    Engine::Get().Frame();
    ASSERT_EQ(g_trace.size(), 3u);
    EXPECT_EQ(g_trace[0], "a:FixedUpdate");
    EXPECT_EQ(g_trace[1], "a:Update");
    EXPECT_EQ(g_trace[2], "a:LateUpdate");
    // 60 frames = 1 s = 50 steps in total.
    g_trace.clear();
    // Two frames have already run, so 58 more make 60. The one step of the second frame was
    // cleared from the trace, which leaves 49 of the 50 to count.
    for (int i = 0; i < 58; ++i) Engine::Get().Frame();
    EXPECT_EQ(Only("a:FixedUpdate").size(), 49u);
}

// Which frames of the next twelve run a physics step, from frame `start` on,
// when the physics clock restarts at that frame's Update.
std::string StepFramesAfterARestartAt(int start) {
    EngineConfig cfg;
    cfg.headless = true;
    Engine::Get().Init(cfg);
    struct Restarter : Component {
        int at = 0, frame = 0, steps = 0;
        std::string pattern;
        void FixedUpdate() override { ++steps; }
        void Update() override {
            // FixedUpdate runs before Update in a frame, so steps holds what this frame ran. The
            // window opens one frame after the restart: with at = 10 it records frames 11 to 22,
            // twelve characters.
            if (frame >= at + 1 && frame <= at + 12) pattern += steps > 0 ? "1" : "0";
            steps = 0;
            // Comes after the recording and the reset of steps, so the restart can affect the
            // following frames but not the one that is being judged.
            if (frame == at) Time::RestartFixedSteps();
            ++frame;
        }
    };
    auto* r = Engine::Get().scene().CreateObject("R")->AddComponent<Restarter>();
    r->at = start;
    // The component counts frames from 0, so the last one recorded, start + 12, is reached after
    // start + 13 frames. The remaining three are slack.
    for (int i = 0; i < start + 16; ++i) Engine::Get().Frame();
    // The pattern is copied out before Shutdown, because the component belongs to the scene and
    // must not be read afterwards.
    std::string out = r->pattern;
    Engine::Get().Shutdown();
    return out;
}

TEST(FixedStepClock, AfterARestartTheStepsFallOnTheSameFramesWhateverFrameItCameOn) {
    // 50 steps a second at 60 frames: five steps in six frames, one frame in
    // six without. Where that frame falls depends on where the clock started.
    const std::string first = StepFramesAfterARestartAt(10);
    EXPECT_EQ(first.size(), 12u);
    // Twelve frames are two rounds of the six-frame cycle, with five steps in each.
    EXPECT_EQ(std::count(first.begin(), first.end(), '1'), 10);
    // Together with 10, the starts 11 to 15 cover all six positions in the cycle. 37 falls on the
    // same position as 13, four rounds later, so a long run before the restart is covered too.
    for (int start : {11, 12, 13, 14, 15, 37}) EXPECT_EQ(StepFramesAfterARestartAt(start), first) << start;
}

TEST_F(EngineTest, ThePointerPathHoldsEveryReportOfThePressedPointerSinceTheLastFrame) {
    Engine::Get().Frame();
    Input::FeedPointerMove({1, 1});  // hovering: not a path
    Input::FeedPointerDown({2, 2});
    Input::FeedPointerMove({3, 3});
    Input::FeedPointerMove({4, 4});
    // The press itself is the first point of the path, and the moves follow in the order they were
    // fed, none of them merged.
    EXPECT_EQ(Input::pointerPath(), (std::vector<Vec2>{{2, 2}, {3, 3}, {4, 4}}));
    Engine::Get().Frame();
    EXPECT_TRUE(Input::pointerPath().empty());  // a new frame starts a new stretch
    // The pointer is still down from the previous frame, so this move joins the path without a new
    // press.
    Input::FeedPointerMove({5, 5});
    Input::FeedPointerUp({6, 6});
    Input::FeedPointerMove({7, 7});  // after the release: not a path
    EXPECT_EQ(Input::pointerPath(), (std::vector<Vec2>{{5, 5}, {6, 6}}));
    // The position follows moves after the release even though the path does not.
    EXPECT_EQ(Input::mousePosition(), (Vec2{7, 7}));
    Engine::Get().Frame();
    Input::FeedPointerDown({8, 8});  // a new touch starts its own path
    EXPECT_EQ(Input::pointerPath(), (std::vector<Vec2>{{8, 8}}));
}

class Spawner : public Component {
  public:
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        // The flag is set before the child is made, so later Updates return early and a single
        // child exists for the whole test.
        spawned = true;
        auto* t = gameObject()->scene()->CreateObject("Child")->AddComponent<Tracer>();
        t->label = "late";
    }
};

TEST_F(EngineTest, ObjectMadeMidFrameStartsOnTheNextFrame) {
    scene().CreateObject("S")->AddComponent<Spawner>();
    Engine::Get().Frame();  // Spawner starts and spawns during Update
    // The child's Awake and OnEnable did run in this frame, but were logged as "t:" since the
    // label came later. The "late:" entries therefore show just what the frame loop did with it.
    EXPECT_TRUE(Only("late:Start").empty());
    EXPECT_TRUE(Only("late:Update").empty());
    Engine::Get().Frame();
    auto late = Only("late:");
    ASSERT_GE(late.size(), 2u);
    EXPECT_EQ(late[0], "late:Start");
    // Searched for instead of indexed, because the second frame also runs a fixed step and Update
    // need not directly follow Start.
    EXPECT_NE(std::find(late.begin(), late.end(), "late:Update"), late.end());
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameChildrenIncluded) {
    GameObject* parent = scene().CreateObject("P");
    parent->AddComponent<Tracer>()->label = "p";
    GameObject* child = scene().CreateObject("C", parent);
    child->AddComponent<Tracer>()->label = "c";
    // Ref turns false once its object is gone, so it can be tested after the destruction, when the
    // raw pointers parent and child must no longer be used.
    Ref<GameObject> pref(parent), cref(child);
    Engine::Get().Frame();
    g_trace.clear();
    scene().Destroy(parent);
    EXPECT_TRUE(pref);  // still there until the frame ends
    Engine::Get().Frame();
    EXPECT_FALSE(pref);
    EXPECT_FALSE(cref);
    // The second argument includes inactive objects, so the child is shown to be gone and not
    // merely switched off.
    EXPECT_EQ(scene().FindByName("C", true), nullptr);
    // Both got disable then destroy callbacks, parent first.
    std::vector<std::string> tail(g_trace.end() - 4, g_trace.end());
    // The frame's ordinary updates come first in the trace, so only its last four entries are
    // compared. They show that both objects are disabled before either is destroyed.
    EXPECT_EQ(tail, (std::vector<std::string>{"p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"}));
}

TEST_F(EngineTest, SetActiveRunsEnableAndDisableDownTheHierarchy) {
    GameObject* parent = scene().CreateObject("P");
    GameObject* child = scene().CreateObject("C", parent);
    child->AddComponent<Tracer>()->label = "c";
    g_trace.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // Deactivating the parent changes the child's effective state but not its own flag, which is
    // why activating the parent again is enough to bring the child back.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c:OnDisable"}));
    Engine::Get().Frame();
    EXPECT_TRUE(Only("c:Update").empty());
    parent->SetActive(true);
    EXPECT_EQ(g_trace.back(), "c:OnEnable");
}

// --- routines ---

class Timed : public Component {
  public:
    // Each entry ends in the frame count at which the routine resumed, so one string comparison
    // checks both the order and the timing.
    std::vector<std::string> log;
    Routine Seconds() {
        log.push_back("begin@" + std::to_string(Time::frameCount()));
        // This wait runs on scaled game time and stands still at time scale 0, unlike the
        // real-time wait in Real().
        co_await WaitSeconds{0.5f};
        log.push_back("after0.5@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        log.push_back("next@" + std::to_string(Time::frameCount()));
    }
    Routine Real() {
        co_await WaitRealSeconds{0.25f};
        log.push_back("real@" + std::to_string(Time::frameCount()));
    }
    Routine EndOfFrames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await WaitEndOfFrame{};
            log.push_back("eof@" + std::to_string(Time::frameCount()));
        }
    }
    bool flag = false;
    Routine Until() {
        // The lambda reads flag through this each time the condition is checked, so a test can
        // release the routine by setting the member from outside.
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("until@" + std::to_string(Time::frameCount()));
    }
    Routine Child() {
        co_await WaitSeconds{0.09f};
        log.push_back("child@" + std::to_string(Time::frameCount()));
    }
    Routine Parent() {
        // Awaiting another routine suspends this one until the child has finished. The parent does
        // not resume in the same pass, so its entry is one frame behind the child's.
        co_await Child();
        log.push_back("parent@" + std::to_string(Time::frameCount()));
    }
};

TEST_F(EngineTest, RoutineWaitsResumeAtTheRightFrames) {
    auto* t = scene().CreateObject("T")->AddComponent<Timed>();
    t->StartRoutine(t->Seconds());  // frame 0: runs to the first wait at once
    ASSERT_EQ(t->log.size(), 1u);
    EXPECT_EQ(t->log[0], "begin@0");
    Engine::Get().RunFor(1.0f);
    // 0.5 s of 1/60 s frames is reached at frame 30; the next frame is 31.
    ASSERT_EQ(t->log.size(), 3u);
    EXPECT_EQ(t->log[1], "after0.5@30");
    EXPECT_EQ(t->log[2], "next@31");
}

TEST_F(EngineTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    auto* t = scene().CreateObject("T")->AddComponent<Timed>();
    Time::SetTimeScale(0.0f);
    t->StartRoutine(t->Seconds());
    t->StartRoutine(t->Real());
    for (int i = 0; i < 60; ++i) Engine::Get().Frame();
    EXPECT_EQ(Time::time(), 0.0f);
    ASSERT_EQ(t->log.size(), 2u);  // begin + real
    // 0.25 s of real time is 15 frames of 1/60 s. The other routine has logged its beginning at
    // once and then stays in its scaled wait for all 60 frames.
    EXPECT_EQ(t->log[1], "real@15");
    Time::SetTimeScale(1.0f);
    // 0.6 s is about 36 frames. The wait, of which nothing had elapsed, needs 30 and the NextFrame
    // after it one more, so both remaining entries fit.
    Engine::Get().RunFor(0.6f);
    EXPECT_EQ(t->log.size(), 4u);
}

TEST_F(EngineTest, EndOfFrameResumesOncePerFrameAndUntilAndNestedWaits) {
    auto* t = scene().CreateObject("T")->AddComponent<Timed>();
    Engine::Get().Frame();  // frame 1
    t->StartRoutine(t->EndOfFrames(3));
    t->StartRoutine(t->Until());
    t->StartRoutine(t->Parent());
    Engine::Get().Frame();  // frame 2
    Engine::Get().Frame();  // frame 3
    // Set after frame 3, so the condition is first seen true in frame 4.
    t->flag = true;
    for (int i = 0; i < 10; ++i) Engine::Get().Frame();
    std::vector<std::string> eof, other;
    // The end-of-frame entries interleave with the others in the log, so they are split to check
    // each sequence without depending on how they mix.
    for (auto& s : t->log) (s.rfind("eof", 0) == 0 ? eof : other).push_back(s);
    // Started between frames 1 and 2: the first end of frame it sees is frame 2's.
    EXPECT_EQ(eof, (std::vector<std::string>{"eof@2", "eof@3", "eof@4"}));
    ASSERT_EQ(other.size(), 3u);
    EXPECT_EQ(other[0], "until@4");
    // 0.09 s after frame 1 is reached at frame 7; the parent resumes in the next routine pass.
    EXPECT_EQ(other[1], "child@7");
    EXPECT_EQ(other[2], "parent@8");
}

// Counts live routine frames. As a local of a coroutine it is destroyed with the coroutine's
// frame, even when that is still suspended, so the count falls only if the frame is really freed.
// It must not be copied: a copy would lower the count without having raised it.
struct Probe {
    int* alive;
    explicit Probe(int* a) : alive(a) { ++*alive; }
    ~Probe() { --*alive; }
};

class Holder : public Component {
  public:
    int alive = 0;
    int* counter = nullptr;
    Routine Hold() {
        // The counter is dereferenced here, so it has to be set before the routine is started.
        Probe p(counter);
        // Far longer than any test here runs, so the routine can end only by being stopped.
        co_await WaitSeconds{100.0f};
    }
};

TEST_F(EngineTest, RoutinesStopAndFreeTheirFramesWhenTheOwnerGoes) {
    int alive = 0;
    GameObject* a = scene().CreateObject("A");
    auto* h = a->AddComponent<Holder>();
    h->counter = &alive;
    h->StartRoutine(h->Hold());
    h->StartRoutine(h->Hold());
    // Both routines ran to their first wait inside StartRoutine, with no frame needed.
    EXPECT_EQ(alive, 2);
    a->SetActive(false);  // deactivation stops the routines
    // Freed within SetActive itself, again without a frame.
    EXPECT_EQ(alive, 0);
    a->SetActive(true);
    // Activating the object does not bring the stopped routines back: the count after this start
    // is 1, not 3.
    auto handle = h->StartRoutine(h->Hold());
    EXPECT_EQ(alive, 1);
    EXPECT_FALSE(handle.IsDone());
    scene().Destroy(a);
    // Destroy is deferred, so the routine is freed at the end of this frame. The handle stays
    // usable after its owner is gone and reports the routine as done.
    Engine::Get().Frame();
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(scene().RoutineCount(), 0u);
}

TEST_F(EngineTest, StartingARoutineOnAnInactiveObjectIsRefused) {
    LogCapture cap;
    GameObject* a = scene().CreateObject("A");
    auto* h = a->AddComponent<Holder>();
    int alive = 0;
    h->counter = &alive;
    a->SetActive(false);
    auto handle = h->StartRoutine(h->Hold());
    EXPECT_FALSE(handle.IsValid());
    // Hold() has been called to make the argument, yet no Probe exists. The body of a routine does
    // not begin until StartRoutine accepts it.
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(cap.ContainsSubstring("could not be started"));
}

// --- scenes ---

TEST_F(EngineTest, SceneSwitchReplacesEverythingButTheSurvivors) {
    // A scene is registered as a function that fills an empty Scene. Nothing is built until the
    // scene is loaded.
    Engine::Get().RegisterScene("One", [](Scene& s) {
        s.CreateObject("Plain")->AddComponent<Tracer>()->label = "plain";
        GameObject* keep = s.CreateObject("Keeper");
        keep->AddComponent<Tracer>()->label = "keep";
        keep->DontDestroyOnLoad();
    });
    Engine::Get().RegisterScene("Two", [](Scene& s) { s.CreateObject("Fresh"); });
    ASSERT_TRUE(Engine::Get().LoadSceneNow("One"));
    Engine::Get().Frame();
    ASSERT_TRUE(Engine::Get().LoadScene("Two"));
    EXPECT_EQ(Engine::Get().activeSceneName(), "One");  // switches at the end of the frame
    // Cleared after the load request and before the frame that carries it out, so the OnDestroy
    // entries checked below come from the switch itself.
    g_trace.clear();
    Engine::Get().Frame();
    EXPECT_EQ(Engine::Get().activeSceneName(), "Two");
    EXPECT_NE(scene().FindByName("Keeper"), nullptr);
    EXPECT_NE(scene().FindByName("Fresh"), nullptr);
    EXPECT_EQ(scene().FindByName("Plain", true), nullptr);
    EXPECT_FALSE(Only("plain:OnDestroy").empty());
    EXPECT_TRUE(Only("keep:OnDestroy").empty());
    Engine::Get().Frame();
    EXPECT_FALSE(Only("keep:Update").empty());  // the survivor keeps running
    // A name that was not registered is refused through the return value.
    EXPECT_FALSE(Engine::Get().LoadScene("Missing"));
}

TEST_F(EngineTest, AsyncLoadWaitsForActivation) {
    Engine::Get().RegisterScene("Next", [](Scene& s) { s.CreateObject("N"); });
    auto op = Engine::Get().LoadSceneAsync("Next");
    // Has to be set before the first frame, or the load could activate before the test holds it
    // back.
    op->allowSceneActivation = false;
    for (int i = 0; i < 5; ++i) Engine::Get().Frame();
    EXPECT_FALSE(op->isDone);
    // Progress stops at 0.9 while activation is withheld. The last tenth stands for the
    // activation, which one frame completes once it is allowed.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(scene().FindByName("N"), nullptr);
    op->allowSceneActivation = true;
    Engine::Get().Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(scene().FindByName("N"), nullptr);
}

TEST_F(EngineTest, TransformsComposeThroughTheHierarchy) {
    GameObject* p = scene().CreateObject("P");
    p->SetPosition(Vec3{2, 1, 0});
    p->SetLocalRotation(90.0f);
    p->SetLocalScale(Vec3{2, 2, 1});
    GameObject* c = scene().CreateObject("C", p);
    c->SetLocalPosition(Vec3{1, 0, 0});
    Vec3 w = c->position();
    // The child's (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and moved by (2, 1),
    // which gives (2, 3). Scaling or moving in another order would give a different point.
    EXPECT_NEAR(w.x, 2.0f, 1e-5f);
    EXPECT_NEAR(w.y, 3.0f, 1e-5f);
    EXPECT_NEAR(c->rotation(), 90.0f, 1e-5f);
    Vec3 back = p->InverseTransformPoint(w);
    EXPECT_NEAR(back.x, 1.0f, 1e-5f);
    EXPECT_NEAR(back.y, 0.0f, 1e-5f);
    c->SetParent(nullptr, true);  // keeps the world pose
    // With no parent left, the child's own transform has to hold the former world values,
    // including the scale of 2 it used to inherit.
    EXPECT_NEAR(c->position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(c->lossyScale().x, 2.0f, 1e-5f);
    EXPECT_EQ(p->Find("C"), nullptr);
}

class AppEvents : public Component {
  public:
    std::vector<std::string> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
};

TEST_F(EngineTest, PauseResumeAndQuitReachEveryComponent) {
    auto* a = scene().CreateObject("A")->AddComponent<AppEvents>();
    Engine::Get().Frame();
    Engine::Get().SetPaused(true);
    Engine::Get().SetPaused(true);  // no second pause
    Engine::Get().SetPaused(false);
    Engine::Get().RequestQuit();
    Engine::Get().Frame();
    Engine::Get().Frame();  // quit is told once
    // The exact list shows that the repeated SetPaused(true) was not passed on, because only a
    // change of state is told.
    EXPECT_EQ(a->seen, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(Engine::Get().quitRequested());
}

// A counter of every step the game takes, and of what it was told.
class Steps : public Component {
  public:
    int updates = 0, fixed = 0;
    std::vector<std::string> told;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }
    void OnApplicationPause(bool paused) override { told.push_back(paused ? "pause" : "resume"); }
};

TEST_F(EngineTest, PutAwayOrWithoutFocusTheGameStandsStillAndCarriesOnWhereItWas) {
    struct Case {
        const char* what;
        // Plain function pointers are enough since the lambdas capture nothing and reach the
        // engine through Engine::Get().
        void (*away)();
        void (*back)();
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"put away",
         [] { Engine::Get().SetPaused(true); },
         [] { Engine::Get().SetPaused(false); },
         {"pause", "resume"}},
        {"focus lost", [] { Engine::Get().SetFocused(false); }, [] { Engine::Get().SetFocused(true); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineConfig cfg;
        // Initialises again on top of SetUp so that the second case starts with fresh clocks and
        // an empty scene instead of what the first one left.
        Engine::Get().Init(cfg);
        auto* steps = scene().CreateObject("S")->AddComponent<Steps>();
        auto* timed = steps->gameObject()->AddComponent<Timed>();
        timed->StartRoutine(timed->Seconds());
        timed->StartRoutine(timed->Real());
        for (int i = 0; i < 12; ++i) Engine::Get().Frame();  // 0.2 s
        // Taken after 12 frames and compared exactly later on: time that stands still must not
        // change even by a rounding error.
        const double time = Time::timeAsDouble(), real = Time::realtimeAsDouble();
        const int updates = steps->updates, fixed = steps->fixed;
        const auto frames = Time::frameCount();
        c.away();
        EXPECT_TRUE(Engine::Get().standingStill());
        EXPECT_TRUE(Audio::IsPaused());
        for (int i = 0; i < 600; ++i) Engine::Get().Frame();  // ten seconds away
        EXPECT_EQ(Time::timeAsDouble(), time);
        EXPECT_EQ(Time::realtimeAsDouble(), real);
        EXPECT_EQ(steps->updates, updates);
        EXPECT_EQ(steps->fixed, fixed);
        EXPECT_EQ(Time::frameCount(), frames);
        EXPECT_EQ(timed->log.size(), 1u) << "a routine ran while the game stood still";
        // 600 frames of 1/60 s are counted as still time instead of play time.
        EXPECT_NEAR(Time::stillTime(), 10.0, 1e-6);
        c.back();
        EXPECT_FALSE(Audio::IsPaused());
        EXPECT_EQ(steps->told, c.told);
        // The game goes on from where it was: the 0.5 s wait ends 0.3 s of
        // play later, the 0.25 s real wait 0.05 s later.
        Engine::Get().RunFor(0.05f);
        ASSERT_EQ(timed->log.size(), 2u);
        // 0.05 s is three frames. With the 12 before the break that makes 15, or 0.25 s.
        EXPECT_EQ(timed->log[1], "real@" + std::to_string(frames + 3));
        Engine::Get().RunFor(0.25f);
        ASSERT_GE(timed->log.size(), 3u);
        // Another 15 frames bring the total to 30, or 0.5 s of play, with none of the ten seconds
        // away counted.
        EXPECT_EQ(timed->log[2], "after0.5@" + std::to_string(frames + 18));
        EXPECT_GT(steps->updates, updates);
    }
}

// Whether the pointer went down in a frame it ran in.
class PressProbe : public Component {
  public:
    bool* seen = nullptr;
    void Update() override {
        // The button counts as down in the frame of the press alone, so the result is latched for
        // the test to read afterwards. The null check covers Updates before the test has set the
        // pointer.
        if (seen && Input::GetMouseButtonDown(0)) *seen = true;
    }
};

TEST_F(EngineTest, TheFrameBackFromAwayCountsNoTimeAwayInAWindowedRun) {
    EngineConfig cfg;
    cfg.headless = false;  // frames carry the measured time
    Engine::Get().Init(cfg);
    auto* steps = scene().CreateObject("S")->AddComponent<Steps>();
    Engine::Get().Frame(0.016f);
    Engine::Get().SetPaused(true);
    Engine::Get().Frame(0.016f);
    Engine::Get().SetPaused(false);  // a browser runs no frames while hidden:
    const double before = Time::timeAsDouble();
    const int updates = steps->updates;
    Engine::Get().Frame(40.0f);  // the next one comes 40 s later
    // The 40 s are replaced by one design frame, so the game takes a single ordinary step instead
    // of a huge one.
    EXPECT_NEAR(Time::timeAsDouble() - before, Time::kDesignFrameSeconds, 1e-6);
    EXPECT_EQ(steps->updates, updates + 1);
    // And a window that comes back inside a frame (the click that brings it
    // back comes with it) runs no game in that frame: a frame of no time
    // would still take the game's per-frame steps. The next frame goes on
    // with that click.
    Engine::Get().SetFocused(false);
    // The engine calls this hook from inside Frame, which lets the test bring focus back after the
    // frame has begun.
    Engine::Get().onPollDevice = [] {
        Engine::Get().SetFocused(true);
        Input::FeedPointerDown({10.0f, 10.0f});
    };
    const double t1 = Time::timeAsDouble();
    Engine::Get().Frame(0.016f);
    // Removed so that the next frame does not feed a second press. The press seen below can then
    // only be the one kept from the frame without play.
    Engine::Get().onPollDevice = nullptr;
    EXPECT_EQ(Time::timeAsDouble(), t1);
    EXPECT_EQ(steps->updates, updates + 1);
    bool pressSeen = false;
    auto* probe = scene().CreateObject("P")->AddComponent<PressProbe>();
    probe->seen = &pressSeen;
    Engine::Get().Frame(0.5f);
    // The first frame that plays after the return also counts as one design frame, whatever time
    // it is given. The one after that counts its 0.02 s in full.
    EXPECT_NEAR(Time::timeAsDouble() - t1, Time::kDesignFrameSeconds, 1e-6);
    EXPECT_EQ(steps->updates, updates + 2);
    EXPECT_TRUE(pressSeen) << "the click that brought the window back was lost";
    Engine::Get().Frame(0.02f);
    EXPECT_NEAR(Time::timeAsDouble() - t1, Time::kDesignFrameSeconds + 0.02f, 1e-6);
    // The pointer is still held down, and Input is static state that other tests use as well.
    Input::Reset();
}

TEST_F(EngineTest, AQuitWhileAwayIsStillTold) {
    auto* a = scene().CreateObject("A")->AddComponent<AppEvents>();
    Engine::Get().SetPaused(true);
    Engine::Get().RequestQuit();
    // A frame while paused runs no updates but still delivers the quit.
    Engine::Get().Frame();
    EXPECT_EQ(a->seen, (std::vector<std::string>{"pause", "quit"}));
}

// Has no behaviour. It exists to give the lookups a type of their own.
class Marker : public Component {};

TEST_F(EngineTest, ComponentsAreFoundByTypeAndRemovedAtTheEndOfTheFrame) {
    GameObject* root = scene().CreateObject("Root");
    GameObject* kid = scene().CreateObject("Kid", root);
    kid->SetTag("Special");
    auto* m = kid->AddComponent<Marker>();
    auto* t = kid->AddComponent<Tracer>();
    t->label = "k";
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), m);
    // The search upwards begins at the object itself, which is where the Marker sits.
    EXPECT_EQ(kid->GetComponentInParent<Marker>(), m);
    EXPECT_EQ(scene().FindObjectOfType<Marker>(), m);
    EXPECT_EQ(scene().FindWithTag("Special"), kid);
    EXPECT_EQ(scene().FindByName("Kid"), kid);
    EXPECT_EQ(root->Find("Kid"), kid);
    kid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);  // inactive objects are skipped...
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), m);    // ...unless asked for
    EXPECT_EQ(scene().FindByName("Kid"), nullptr);
    EXPECT_EQ(scene().FindByName("Kid", true), kid);
    kid->SetActive(true);
    Ref<Tracer> tref(t);
    // Cleared after the switching off and on above, which left entries of its own.
    g_trace.clear();
    kid->RemoveComponent(t);
    EXPECT_TRUE(tref);  // still there this frame
    Engine::Get().Frame();
    EXPECT_FALSE(tref);
    EXPECT_EQ(kid->GetComponent<Tracer>(), nullptr);
    // Removing one component leaves the object and its other components in place.
    EXPECT_NE(kid->GetComponent<Marker>(), nullptr);
    EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "k:OnDestroy"), g_trace.end());
}

}  // namespace
}  // namespace ink
