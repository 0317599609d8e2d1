#pragma once
#include <cstdint>

namespace engine {

// A source of seconds. The runtime reads it once a frame; tests inject a manual one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() = 0;
};

class SystemClock final : public Clock {
public:
    double Now() override;
};

class ManualClock final : public Clock {
public:
    double Now() override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0;
};

// Frame timing as game code sees it. Inside FixedUpdate, deltaTime reads the fixed step.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float maximumDeltaTime();
    // Real seconds since the runtime started, read from the clock at the call (not frozen per frame).
    static double realtimeSinceStartup();
    static std::int64_t frameCount();
    static bool inFixedTimeStep();
};

namespace detail {
struct TimeState {
    double time = 0, unscaledTime = 0, delta = 0, unscaledDelta = 0;
    double fixedDelta = 0.02, fixedTime = 0, timeScale = 1, maximumDelta = 1.0 / 3.0;
    double realtime = 0;
    std::int64_t frameCount = 0;
    bool inFixed = false;
    // The running clock, read live for realtimeSinceStartup; null outside a runtime.
    Clock* clock = nullptr;
    double clockStart = 0;
};
TimeState& TimeNow();
}  // namespace detail

}  // namespace engine
