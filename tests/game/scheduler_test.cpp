/*
 * Checks when timers run, first on a bare TimeNotifier stepped by hand and then through the shared
 * Scheduler driven by the engine's frames. The parameterized cases feed fixed frame lengths into
 * the notifier and compare the exact frames in which the action ran. The scheduler tests advance
 * the runtime instead, so they mostly use lower bounds on run counts, and cover time scale,
 * throwing tasks, stopping and restarting, and tasks queued for the next frame. Timer ids matter
 * throughout: the runtime has to exist before a timer is made, and stopping must not hit another
 * timer that holds the same id.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "MyCommon/Scheduler/Scheduler.h"
#include "engine/Engine.h"
#include "support/LogCapture.h"

using Common::TimeNotifier;

namespace {

// Steps a notifier by frames of `frame` seconds of game time and records the frames an action ran in.
std::vector<int> RunFrames(TimeNotifier& n, float frame, int frames, const int& runs) {
    // The action increments the counter behind the reference, so comparing it before and after
    // Update() shows whether it ran. A frame is listed once even if the action ran several times
    // in it.
    std::vector<int> at;
    int before = runs;
    for (int f = 1; f <= frames; ++f) {
        n.SetDeltaTime(frame, frame);
        n.Update();
        if (runs != before) at.push_back(f);
        before = runs;
    }
    return at;
}

struct Case {
    const char* name;
    float delay;
    int times;  // 1 once, -1 endless, n counted
    float frame;
    int frames;
    std::vector<int> expected;
    bool removedAtEnd;
    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class TimerSteps : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { engine::Debug::SetConsoleEcho(false); }
    engine::Runtime rt;  // the ids come from the engine's generator
};

TEST_P(TimerSteps, RunsInTheExpectedFrames) {
    const Case& c = GetParam();
    TimeNotifier n;
    int runs = 0;
    // A count of 0 falls through to the counted overload, which is how the case "a count of 0 runs
    // once" reaches it.
    if (c.times == 1) n.WaitTime(c.delay, [&] { ++runs; });
    else if (c.times == -1) n.RepeatTime(c.delay, [&] { ++runs; });
    else n.RepeatTime(c.delay, c.times, [&] { ++runs; });
    EXPECT_EQ(RunFrames(n, c.frame, c.frames, runs), c.expected) << c.name;
    EXPECT_EQ(n.IsFinish(), c.removedAtEnd) << c.name;
}

// Elapsed time restarts at zero after each run. With a 1s delay and 0.7s frames the sum reaches
// 1.4 in frame 2 and the action runs; a carried 0.4 would make 1.1 in frame 3, but the expected
// next run is frame 4.
INSTANTIATE_TEST_SUITE_P(
    Scheduler, TimerSteps,
    ::testing::Values(Case{"wait 2s in 0.5s frames", 2, 1, 0.5f, 6, {4}, true},
                      Case{"wait 2s in 0.7s frames", 2, 1, 0.7f, 6, {3}, true},
                      Case{"repeat drops the overshoot", 1, -1, 0.7f, 7, {2, 4, 6}, false},
                      Case{"three times then removed", 1, 3, 0.5f, 10, {2, 4, 6}, true},
                      Case{"a count of 0 runs once", 1, 0, 0.5f, 6, {2}, true},
                      Case{"one run per long frame", 1, -1, 10.f, 3, {1, 2, 3}, false},
                      Case{"zero delay runs every frame", 0, -1, 0.1f, 3, {1, 2, 3}, false}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "wait 2s
        // in 0.5s frames" becomes "wait_2s_in_0_5s_frames". Names must stay distinct after this
        // replacement.
        std::string s = info.param.name;
        for (char& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Debug::SetConsoleEcho(false); }
    engine::Runtime rt;
};

TEST_F(SchedulerTest, GameTimeStandsStillAtTimeScaleZeroButRealTimeRuns) {
    auto* s = Common::Scheduler::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->name, "Common.SchedulerScript");
    int scaled = 0, unscaled = 0, counted = 0;
    s->WaitTime(0.5f, [&] { ++scaled; });
    s->WaitTimeUnScale(0.5f, [&] { ++unscaled; });
    s->RepeatTimeUnScale(0.25f, 3, [&] { ++counted; });
    engine::Time::SetTimeScale(0);
    // Two real seconds cover the 0.5s wait and the three repeats, which need 0.75s, while game
    // time gains nothing.
    rt.AdvanceSeconds(2);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(counted, 3);
    engine::Time::SetTimeScale(1);
    // With the scale back at 1, 0.6s is enough for the 0.5s game-time wait, which has kept its
    // full delay until now.
    rt.AdvanceSeconds(0.6);
    EXPECT_EQ(scaled, 1);
}

TEST_F(SchedulerTest, AThrowingTaskIsReportedEveryRunAndKeepsRepeating) {
    test::LogCapture log;
    auto* s = Common::Scheduler::Instance();
    int runs = 0;
    s->RepeatTime(0.1f, [&] {
        ++runs;
        throw std::runtime_error("boom");
    });
    rt.AdvanceSeconds(0.55);
    // At most five delays of 0.1s fit into 0.55s, and overshoot dropped at each run may cost one,
    // so the test asks for four.
    EXPECT_GE(runs, 4);
    EXPECT_EQ(log.Count(engine::LogType::Error), runs);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "boom"));
}

TEST_F(SchedulerTest, StopAndRestartATimer) {
    auto* s = Common::Scheduler::Instance();
    int runs = 0;
    auto t = s->RepeatTime(0.1f, [&] { ++runs; });
    // A registered timer has a nonzero id; 0 marks one that was not registered.
    ASSERT_NE(t->ID, 0);
    rt.AdvanceSeconds(0.25);
    int seen = runs;
    s->StopTimer(t);
    rt.AdvanceSeconds(0.5);
    EXPECT_EQ(runs, seen);
    // The same timer object is put back to work, so its action goes on incrementing the same
    // counter.
    s->ReStartTimer(t);
    rt.AdvanceSeconds(0.25);
    EXPECT_GT(runs, seen);
}

TEST_F(SchedulerTest, ThreadTasksRunOnceInTheNextFrame) {
    auto* s = Common::Scheduler::Instance();
    int a = 0, b = 0;
    s->ThreadTask([&] { ++a; });
    s->ThreadTask([&] { ++b; });
    // Queuing runs nothing on the spot; both tasks wait for the next frame.
    EXPECT_EQ(a + b, 0);
    rt.RunFrames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    rt.RunFrames(3);
    EXPECT_EQ(a + b, 2);
    EXPECT_EQ(s->threadNotifier().Count(), 0u);
}

TEST_F(SchedulerTest, StoppingATimerThatNeverRegisteredStopsNothingElse) {
    auto* s = Common::Scheduler::Instance();
    int runs = 0;
    s->RepeatTime(0.1f, [&] { ++runs; });
    auto unregistered = std::make_shared<Common::Timer>(0.1f, -1, false, [] {});
    s->StopTimer(unregistered);  // ID 0 names no timer
    rt.AdvanceSeconds(0.35);
    EXPECT_GE(runs, 3);
}

TEST_F(SchedulerTest, StoppingAFinishedTimerLeavesTheNewerTimerThatDrewItsId) {
    auto* s = Common::Scheduler::Instance();
    engine::Random::InitState(42);
    auto finished = s->WaitTime(0.1f, [] {});
    rt.AdvanceSeconds(0.25);
    // The finished timer has to be gone from the notifier before the second draw, otherwise its id
    // would still be taken.
    ASSERT_EQ(s->timeNotifier().Count(), 0u);
    // The same draw again: the live timer is registered under the finished one's id.
    engine::Random::InitState(42);
    int runs = 0;
    auto live = s->RepeatTime(0.1f, [&] { ++runs; });
    // This is the precondition of the test: with different ids, stopping the finished timer could
    // not touch the live one and the check below would prove nothing.
    ASSERT_EQ(live->ID, finished->ID);
    // Both timers share one id, so a stop that went by id alone would remove the live timer here.
    s->StopTimer(finished);
    rt.AdvanceSeconds(0.35);
    EXPECT_GE(runs, 3);
    s->StopTimer(live);
    EXPECT_EQ(s->timeNotifier().Count(), 0u);
}

}  // namespace
