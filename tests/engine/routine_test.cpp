/*
 * Tests the engine's coroutines frame by frame: when the first step runs, in which frame a wait
 * ends, and what stops and frees a routine. A test starts a routine on a behaviour, advances the
 * runtime by whole frames, then compares what the routine wrote through the pointers it was given.
 * The frame count is 0 before the first frame runs, so an expected number counts the frames run so
 * far in that test. The first step happens inside StartCoroutine, which makes a step count one
 * higher than the number of frames the routine has lived through.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/Journal.h"
#include "support/LogCapture.h"

using namespace engine;
using test::Journal;

namespace {

// Counts the destruction of a routine's frame: its locals go when the routine is freed.
struct FrameSentinel {
    // Must point to something that outlives the routine, because the destructor writes through it
    // whenever the frame is finally destroyed.
    int* freed;
    ~FrameSentinel() { ++*freed; }
};

// A behaviour that only owns routines; the routines are free functions that get what they need.
class Owner : public Behaviour {
    ZORBEL_COMPONENT(Owner)
};

// Endless on purpose: it can only end by being stopped or by losing its owner, so a rise in freed
// proves that the engine destroyed the frame. The sentinel is built in the first step, hence a
// routine that never ran leaves freed at 0 even when its frame is destroyed.
Coroutine CountFrames(int* steps, int* freed) {
    FrameSentinel s{freed};
    for (;;) {
        ++*steps;
        co_await WaitForNextFrame();
    }
}

class Routines : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    Owner* MakeOwner(const char* name = "owner") { return GameObject::Create(name)->AddComponent<Owner>(); }
    // Counters a routine writes to; they outlive the runtime, whose teardown frees the routines.
    int* Int() { return &ints_.emplace_back(0); }
    Journal journal;  // outlives the runtime, whose teardown still records
    // A deque, since emplace_back leaves references to earlier elements valid; tests hold several
    // of these counters at once, and a growing vector would leave the older ones dangling.
    std::deque<int> ints_;
    // Declared last so that it is destroyed first, while the journal and the counters still exist.
    Runtime rt;
};

TEST_F(Routines, TheFirstStepRunsInsideStartCoroutineAndTheRestOncePerFrame) {
    int &steps = *Int(), &freed = *Int();
    auto handle = MakeOwner()->StartCoroutine(CountFrames(&steps, &freed));
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(handle.running());
    rt.RunFrames(3);
    // One step in the call plus three frames gives 4.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(freed, 0);
}

enum class WaitKind { Scaled, Realtime };
struct WaitCase {
    const char* name;
    WaitKind kind;
    float seconds;
    float timeScale;
    int expectedFrame;  // frame in which the routine goes on; -1: not within 120 frames
};

// Writes the frame number only after the wait, so the caller's initial -1 survives for as long as
// the routine is held.
Coroutine WaitOnce(WaitKind kind, float seconds, std::int64_t* resumedAt) {
    if (kind == WaitKind::Scaled) co_await WaitForSeconds(seconds);
    else co_await WaitForSecondsRealtime(seconds);
    *resumedAt = Time::frameCount();
}

class Waits : public Routines, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(Waits, ResumeWhenTheirTimeHasPassed) {
    const WaitCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    std::int64_t resumedAt = -1;
    MakeOwner()->StartCoroutine(WaitOnce(c.kind, c.seconds, &resumedAt));
    // Runs single frames and stops as soon as the routine has gone on; a wait that never ends
    // leaves -1 after 120 frames, which is what the frozen case expects.
    for (int i = 0; i < 120 && resumedAt < 0; ++i) rt.RunFrames(1);
    EXPECT_EQ(resumedAt, c.expectedFrame);
}

// The numbers rest on 60 frames per unscaled second: 0.5 s is 30 frames, at double speed 15.
// Scaled time stands still at scale 0, while a realtime wait takes its 30 frames at scale 0 and at
// scale 2 alike. Zero and negative waits still give up the current step and end in frame 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Waits,
    ::testing::Values(WaitCase{"HalfASecond", WaitKind::Scaled, 0.5f, 1, 30},
                      WaitCase{"ZeroStillWaitsAFrame", WaitKind::Scaled, 0, 1, 1},
                      WaitCase{"NegativeIsZero", WaitKind::Scaled, -1, 1, 1},
                      WaitCase{"DoubleSpeed", WaitKind::Scaled, 0.5f, 2, 15},
                      WaitCase{"FrozenNeverEnds", WaitKind::Scaled, 0.5f, 0, -1},
                      WaitCase{"RealtimeUnderFrozenTime", WaitKind::Realtime, 0.5f, 0, 30},
                      WaitCase{"RealtimeIgnoresSpeed", WaitKind::Realtime, 0.5f, 2, 30},
                      WaitCase{"RealtimeZeroWaitsAFrame", WaitKind::Realtime, 0, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

Coroutine WaitForFlag(const bool* flag, std::int64_t* resumedAt) {
    // Captures the pointer, not the value, so a change the test makes between frames is seen at
    // the next check.
    co_await WaitUntil([flag] { return *flag; });
    *resumedAt = Time::frameCount();
}

TEST_F(Routines, WaitUntilChecksOnceAFrameFromTheNextFrameOn) {
    bool flag = true;
    std::int64_t resumedAt = -1;
    MakeOwner()->StartCoroutine(WaitForFlag(&flag, &resumedAt));
    EXPECT_EQ(resumedAt, -1);  // never inside the call, even when already true
    rt.RunFrames(1);
    EXPECT_EQ(resumedAt, 1);

    flag = false;
    resumedAt = -1;
    MakeOwner("second")->StartCoroutine(WaitForFlag(&flag, &resumedAt));
    rt.RunFrames(5);
    EXPECT_EQ(resumedAt, -1);
    flag = true;
    rt.RunFrames(1);
    // Frame 1 ended the first wait, frames 2 to 6 found the flag false, and frame 7 is the first
    // to find it true.
    EXPECT_EQ(resumedAt, 7);
}

// Takes the shared pointer by value, so the coroutine's frame holds its own share of the operation
// across the suspension.
Coroutine WaitForOperation(std::shared_ptr<AsyncOperation> op, std::int64_t* resumedAt) {
    co_await WaitForAsync(op);
    *resumedAt = Time::frameCount();
}

TEST_F(Routines, WaitForAsyncEndsWithTheOperation) {
    auto op = std::make_shared<AsyncOperation>();
    std::int64_t resumedAt = -1;
    MakeOwner()->StartCoroutine(WaitForOperation(op, &resumedAt));
    rt.RunFrames(3);
    EXPECT_EQ(resumedAt, -1);
    op->Complete();
    rt.RunFrames(1);
    EXPECT_EQ(resumedAt, 4);

    // An operation already done does not hold the routine at all.
    resumedAt = -1;
    MakeOwner("second")->StartCoroutine(WaitForOperation(op, &resumedAt));
    // No frame has run since the operation completed in the check above, so 4 is still the current
    // frame: the whole routine ran inside StartCoroutine.
    EXPECT_EQ(resumedAt, 4);
}

// Journals its Update and LateUpdate and starts an end-of-frame routine from Update.
class EndOfFrameUser : public test::JournalProbe {
    ZORBEL_COMPONENT(EndOfFrameUser)
public:
    using JournalProbe::JournalProbe;
    bool started = false;
    void Update() override {
        Note("Update");
        // The first step runs within this call and suspends at the end-of-frame wait, so Update
        // returns before anything is noted. The flag limits it to one routine, which is why the
        // second frame has no endOfFrame entry.
        if (!started) StartCoroutine(AtEnd());
        started = true;
    }

private:
    Coroutine AtEnd() {
        co_await WaitForEndOfFrame();
        Note("endOfFrame");
    }
};

TEST_F(Routines, WaitForEndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    GameObject::Create("e")->AddComponent<EndOfFrameUser>(&journal, "e");
    rt.RunFrames(2);
    EXPECT_EQ(test::Since(journal, 2), (Journal{"e:Start", "e:Update", "e:LateUpdate", "e:endOfFrame", "e:FixedUpdate",
                                                "e:Update", "e:LateUpdate"}));
}

std::string Frame(const char* what) { return std::string(what) + " " + std::to_string(Time::frameCount()); }

// Started before frame 1, it passes through frame 1 to its end, then two next-frame waits carry it
// through frame 2 to frame 3. In frame 2 it has no end-of-frame wait of its own, which leaves that
// pass to the other routine.
Coroutine MixedWaits(Journal* journal) {
    co_await WaitForNextFrame();
    journal->push_back(Frame("next"));
    co_await WaitForEndOfFrame();
    journal->push_back(Frame("end"));
    co_await WaitForNextFrame();
    co_await WaitForNextFrame();
    journal->push_back(Frame("next"));
    co_await WaitForEndOfFrame();
    journal->push_back(Frame("end"));
}

Coroutine EndOfFrameFirst(Journal* journal) {
    co_await WaitForEndOfFrame();
    journal->push_back(Frame("first step's end"));
}

// Frames in which no routine waits for their end skip that pass: a wait for the end of the frame
// begun in any step (a later one inside a frame, a first one between frames) still ends at the end
// of that frame (of the next one, begun between frames), frames without such waits in between.
TEST_F(Routines, EveryWaitForTheEndOfTheFrameEndsInTheFrameItBegan) {
    auto* owner = MakeOwner();
    owner->StartCoroutine(MixedWaits(&journal));
    rt.RunFrames(1);
    // Begun between frames 1 and 2, so its wait belongs to frame 2.
    owner->StartCoroutine(EndOfFrameFirst(&journal));
    rt.RunFrames(5);
    EXPECT_EQ(journal, (Journal{"next 1", "end 1", "first step's end 2", "next 3", "end 3"}));
}

// With frames at 0 the loop body is never entered, so the routine finishes without suspending
// once.
Coroutine Child(int frames, Journal* journal) {
    journal->push_back("child begins");
    for (int i = 0; i < frames; ++i) co_await WaitForNextFrame();
    journal->push_back("child ends " + std::to_string(Time::frameCount()));
}

Coroutine Parent(int childFrames, Journal* journal) {
    journal->push_back("parent begins");
    // Awaits the routine itself rather than a handle: the child is not passed to StartCoroutine
    // but begins as part of the parent's step.
    co_await Child(childFrames, journal);
    journal->push_back("parent goes on " + std::to_string(Time::frameCount()));
}

TEST_F(Routines, AnAwaitedRoutineRunsToItsEndBeforeTheAwaiterGoesOn) {
    MakeOwner()->StartCoroutine(Parent(2, &journal));
    EXPECT_EQ(journal, (Journal{"parent begins", "child begins"}));
    rt.RunFrames(3);
    // The awaiter goes on in the very frame its child ends.
    EXPECT_EQ(journal, (Journal{"parent begins", "child begins", "child ends 2", "parent goes on 2"}));
}

TEST_F(Routines, AnAwaitedRoutineThatNeverSuspendsDoesNotCostAFrame) {
    MakeOwner()->StartCoroutine(Parent(0, &journal));
    EXPECT_EQ(journal, (Journal{"parent begins", "child begins", "child ends 0", "parent goes on 0"}));
}

// Waits for a routine that was started on its own, and so runs whether or not somebody awaits it.
Coroutine AwaitHandle(CoroutineHandle other, Journal* journal) {
    co_await other;
    journal->push_back("waited " + std::to_string(Time::frameCount()));
}

TEST_F(Routines, AStartedRoutineCanBeAwaitedByItsHandle) {
    auto* owner = MakeOwner();
    auto handle = owner->StartCoroutine(Child(3, &journal));
    owner->StartCoroutine(AwaitHandle(handle, &journal));
    rt.RunFrames(4);
    EXPECT_EQ(journal, (Journal{"child begins", "child ends 3", "waited 3"}));
}

TEST_F(Routines, StopCoroutineAndStopAllCoroutinesFreeTheRoutines) {
    int &a = *Int(), &b = *Int(), &c = *Int(), &freedA = *Int(), &freedB = *Int(), &freedC = *Int();
    auto* owner = MakeOwner();
    auto* other = MakeOwner("other");
    auto ha = owner->StartCoroutine(CountFrames(&a, &freedA));
    owner->StartCoroutine(CountFrames(&b, &freedB));
    other->StartCoroutine(CountFrames(&c, &freedC));
    owner->StopCoroutine(ha);
    EXPECT_FALSE(ha.running());
    // Checked with no frame in between: stopping a suspended routine destroys its frame within the
    // call.
    EXPECT_EQ(freedA, 1);
    owner->StopCoroutine(ha);  // twice is harmless
    rt.RunFrames(2);
    EXPECT_EQ(a, 1);
    // One step at the start and two frames make 3; the stopped routine stays at its first step.
    EXPECT_EQ(b, 3);
    owner->StopAllCoroutines();
    EXPECT_EQ(freedB, 1);
    rt.RunFrames(2);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 5);  // another behaviour's routine is not touched
    EXPECT_EQ(freedC, 0);
}

// A routine that stops itself (or all of its owner's) after a number of steps.
class SelfStopper : public Behaviour {
    ZORBEL_COMPONENT(SelfStopper)
public:
    int steps = 0, freed = 0;
    bool all = false;
    CoroutineHandle handle;
    Coroutine Run() {
        FrameSentinel s{&freed};
        for (;;) {
            ++steps;
            // The third step comes in the second frame, long after the test has stored the handle;
            // during the first step, inside StartCoroutine, the handle is not assigned yet.
            if (steps == 3) {
                if (all) StopAllCoroutines();
                else StopCoroutine(handle);
            }
            // A coroutine may only be destroyed while suspended, so the stop above cannot free the
            // frame on the spot: the body still runs on to this point, and the locals must go
            // after that, exactly once.
            co_await WaitForNextFrame();
        }
    }
};

TEST_F(Routines, ARoutineCanStopItselfFromInside) {
    for (bool all : {false, true}) {
        auto* s = GameObject::Create("s")->AddComponent<SelfStopper>();
        s->all = all;
        s->handle = s->StartCoroutine(s->Run());
        rt.RunFrames(5);
        EXPECT_EQ(s->steps, 3) << "all=" << all;
        EXPECT_EQ(s->freed, 1) << "all=" << all;
        EXPECT_FALSE(s->handle.running());
    }
}

TEST_F(Routines, ARoutineNeverOutlivesItsOwnersDestructionOrDeactivation) {
    struct Case {
        const char* name;
        void (*act)(Owner*);
        int steps;  // a deferred destroy lets the routine run once more, in the frame it was asked for
    };
    // Each routine has made 2 steps when its action is applied: one at the start and one in the
    // first frame. Immediate destruction and deactivation, even through a parent, leave it at 2.
    const Case cases[] = {
        {"destroy object", [](Owner* o) { Destroy(o->gameObject()); }, 3},
        {"destroy component", [](Owner* o) { Destroy(o); }, 3},
        {"destroy at once", [](Owner* o) { DestroyImmediate(o->gameObject()); }, 2},
        {"deactivate", [](Owner* o) { o->gameObject()->SetActive(false); }, 2},
        {"deactivate parent",
         [](Owner* o) {
             auto* parent = GameObject::Create("parent");
             o->transform()->SetParent(parent->transform());
             parent->SetActive(false);
         },
         2},
    };
    for (const Case& c : cases) {
        int &steps = *Int(), &freed = *Int();
        auto* owner = MakeOwner();
        // The owner may be destroyed by the action, so the later code goes through this reference
        // and tests it first.
        Ref<GameObject> go = owner->gameObject();
        auto handle = owner->StartCoroutine(CountFrames(&steps, &freed));
        rt.RunFrames(1);
        c.act(owner);
        rt.RunFrames(1);
        EXPECT_EQ(freed, 1) << c.name;
        EXPECT_FALSE(handle.running()) << c.name;
        if (go) go->SetActive(true);
        // In the parent case the object itself was never switched off; only reactivating the
        // parent makes it active again.
        if (go && go->transform()->parent()) go->transform()->parent()->gameObject()->SetActive(true);
        rt.RunFrames(2);
        EXPECT_EQ(steps, c.steps) << c.name;  // not resumed after reactivation
    }
}

TEST_F(Routines, DisablingTheBehaviourLeavesItsRoutinesRunning) {
    int &steps = *Int(), &freed = *Int();
    auto* owner = MakeOwner();
    owner->StartCoroutine(CountFrames(&steps, &freed));
    // Only the component is disabled; its game object stays active, and that is what routines
    // depend on.
    owner->SetEnabled(false);
    rt.RunFrames(2);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(freed, 0);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefusedWithAnError) {
    test::LogCapture log;
    int &steps = *Int(), &freed = *Int();
    auto* owner = MakeOwner("sleeper");
    owner->gameObject()->SetActive(false);
    auto handle = owner->StartCoroutine(CountFrames(&steps, &freed));
    EXPECT_FALSE(handle.running());
    EXPECT_EQ(steps, 0);  // never run (the sanitizer's leak check sees that it is freed)
    EXPECT_TRUE(log.Contains(LogType::Error, "Coroutine couldn't be started because the game object 'sleeper' is inactive"));
}

Coroutine ThrowOnSecondStep(int* steps) {
    ++*steps;
    co_await WaitForNextFrame();
    ++*steps;
    throw std::runtime_error("routine broke");
}

TEST_F(Routines, AnExceptionEndsOnlyTheRoutineThatThrew) {
    test::LogCapture log;
    int &bad = *Int(), &good = *Int(), &freed = *Int();
    auto* owner = MakeOwner();
    auto handle = owner->StartCoroutine(ThrowOnSecondStep(&bad));
    owner->StartCoroutine(CountFrames(&good, &freed));
    rt.RunFrames(3);
    EXPECT_EQ(bad, 2);
    EXPECT_FALSE(handle.running());
    // One step at the start and one in each of three frames, including the frame in which the
    // other routine of the same owner threw.
    EXPECT_EQ(good, 4);
    // The log must carry both the exception's type and its message.
    EXPECT_TRUE(log.Contains("std::runtime_error"));
    EXPECT_TRUE(log.Contains("routine broke"));
}

}  // namespace
