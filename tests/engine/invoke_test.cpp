/*
 * Schedules delayed and repeating calls on a behaviour and checks the exact frames in which they
 * run. Run() steps the engine and records the frame number for each growth of a shared counter, so
 * timing and call count are compared together. Delays count in scaled time, 1/60 s a frame by
 * default, and calls end with CancelInvoke or with their owner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

class Caller : public Behaviour {
    ZORBEL_COMPONENT(Caller)
};

class Invokes : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        caller = GameObject::Create("caller")->AddComponent<Caller>();
    }
    // The frames in which `calls` grew, over `frames` frames.
    std::vector<std::int64_t> Run(int frames) {
        std::vector<std::int64_t> at;
        for (int i = 0; i < frames; ++i) {
            int before = calls;
            rt.RunFrames(1);
            // A frame that made several calls is listed once per call, so doubled calls show up as
            // repeated numbers.
            for (int k = before; k < calls; ++k) at.push_back(Time::frameCount());
        }
        return at;
    }
    Runtime rt;
    Caller* caller = nullptr;
    int calls = 0;
};

TEST_F(Invokes, InvokeRunsOnceAfterItsDelayInScaledTime) {
    caller->Invoke([this] { ++calls; }, 0.5f);
    EXPECT_TRUE(caller->IsInvoking());
    // 0.5 s at 1/60 s a frame falls due in frame 30.
    EXPECT_EQ(Run(60), (std::vector<std::int64_t>{30}));
    EXPECT_FALSE(caller->IsInvoking());
}

TEST_F(Invokes, AZeroDelayWaitsForTheNextFrame) {
    caller->Invoke([this] { ++calls; }, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Run(3), (std::vector<std::int64_t>{1}));
}

TEST_F(Invokes, InvokeRepeatingKeepsItsPeriodAndStopsWithTime) {
    caller->InvokeRepeating([this] { ++calls; }, 0.5f, 0.25f);
    EXPECT_EQ(Run(90), (std::vector<std::int64_t>{30, 45, 60, 75, 90}));
    // The 60 frozen frames still count as frames but bring the next call no nearer: 90 + 60 + 15 =
    // 165.
    Time::SetTimeScale(0);
    EXPECT_TRUE(Run(60).empty());
    Time::SetTimeScale(1);
    EXPECT_EQ(Run(15), (std::vector<std::int64_t>{165}));
}

TEST_F(Invokes, CancelInvokeStopsEveryCallOfTheBehaviourAlsoFromInside) {
    auto* other = GameObject::Create("other")->AddComponent<Caller>();
    int otherCalls = 0;
    other->Invoke([&] { ++otherCalls; }, 0.1f);
    caller->Invoke([this] { ++calls; }, 0.1f);
    caller->InvokeRepeating([this] { ++calls; }, 0, 0.1f);
    caller->CancelInvoke();
    EXPECT_FALSE(caller->IsInvoking());
    EXPECT_TRUE(other->IsInvoking());
    EXPECT_TRUE(Run(30).empty());
    EXPECT_EQ(otherCalls, 1);

    caller->InvokeRepeating(
        [this] {
            if (++calls == 2) caller->CancelInvoke();
        },
        0, 0.1f);
    Run(60);
    EXPECT_EQ(calls, 2);
}

TEST_F(Invokes, ADestroyedOwnerDropsItsCalls) {
    caller->InvokeRepeating([this] { ++calls; }, 0.1f, 0.1f);
    // 0.1 s is six frames, so seven frames hold one call, and the second would come in frame 12.
    Run(7);
    ASSERT_EQ(calls, 1);
    Destroy(caller->gameObject());
    Run(30);
    EXPECT_EQ(calls, 1);
}

TEST_F(Invokes, ACallMayAddMoreCallsSafely) {
    caller->InvokeRepeating(
        [this] {
            ++calls;
            // Frame 1 sets calls to 1 and queues 20 calls; frame 2 runs them, 1 + 20 * 100 = 2001.
            // The repeating call itself is not due again for a second.
            for (int i = 0; i < 20; ++i) caller->Invoke([this] { calls += 100; }, 0);
        },
        0, 1);
    Run(2);
    EXPECT_EQ(calls, 2001);  // 20 one-shot calls in the frame after, none in the frame they were added
}

}  // namespace
