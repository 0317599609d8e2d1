/*
 * Exercises delayed actions, per-frame listeners and one-shot particle effects, all reached
 * through MonoHelper. The helper runs the delays itself and passes listeners to a separate
 * MonoWorker object, so the two can have different lifetimes. Each test has its own Runtime and
 * moves time by hand with RunFrames or AdvanceSeconds, which makes the exact frame of each action
 * checkable. Time scale is global and has to be put back by the test that changes it.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "MyCommon/Helper/MonoHelper.h"
#include "engine/Engine.h"
#include "engine/effects/ParticleSystem.h"
#include "support/LogCapture.h"

using Common::MonoHelper;
using Common::MonoWorker;
using namespace engine;

namespace {

class MonoHelperTest : public ::testing::Test {
  protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    // Adds one for each object whose name is equal; returning true from the callback keeps the
    // walk going to the end.
    int CountNamed(std::string_view name) {
        int n = 0;
        rt.world().Walk(true, [&](GameObject* go) {
            n += go->name == name;
            return true;
        });
        return n;
    }
    Runtime rt;
};

struct FrameCase {
    // Zero and negative numbers mean at once, inside the call itself.
    int frameNumber;
    int expectedFrame;  // 0: before the call returned
};

class FrameDelay : public MonoHelperTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameDelay, RunsTheActionOnceInTheFrameAsked) {
    const FrameCase c = GetParam();
    rt.RunFrames(1);
    std::vector<int> ranIn;
    int frame = 0;
    // The action records the current value of frame, which is still 0 during this call. That tells
    // an immediate run (0) from one in the next frame (1).
    MonoHelper::Instance()->StartCoroutine_NextFrame([&] { ranIn.push_back(frame); }, c.frameNumber);
    // The loop writes the same variable the action reads, so it must not declare its own. Five
    // frames leave at least one after the longest delay, where a second run would show up.
    for (frame = 1; frame <= 5; ++frame) rt.RunFrames(1);
    EXPECT_EQ(ranIn, std::vector<int>{c.expectedFrame}) << "FrameNumber " << c.frameNumber;
}

INSTANTIATE_TEST_SUITE_P(MonoHelper, FrameDelay,
                         ::testing::Values(FrameCase{0, 0}, FrameCase{-2, 0}, FrameCase{1, 1},
                                           FrameCase{2, 2}, FrameCase{4, 4}));

TEST_F(MonoHelperTest, SecondsDelayRunsOnTheFirstFrameThatReachesTheTimeInGameTime) {
    // At half scale the same delay takes twice as many frames, which shows that it follows game
    // time and not real time.
    for (float scale : {1.0f, 0.5f}) {
        Time::SetTimeScale(scale);
        rt.RunFrames(1);
        double start = Time::timeAsDouble();
        std::vector<double> at;
        MonoHelper::Instance()->StartCoroutine_NextSecond([&] { at.push_back(Time::timeAsDouble()); }, 0.1f);
        rt.AdvanceSeconds(1);
        ASSERT_EQ(at.size(), 1u) << "scale " << scale;
        // Times are compared as differences from start, because the second pass begins at a later
        // game time than the first.
        double waited = at[0] - start;
        // The first frame at or past the time asked, and not one later.
        EXPECT_GE(waited + 1e-9, double(0.1f)) << "scale " << scale;
        // A frame is scale / 60 seconds of game time, about 0.0167 at scale 1 and 0.0083 at 0.5.
        // One frame earlier the wait must still have been short of the delay.
        EXPECT_LT(waited - scale / 60.0, double(0.1f)) << "scale " << scale;
    }
    // The scale is static and would slow the tests that follow.
    Time::SetTimeScale(1);
}

TEST_F(MonoHelperTest, InitMakesOneWorkerThatOutlivesTheSceneWhileHelperRoutinesEndWithIt) {
    MonoHelper* helper = MonoHelper::Instance();
    ASSERT_NE(helper, nullptr);
    // A second access must not make a second worker, as the count below shows.
    MonoHelper::Instance();
    EXPECT_EQ(CountNamed("MonoWorker"), 1);
    // A Ref turns false once its object is destroyed, so it can be tested after the scene is
    // cleared, when a plain pointer could not.
    Ref<MonoWorker> worker = helper->worker();
    ASSERT_TRUE(worker);

    int calls = 0;
    auto h = MonoWorker::MakeHandler([&] { ++calls; });
    helper->AddUpdateListener(h);
    bool ran = false;
    // Due after 0.5 seconds, well inside the second that passes after the clear, so a surviving
    // routine would set ran.
    helper->StartCoroutine_NextSecond([&] { ran = true; }, 0.5f);
    rt.RunFrames(1);  // the worker's start marks it to stay
    EXPECT_EQ(calls, 1);

    rt.world().Clear(false);  // a scene change
    rt.AdvanceSeconds(1);
    EXPECT_FALSE(ran);
    ASSERT_TRUE(worker);
    // The count has grown past the single call from before the clear, so the worker still updates
    // its listeners.
    EXPECT_GT(calls, 1);
}

TEST_F(MonoHelperTest, AHandlerAddedTwiceRunsTwicePerFrameAndOneRemovalLeavesOne) {
    MonoHelper* helper = MonoHelper::Instance();
    std::vector<std::string> order;
    auto a = MonoWorker::MakeHandler([&] { order.push_back("a"); });
    auto b = MonoWorker::MakeHandler([&] { order.push_back("b"); });
    helper->AddUpdateListener(a);
    helper->AddUpdateListener(b);
    helper->AddUpdateListener(a);
    rt.RunFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a"}));

    order.clear();
    helper->RemoveUpdateListener(a);
    helper->RemoveUpdateListener(MonoWorker::MakeHandler([] {}));  // never added: nothing changes
    rt.RunFrames(1);
    // The removal took the later of the two entries of a; taking the first would have left b, a.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));

    order.clear();
    helper->RemoveUpdateListener(a);
    helper->RemoveUpdateListener(b);
    rt.RunFrames(1);
    EXPECT_TRUE(order.empty());
}

// Handlers are created up front and each thread works on its own half of the list, so the worker's
// listener list is the only thing changed from two threads at once.
TEST_F(MonoHelperTest, HandlersAddedFromTwoThreadsAtOnceAreAllKept) {
    // The worker is fetched on the main thread; the others only use the pointer.
    MonoWorker* worker = MonoHelper::Instance()->worker();
    constexpr int kEach = 500;
    std::vector<MonoWorker::Handler> made;
    for (int i = 0; i < 2 * kEach; ++i) made.push_back(MonoWorker::MakeHandler([] {}));
    std::thread t1([&] {
        for (int i = 0; i < kEach; ++i) worker->AddUpdateListener(made[i]);
    });
    std::thread t2([&] {
        for (int i = kEach; i < 2 * kEach; ++i) worker->AddUpdateListener(made[i]);
    });
    t1.join();
    t2.join();
    // Counted after both joins: 2 * 500 = 1000, and a lost addition would leave fewer.
    EXPECT_EQ(worker->listenerCount(), static_cast<std::size_t>(2 * kEach));
    std::thread r1([&] {
        for (int i = 0; i < kEach; ++i) worker->RemoveUpdateListener(made[i]);
    });
    // The main thread removes the second half while r1 removes the first, so removals overlap as
    // well.
    for (int i = kEach; i < 2 * kEach; ++i) worker->RemoveUpdateListener(made[i]);
    r1.join();
    EXPECT_EQ(worker->listenerCount(), 0u);
}

TEST_F(MonoHelperTest, PlayVFXRemovesItsInstanceAfterTheDurationOverTheSpeed) {
    GameObject* tpl = GameObject::CreatePrefab("Spark");
    auto* ps = tpl->AddComponent<ParticleSystem>();
    ps->duration = 3;
    ps->loop = false;
    MonoHelper* helper = MonoHelper::Instance();
    rt.RunFrames(1);

    // The arguments are position, angle and speed. At speed 2 the effect of 3 seconds lasts 3 / 2
    // = 1.5 seconds.
    helper->PlayVFX(*ps, {2, 3, 0}, 90, 2);
    GameObject* made = GameObject::Find("Spark(Clone)");
    ASSERT_NE(made, nullptr);
    Ref<GameObject> instance = made;
    EXPECT_EQ(made->transform()->position(), (Vector3{2, 3, 0}));
    EXPECT_FLOAT_EQ(made->transform()->angle(), 90);
    EXPECT_FLOAT_EQ(made->GetComponent<ParticleSystem>()->simulationSpeed, 2);
    EXPECT_TRUE(made->GetComponent<ParticleSystem>()->isPlaying());

    // Checked on both sides of 1.5 seconds: the instance is alive at 1.45 and gone at 1.55, while
    // the template stays.
    rt.AdvanceSeconds(1.45);
    EXPECT_TRUE(instance);
    rt.AdvanceSeconds(0.1);
    EXPECT_FALSE(instance);
    EXPECT_TRUE(IsAlive(tpl));
}

TEST_F(MonoHelperTest, PlayVFXWithASpeedNotAboveZeroLogsAndMakesNothing) {
    GameObject* tpl = GameObject::CreatePrefab("Spark");
    auto* ps = tpl->AddComponent<ParticleSystem>();
    MonoHelper* helper = MonoHelper::Instance();
    // Counted after Instance, which may itself create objects that would upset the comparison at
    // the end.
    std::size_t before = rt.world().objectCount();
    test::LogCapture log;
    helper->PlayVFX(*ps, {}, 0, 0);
    helper->PlayVFX(*ps, {}, 0, -1.5f);
    EXPECT_TRUE(log.Contains(LogType::Error, "错误的速度设置: 0"));
    EXPECT_TRUE(log.Contains(LogType::Error, "错误的速度设置: -1.5"));
    EXPECT_EQ(rt.world().objectCount(), before);
}

}  // namespace
