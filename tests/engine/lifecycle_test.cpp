/*
 * Pins down when the engine calls a behaviour's callbacks: the order of phases within a frame,
 * waking and starting, enabling and disabling, fixed steps, pausing, quitting and destruction.
 * Most tests let probes write entries such as "b:Update" into a shared Journal, run a known number
 * of frames and compare the list; others count calls. Awake and OnEnable run at once when an
 * active object gets a component, while Start waits for a frame. Destroy normally takes effect
 * after the frame's other work, and its callbacks are recorded then. A journal is declared before
 * its Runtime because tearing the runtime down still writes to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/Journal.h"
#include "support/LogCapture.h"

using namespace engine;
using test::Journal;
using test::JournalProbe;

namespace {

// An engine module that records the phases the runtime gives it.
class PhaseRecorder : public System {
public:
    // Must be set before the first frame, as the phases below use it without a check.
    Journal* journal = nullptr;
    void BeginFrame() override { journal->push_back("BeginFrame"); }
    void FixedStep(float) override { journal->push_back("FixedStep"); }
    void LateFrame() override { journal->push_back("LateFrame"); }
    void Render() override { journal->push_back("Render"); }
    void EndFrame() override { journal->push_back("EndFrame"); }
};

// Records its per-frame callbacks and those of the routines it owns.
class FrameOrder : public JournalProbe {
    ZORBEL_COMPONENT(FrameOrder)
public:
    using JournalProbe::JournalProbe;
    void Start() override {
        Note("Start");
        // Both routines run up to their first wait here. The end-of-frame one therefore resumes in
        // this same frame, while the other is first heard in the frame after, which is why the
        // first expected journal has "b:endOfFrame" but no "b:routine".
        StartCoroutine(EveryFrame());
        StartCoroutine(EveryEndOfFrame());
    }

private:
    Coroutine EveryFrame() {
        // The loop has no end of its own; each wait hands control back to the engine until its
        // moment in a later phase or frame.
        for (;;) {
            co_await WaitForNextFrame();
            Note("routine");
        }
    }
    Coroutine EveryEndOfFrame() {
        for (;;) {
            co_await WaitForEndOfFrame();
            Note("endOfFrame");
        }
    }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
};

TEST_F(Lifecycle, AFrameRunsItsPhasesInTheEngineOrder) {
    // One fixed step per frame: 50 frames a second against the default 1/50 s step.
    RuntimeOptions options;
    options.frameSeconds = 0.02;
    Journal journal;
    Runtime rt(std::move(options));
    // Asking the runtime for the module is enough for it to take part in the frames that follow.
    rt.Get<PhaseRecorder>().journal = &journal;
    auto* go = GameObject::Create("order");
    auto* order = go->AddComponent<FrameOrder>(&journal, "b");
    auto* victim = GameObject::Create("victim");
    victim->AddComponent<JournalProbe>(&journal, "victim");

    rt.RunFrames(1);
    // The first four entries were written by AddComponent, before any frame ran. Start then comes
    // after BeginFrame and ahead of the first fixed step, for both behaviours before either is
    // updated.
    EXPECT_EQ(journal, (Journal{"b:Awake", "b:OnEnable", "victim:Awake", "victim:OnEnable", "BeginFrame", "b:Start",
                                "victim:Start", "b:FixedUpdate", "victim:FixedUpdate", "FixedStep", "b:Update",
                                "victim:Update", "b:LateUpdate", "victim:LateUpdate", "LateFrame", "Render",
                                "b:endOfFrame", "EndFrame"}));

    journal.clear();
    MainThread::Post([&] { journal.push_back("posted"); });
    order->Invoke([&] { journal.push_back("invoke"); }, 0);
    MessageDispatcher::AddListener("tick", [&](const std::any&) { journal.push_back("message"); });
    // The 0.001 s delay is shorter than the 0.02 s frame, so the message arrives in the very next
    // frame, after the routines and the due Invoke calls.
    MessageDispatcher::SendMessage("tick", {}, 0.001f);
    // The victim still gets each update of the coming frame; its OnDisable and OnDestroy follow
    // EndFrame.
    Destroy(victim);
    rt.RunFrames(1);
    EXPECT_EQ(journal, (Journal{"posted", "BeginFrame", "b:FixedUpdate", "victim:FixedUpdate", "FixedStep",
                                "b:Update", "victim:Update", "b:routine", "invoke", "message", "b:LateUpdate",
                                "victim:LateUpdate", "LateFrame", "Render", "b:endOfFrame", "EndFrame",
                                "victim:OnDisable", "victim:OnDestroy"}));
}

class BaseWaker : public Behaviour {
    ZORBEL_COMPONENT(BaseWaker)
public:
    std::string woke;
    // A field instead of a journal entry: the last writer wins, so the test can tell whether the
    // base or the derived version ran.
    void Awake() override { woke = "base"; }
};
class DerivedWaker : public BaseWaker {
    ZORBEL_COMPONENT(DerivedWaker)
public:
    void Awake() override { woke = "derived"; }
};

TEST_F(Lifecycle, AwakeRunsInsideAddComponentAndADerivedClassReplacesItsBase) {
    Runtime rt;
    auto* go = GameObject::Create("w");
    auto* base = go->AddComponent<BaseWaker>();
    // No frame has run yet, so the value can only come from inside AddComponent.
    EXPECT_EQ(base->woke, "base");
    EXPECT_TRUE(base->isAwake());
    auto* derived = go->AddComponent<DerivedWaker>();
    EXPECT_EQ(derived->woke, "derived");
}

TEST_F(Lifecycle, AwakeWaitsForTheObjectToBecomeActiveAndRunsOnce) {
    Journal journal;  // outlives the runtime, whose teardown still records
    Runtime rt;
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    parent->SetActive(false);
    // The child is active itself but sits under an inactive parent, which is enough to hold back
    // Awake.
    auto* p = child->AddComponent<JournalProbe>(&journal, "c");
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(p->isAwake());
    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"c:Awake", "c:OnEnable"}));
    // Another round of off and on repeats OnDisable and OnEnable but not Awake.
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnEnable"}));
}

TEST_F(Lifecycle, AwakeRunsForADisabledBehaviourButOnEnableAndStartWaitForEnabling) {
    Journal journal;  // outlives the runtime, whose teardown still records
    Runtime rt;
    auto* go = GameObject::Create("g");
    // The object has to be inactive while the component is added; otherwise AddComponent would
    // wake and enable it before SetEnabled(false) could be called.
    go->SetActive(false);
    auto* p = go->AddComponent<JournalProbe>(&journal, "p");
    p->SetEnabled(false);
    go->SetActive(true);
    rt.RunFrames(2);
    EXPECT_EQ(journal, (Journal{"p:Awake"}));
    p->SetEnabled(true);
    // OnEnable was recorded by SetEnabled itself, the rest by this frame. It is the third frame
    // and ends at 0.05 s, past the step due at 0.04 s, so it holds exactly one FixedUpdate.
    rt.RunFrames(1);
    EXPECT_EQ(journal, (Journal{"p:Awake", "p:OnEnable", "p:Start", "p:FixedUpdate", "p:Update", "p:LateUpdate"}));
}

// Adds a probe to a new object from inside its own Update, once.
// Each frame phase walks only the behaviours whose class replaced its callback: however a class
// came by its callbacks, they must all still run.
struct Calls {
    int fixed = 0, update = 0, late = 0;
};
class UpdatesOnly : public Behaviour {
    ZORBEL_COMPONENT(UpdatesOnly)
public:
    // Instantiate copies this pointer along with the component, so an original and its copy add to
    // the same counts.
    Calls* calls = nullptr;
    void Update() override { ++calls->update; }
};
class InheritsUpdate : public UpdatesOnly {  // Update from its base, LateUpdate of its own
    ZORBEL_COMPONENT(InheritsUpdate)
public:
    void LateUpdate() override { ++calls->late; }
};
class Quiet : public Behaviour {
    ZORBEL_COMPONENT(Quiet)
public:
    // Replaces no callback, so its counts must stay 0. The class below relies on this pointer for
    // its own count.
    Calls* calls = nullptr;
};
class LoudWithoutItsOwnName : public Quiet {  // derives without naming itself to the engine
protected:
    void FixedUpdate() override { ++calls->fixed; }
};
class PrivateCallbacks : public Behaviour {
    ZORBEL_COMPONENT(PrivateCallbacks)
public:
    Calls* calls = nullptr;

private:
    // Being private does not keep the engine from calling these: C++ checks access against the
    // class the call is made through, and the virtual call still ends up here.
    void FixedUpdate() override { ++calls->fixed; }
    void LateUpdate() override { ++calls->late; }
};

TEST_F(Lifecycle, EveryReplacedCallbackRunsHoweverTheClassCameByIt) {
    // Each count has its own allocation, so the pointers held by behaviours stay valid when this
    // vector grows.
    std::vector<std::unique_ptr<Calls>> keep;  // outlives the runtime
    Runtime rt;
    // Each kind and a copy of it share one count: six frames of 0.1 s hold five fixed steps, so a
    // callback run by both gives 10 fixed steps or 12 frames.
    struct Case {
        const char* what;
        // Adds the component, points it at a fresh count and returns that count, all in one
        // assignment expression.
        std::function<Calls*(GameObject*)> add;
        int fixed, update, late;
    };
    auto fresh = [&] { return keep.emplace_back(std::make_unique<Calls>()).get(); };
    const Case cases[] = {
        {"own Update", [&](GameObject* g) { return g->AddComponent<UpdatesOnly>()->calls = fresh(); }, 0, 12, 0},
        {"Update from its base", [&](GameObject* g) { return g->AddComponent<InheritsUpdate>()->calls = fresh(); },
         0, 12, 12},
        {"none", [&](GameObject* g) { return g->AddComponent<Quiet>()->calls = fresh(); }, 0, 0, 0},
        // Its copy is made by its base's copy operation, so only the original is one.
        {"derived without its own name",
         [&](GameObject* g) { return g->AddComponent<LoudWithoutItsOwnName>()->calls = fresh(); }, 5, 0, 0},
        {"private callbacks", [&](GameObject* g) { return g->AddComponent<PrivateCallbacks>()->calls = fresh(); },
         10, 0, 12},
    };
    std::vector<Calls*> made;
    for (const Case& c : cases) made.push_back(c.add(GameObject::Create(c.what)));
    auto* copies = GameObject::Create("copies");
    // The originals are looked up by the name they were created with. Copying before the first
    // frame gives original and copy the same six frames.
    for (const Case& c : cases) Instantiate(*GameObject::Find(c.what), copies->transform());
    rt.RunFrames(6);
    for (std::size_t i = 0; i < made.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(made[i]->fixed, c.fixed) << c.what;
        EXPECT_EQ(made[i]->update, c.update) << c.what;
        EXPECT_EQ(made[i]->late, c.late) << c.what;
    }
}

class Spawner : public Behaviour {
    ZORBEL_COMPONENT(Spawner)
public:
    Journal* journal = nullptr;
    bool done = false;
    void Update() override {
        if (done) return;
        // Set before the new object is made, so that one probe is spawned however many frames
        // follow.
        done = true;
        GameObject::Create("spawned")->AddComponent<JournalProbe>(journal, "s");
    }
};

TEST_F(Lifecycle, StartRunsBeforeTheFirstFixedUpdateAndUpdateOfALateComer) {
    Journal journal;  // outlives the runtime, whose teardown still records
    Runtime rt;
    auto* spawner = GameObject::Create("spawner")->AddComponent<Spawner>();
    spawner->journal = &journal;
    rt.RunFrames(1);  // the probe is made during Update: it wakes at once but starts next frame
    EXPECT_EQ(journal, (Journal{"s:Awake", "s:OnEnable"}));
    // 1/60 s frames against 1/50 s steps: run until a frame with a fixed step.
    rt.RunFrames(2);
    // Keeps the two indexed reads below in range. Entries 0 and 1 are the Awake and OnEnable from
    // the first frame; the second frame reaches 0.033 s and so holds the step due at 0.02 s, with
    // Start in front of it.
    ASSERT_GE(journal.size(), 4u);
    EXPECT_EQ(journal[2], "s:Start");
    EXPECT_EQ(journal[3], "s:FixedUpdate");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "s:Start"), 1);
}

// Activates another object from one of its callbacks.
class Waker : public JournalProbe {
    ZORBEL_COMPONENT(Waker)
public:
    using JournalProbe::JournalProbe;
    GameObject* target = nullptr;
    std::string when;
    void Start() override {
        Note("Start");
        Wake("Start");
    }
    void FixedUpdate() override { Wake("FixedUpdate"); }
    void Update() override {
        Note("Update");
        Wake("Update");
    }
    void LateUpdate() override { Wake("LateUpdate"); }

private:
    // Each callback passes its own name, and the one equal to `when` activates the target.
    // Clearing the target afterwards makes the waking happen once.
    void Wake(const char* now) {
        if (target && when == now) {
            target->SetActive(true);
            target = nullptr;
        }
    }
};

// Whatever wakes a behaviour, and however long nothing did, it starts before its first Update (and
// once): an object registered before its waker, woken from each phase of a frame, after idle frames.
TEST_F(Lifecycle, ABehaviourWokenAtAnyPointOfAFrameStartsBeforeItsFirstUpdate) {
    for (const char* when : {"Start", "FixedUpdate", "Update", "LateUpdate"}) {
        Journal journal;
        Runtime rt;
        // Created before the waker, so a phase that walks behaviours in order has already passed
        // the sleeper when the waker acts.
        auto* sleeper = GameObject::Create("sleeper");
        sleeper->SetActive(false);
        sleeper->AddComponent<JournalProbe>(&journal, "z");
        auto* waker = GameObject::Create("waker")->AddComponent<Waker>(&journal, "w");
        rt.RunFrames(30);  // idle frames: nothing new to start
        journal.clear();
        waker->when = when;
        waker->target = sleeper;
        // The first waker started during the idle frames, and Start runs once, so setting its
        // target now would wake nobody. A new waker is needed for this case.
        if (std::string(when) == "Start") {
            // A late comer whose Start does the waking.
            waker = GameObject::Create("late")->AddComponent<Waker>(&journal, "w2");
            waker->when = when;
            waker->target = sleeper;
        }
        // Six frames make 0.1 s, long enough to be sure of a fixed step for the FixedUpdate case.
        rt.RunFrames(6);
        auto first = [&](const char* entry) {
            // An entry that is not found gives the size of the journal, which the assertion below
            // uses to detect a missing Update.
            return std::find(journal.begin(), journal.end(), entry) - journal.begin();
        };
        // Without this check a missing Update would count as the last position, and the order test
        // after it could pass for nothing.
        ASSERT_NE(first("z:Update"), static_cast<long>(journal.size())) << when;
        EXPECT_LT(first("z:Start"), first("z:Update")) << when;
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "z:Start"), 1) << when;
    }
}

// One row of the table further down: a name for the test, the action to carry out, and the
// activation callbacks it must cause, in order.
struct ActivationCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get what
    // they need as arguments.
    void (*act)(GameObject* parent, GameObject* child, JournalProbe* probe);
    Journal expected;
};

class ActivationCallbacks : public Lifecycle, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationCallbacks, FollowActivationEnablingAndDestroy) {
    Journal journal;  // outlives the runtime, whose teardown still records
    Runtime rt;
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    auto* probe = child->AddComponent<JournalProbe>(&journal, "c");
    // Lets the probe wake and start first, so that after the clear the journal holds just what the
    // action causes.
    rt.RunFrames(1);
    journal.clear();
    GetParam().act(parent, child, probe);
    // Only the activation callbacks matter here.
    Journal seen;
    for (auto& e : journal)
        if (e == "c:OnEnable" || e == "c:OnDisable" || e == "c:OnDestroy") seen.push_back(e);
    EXPECT_EQ(seen, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActivationCallbacks,
    ::testing::Values(
        ActivationCase{"ParentOffOn",
                       [](GameObject* p, GameObject*, JournalProbe*) {
                           p->SetActive(false);
                           p->SetActive(true);
                       },
                       {"c:OnDisable", "c:OnEnable"}},
        ActivationCase{"SelfOffTwice",
                       [](GameObject*, GameObject* c, JournalProbe*) {
                           c->SetActive(false);
                           // The object is already inactive, so this call changes nothing and
                           // sends no second OnDisable.
                           c->SetActive(false);
                       },
                       {"c:OnDisable"}},
        ActivationCase{"ChildOffUnderInactiveParentIsSilent",
                       [](GameObject* p, GameObject* c, JournalProbe*) {
                           p->SetActive(false);
                           // The probe was already disabled through the parent, so this is silent.
                           // It also keeps the probe off when the parent comes back, hence no
                           // OnEnable.
                           c->SetActive(false);
                           p->SetActive(true);
                       },
                       {"c:OnDisable"}},
        ActivationCase{"DisableEnable",
                       [](GameObject*, GameObject*, JournalProbe* b) {
                           b->SetEnabled(false);
                           b->SetEnabled(true);
                       },
                       {"c:OnDisable", "c:OnEnable"}},
        ActivationCase{"DisabledWhileInactiveStaysSilentOnReactivation",
                       [](GameObject* p, GameObject*, JournalProbe* b) {
                           p->SetActive(false);
                           // Clearing the flag under an inactive parent records nothing, but it is
                           // remembered: reactivating the parent does not enable the probe.
                           b->SetEnabled(false);
                           p->SetActive(true);
                       },
                       {"c:OnDisable"}},
        ActivationCase{"DestroyParent",
                       [](GameObject* p, GameObject*, JournalProbe*) {
                           Destroy(p);
                           // Destroy waits for the end of a frame, so one has to run before the
                           // callbacks can be recorded. The runtime is reached through Current()
                           // because the lambda has no capture.
                           Runtime::Current().RunFrames(1);
                       },
                       {"c:OnDisable", "c:OnDestroy"}},
        ActivationCase{"DestroyAfterDeactivationDisablesOnce",
                       [](GameObject*, GameObject* c, JournalProbe*) {
                           // Deactivation already sent OnDisable, so the destruction adds
                           // OnDestroy alone.
                           c->SetActive(false);
                           Destroy(c);
                           Runtime::Current().RunFrames(1);
                       },
                       {"c:OnDisable", "c:OnDestroy"}},
        ActivationCase{"DestroyTheComponent",
                       [](GameObject*, GameObject*, JournalProbe* b) {
                           // Here the component goes and its object stays, yet the probe sees the
                           // same two callbacks.
                           Destroy(b);
                           Runtime::Current().RunFrames(1);
                       },
                       {"c:OnDisable", "c:OnDestroy"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, PauseAndQuitReachEveryBehaviour) {
    Journal journal;  // outlives the runtime, whose teardown still records
    Runtime rt;
    GameObject::Create("a")->AddComponent<JournalProbe>(&journal, "a");
    GameObject::Create("b")->AddComponent<JournalProbe>(&journal, "b");
    rt.RunFrames(1);
    journal.clear();
    // The notifications go out inside SetPaused; no frame runs before the journal is compared.
    // Both behaviours hear of the pause before either hears of the resume.
    rt.SetPaused(true);
    rt.SetPaused(true);  // no change, no second notification
    rt.SetPaused(false);
    EXPECT_EQ(journal, (Journal{"a:Pause", "b:Pause", "a:Resume", "b:Resume"}));
    journal.clear();
    EXPECT_FALSE(Application::isQuitting());
    rt.Quit();
    EXPECT_TRUE(Application::isQuitting());
    // A second Quit sends nothing more, so each behaviour has one Quit entry.
    rt.Quit();
    EXPECT_EQ(journal, (Journal{"a:Quit", "b:Quit"}));
}

class StepCounter : public Behaviour {
    ZORBEL_COMPONENT(StepCounter)
public:
    int steps = 0;
    // The -1 cannot be mistaken for a real delta and remains if no fixed step ever ran.
    float seenDelta = -1, seenFixedDelta = -1;
    bool inFixed = false;
    void FixedUpdate() override {
        ++steps;
        seenDelta = Time::deltaTime();
        seenFixedDelta = Time::fixedDeltaTime();
        // Recorded here because the flag is true only during a fixed step; the test checks that it
        // reads false once the frames are over.
        inFixed = Time::inFixedTimeStep();
    }
};

// The expected count is frameSeconds * timeScale * frames / fixedSeconds, rounded down to whole
// steps: 1/60 * 2 * 60 / 0.02 = 100 for the double speed row.
struct StepCase {
    double frameSeconds;
    float fixedSeconds;
    float timeScale;
    int frames;
    int expectedSteps;
};

class FixedSteps : public Lifecycle, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedSteps, AccumulateScaledTimeIntoWholeSteps) {
    const StepCase& c = GetParam();
    RuntimeOptions options;
    options.frameSeconds = c.frameSeconds;
    Runtime rt(std::move(options));
    Time::SetFixedDeltaTime(c.fixedSeconds);
    Time::SetTimeScale(c.timeScale);
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    rt.RunFrames(c.frames);
    EXPECT_EQ(counter->steps, c.expectedSteps);
    // With time frozen FixedUpdate never runs, and the recorded values would still be their
    // starting ones.
    if (c.expectedSteps > 0) {
        EXPECT_FLOAT_EQ(counter->seenDelta, c.fixedSeconds);  // deltaTime reads the step inside FixedUpdate
        EXPECT_FLOAT_EQ(counter->seenFixedDelta, c.fixedSeconds);
        EXPECT_TRUE(counter->inFixed);
    }
    EXPECT_FALSE(Time::inFixedTimeStep());
}

// The long row guards against rounding errors that add up over 600 frames, and the two-step row
// shows that one frame can hold several steps. In the last row half speed for two seconds gives
// one scaled second, so 50 steps.
INSTANTIATE_TEST_SUITE_P(Cases, FixedSteps,
                         ::testing::Values(StepCase{1.0 / 60, 0.02f, 1, 60, 50},     // one second
                                           StepCase{1.0 / 60, 0.02f, 1, 600, 500},   // ten seconds, no drift
                                           StepCase{0.04, 0.02f, 1, 25, 50},         // two steps a frame
                                           StepCase{1.0 / 60, 0.02f, 2, 60, 100},    // double speed
                                           StepCase{1.0 / 60, 0.02f, 0, 60, 0},      // frozen
                                           StepCase{1.0 / 60, 0.02f, 0.5f, 120, 50}));

TEST_F(Lifecycle, AHugeFrameIsCappedSoTheStepsCannotSpiral) {
    Runtime rt;
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    // The clock is moved by hand and a single Frame() follows, so all ten seconds land in one
    // frame.
    rt.manualClock()->Advance(10);
    rt.Frame();
    // The frame counts as the maximum delta (1/3 s): 16 steps of 1/50 s, not 500.
    EXPECT_EQ(counter->steps, 16);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 10.f);
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndFlagged) {
    Journal journal;  // outlives the runtime, whose teardown still records
    Runtime rt;
    auto* go = GameObject::Create("doomed");
    auto* probe = go->AddComponent<JournalProbe>(&journal, "d");
    // The Ref turns false when its target is freed, whereas the raw pointers go and probe must not
    // be used after the next frame.
    Ref<JournalProbe> ref = probe;
    rt.RunFrames(1);
    journal.clear();
    Destroy(go);
    Destroy(go);  // twice is once
    EXPECT_TRUE(go->IsDestroyPending());
    EXPECT_TRUE(probe->IsDestroyPending());
    EXPECT_EQ(go->GetComponent<JournalProbe>(), probe);  // still answers
    EXPECT_EQ(GameObject::Find("doomed"), go);
    // Asking for destruction sends no callback yet; OnDisable and OnDestroy wait for the flush at
    // the end of the frame.
    EXPECT_TRUE(journal.empty());
    rt.RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::Find("doomed"), nullptr);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "d:OnDestroy"), 1);
}

TEST_F(Lifecycle, DestroyWithADelayWaitsThatManyScaledSeconds) {
    Runtime rt;
    auto* go = GameObject::Create("later");
    Ref<GameObject> ref = go;
    Destroy(go, 0.5f);
    // A delayed request does not mark the object; it counts as pending only once the delay has
    // passed.
    EXPECT_FALSE(go->IsDestroyPending());
    rt.RunFrames(29);
    EXPECT_TRUE(ref);
    rt.RunFrames(1);  // 30 frames of 1/60 s
    EXPECT_FALSE(ref);

    auto* frozen = GameObject::Create("frozen");
    Ref<GameObject> frozenRef = frozen;
    Destroy(frozen, 0.25f);
    Time::SetTimeScale(0);
    // A whole second passes on the clock, four times the delay, but at time scale 0 none of it
    // counts. After the scale returns, the full 0.25 s is still needed.
    rt.AdvanceSeconds(1);
    EXPECT_TRUE(frozenRef);
    Time::SetTimeScale(1);
    rt.AdvanceSeconds(0.25);
    EXPECT_FALSE(frozenRef);
}

// Destroys another object from its own OnDestroy.
class Chain : public Behaviour {
    ZORBEL_COMPONENT(Chain)
public:
    // Held as a Ref so that OnDestroy can tell whether the other object still exists before
    // destroying it.
    Ref<GameObject> next;
    void OnDestroy() override {
        if (next) Destroy(next.get());
    }
};

TEST_F(Lifecycle, ADestroyAskedForDuringTheFlushIsFreedInTheSameFrame) {
    Runtime rt;
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    a->AddComponent<Chain>()->next = b;
    Ref<GameObject> rb = b;
    // Only the first object is named here. The second is requested from the first one's OnDestroy,
    // while the flush is already running, and must not be left for the next frame.
    Destroy(a);
    rt.RunFrames(1);
    EXPECT_FALSE(rb);
}

// Destroys its own object from inside a lifecycle callback, at once.
class SelfDestroyer : public Behaviour {
    ZORBEL_COMPONENT(SelfDestroyer)
public:
    // Runs inside AddComponent, so both the component and its object are gone before that call
    // returns.
    void Awake() override { DestroyImmediate(gameObject()); }
};

TEST_F(Lifecycle, AnObjectDestroyedImmediatelyInsideItsAwakeIsGoneCleanly) {
    Runtime rt;
    auto* go = GameObject::Create("self");
    Ref<GameObject> ref = go;
    // The returned pointer is left unused, since the component it would name no longer exists.
    go->AddComponent<SelfDestroyer>();
    EXPECT_FALSE(ref);
    // Two more frames show that no later phase still tries to start or update the freed behaviour,
    // and the world ends up empty.
    rt.RunFrames(2);
    EXPECT_EQ(rt.world().objectCount(), 0u);
}

}  // namespace
