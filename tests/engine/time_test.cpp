/*
 * Checks the frame clock: scaled and unscaled time, the frame count, the real time and the limits
 * on odd input. Most tests let the runtime's manual clock supply the time, where RunFrames steps
 * by 1/60 s and Frame takes whatever time the clock shows. One test passes in a scripted clock
 * instead. A sampler component copies the values during Update, so they are also checked where
 * game code sees them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Samples the frame timing where game code reads it.
class TimeSampler : public Behaviour {
    ZORBEL_COMPONENT(TimeSampler)
public:
    // The -1 start values cannot come from a frame, so a sampler that was never updated fails the
    // checks.
    float delta = -1, unscaledDelta = -1, time = -1;
    std::int64_t frame = -1;
    void Update() override {
        delta = Time::deltaTime();
        unscaledDelta = Time::unscaledDeltaTime();
        time = Time::time();
        frame = Time::frameCount();
    }
};

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
};

struct ScaleCase {
    float scale;
    float expectedDelta;  // per 1/60 s frame
    float expectedTime;   // after 30 frames
};

class TimeScale : public TimeTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScale, ScalesGameTimeButNotUnscaledTime) {
    Runtime rt;
    auto* s = GameObject::Create("s")->AddComponent<TimeSampler>();
    Time::SetTimeScale(GetParam().scale);
    rt.RunFrames(30);
    EXPECT_FLOAT_EQ(s->delta, GetParam().expectedDelta);
    EXPECT_FLOAT_EQ(s->unscaledDelta, 1.f / 60);
    EXPECT_NEAR(s->time, GetParam().expectedTime, 1e-5);
    EXPECT_NEAR(Time::unscaledTime(), 0.5, 1e-5);
    EXPECT_EQ(s->frame, 30);
}

// Expected time is 30 frames * scale / 60: scale 2 gives 1.0 s and scale 0.5 gives 0.25 s, while
// unscaled time reaches 0.5 s in every case.
INSTANTIATE_TEST_SUITE_P(Cases, TimeScale,
                         ::testing::Values(ScaleCase{1, 1.f / 60, 0.5f}, ScaleCase{0, 0, 0},
                                           ScaleCase{2, 2.f / 60, 1.0f}, ScaleCase{0.5f, 0.5f / 60, 0.25f}));

TEST_F(TimeTest, ANegativeTimeScaleIsRefused) {
    Runtime rt;
    Time::SetTimeScale(-1);
    // The negative value is stored as 0, so game time stands still instead of running backwards.
    EXPECT_EQ(Time::timeScale(), 0);
    rt.RunFrames(1);
    EXPECT_EQ(Time::deltaTime(), 0);
}

TEST_F(TimeTest, EachRuntimeStartsWithFreshTime) {
    {
        Runtime first;
        // Changes the scale and the frame count so that state leaking into the next runtime would
        // be seen.
        Time::SetTimeScale(3);
        first.RunFrames(10);
    }
    Runtime rt;
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(TimeTest, RealtimeSinceStartupReadsTheClockAtTheCall) {
    Runtime rt;
    rt.RunFrames(60);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-9);
    // Between frames, too: a wait measured inside one frame must see the time pass.
    rt.manualClock()->Advance(2.5);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 3.5, 1e-9);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-6);  // frame time moves only with frames
    Time::SetTimeScale(0);
    rt.RunFrames(1);
    EXPECT_GT(Time::realtimeSinceStartup(), 3.5);
}

// A clock that returns the readings a test scripts.
class ScriptedClock : public Clock {
public:
    explicit ScriptedClock(std::vector<double> r) : readings(std::move(r)) {}
    double Now() override {
        // After the last scripted reading the clock keeps returning it, so extra calls see time
        // stand still instead of reading past the end.
        double v = readings[std::min(next, readings.size() - 1)];
        ++next;
        return v;
    }
    std::vector<double> readings;
    std::size_t next = 0;
};

TEST_F(TimeTest, AnInjectedClockDrivesTheFrames) {
    RuntimeOptions options;
    // Start, then three frames: 0.1 s, a clock that stepped back (no negative time), 0.05 s.
    auto clock = std::make_unique<ScriptedClock>(std::vector<double>{100.0, 100.1, 100.0, 100.05});
    // Ownership moves into the options and on to the runtime; this pointer is kept to count the
    // readings afterwards and is valid while the runtime lives.
    ScriptedClock* raw = clock.get();
    options.clock = std::move(clock);
    Runtime rt(std::move(options));
    EXPECT_EQ(rt.manualClock(), nullptr);
    std::vector<float> deltas;
    for (int i = 0; i < 3; ++i) {
        rt.Frame();
        deltas.push_back(Time::unscaledDeltaTime());
    }
    EXPECT_NEAR(deltas[0], 0.1, 1e-6);
    EXPECT_EQ(deltas[1], 0);
    // Measured from the stepped-back reading: 100.05 - 100.0 = 0.05. Measuring from the highest
    // reading so far, 100.1, would give no time at all.
    EXPECT_NEAR(deltas[2], 0.05, 1e-6);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_NEAR(Time::unscaledTime(), 0.15, 1e-6);
    // At least one reading at the start and one for each of the three frames.
    EXPECT_GE(raw->next, 4u);
}

TEST_F(TimeTest, AdvanceSecondsRunsWholeFramesAndAShorterLastOne) {
    Runtime rt;
    auto* s = GameObject::Create("s")->AddComponent<TimeSampler>();
    rt.AdvanceSeconds(0.04);  // 1/60 + 1/60 + 1/150
    EXPECT_EQ(Time::frameCount(), 3);
    // The last frame gets what two whole ones leave: 0.04 - 0.03333 = 0.00667 s, which is 1/150.
    EXPECT_NEAR(s->delta, 0.04 - 2.0 / 60, 1e-6);
    EXPECT_NEAR(Time::time(), 0.04, 1e-6);
    // Zero seconds, like zero frames below, must not run even an empty frame.
    rt.AdvanceSeconds(0);
    EXPECT_EQ(Time::frameCount(), 3);
    rt.RunFrames(0);
    EXPECT_EQ(Time::frameCount(), 3);
}

TEST_F(TimeTest, AHugeFrameCountsAsTheMaximumDeltaInGameTime) {
    Runtime rt;
    rt.manualClock()->Advance(5);
    rt.Frame();
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5);
    // Game time moves by the capped 1/3 s, although the unscaled delta keeps the full 5 s.
    EXPECT_NEAR(Time::time(), 1.0 / 3, 1e-6);
}

}  // namespace
