/*
 * Answers time queries from one shared TimeState. Inside a fixed step, deltaTime and time switch
 * to the fixed values, so the same gameplay code works in both kinds of update.
 */
#include "engine/time/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {

// The steady clock never jumps back, but its starting point is arbitrary, so only differences
// between two readings mean anything.
double SystemClock::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace detail {
TimeState& TimeNow() {
    static TimeState s;
    return s;
}
}  // namespace detail

using detail::TimeNow;

float Time::deltaTime() {
    auto& s = TimeNow();
    return static_cast<float>(s.inFixed ? s.fixedDelta : s.delta);
}
float Time::unscaledDeltaTime() { return static_cast<float>(TimeNow().unscaledDelta); }
float Time::fixedDeltaTime() { return static_cast<float>(TimeNow().fixedDelta); }
// The floor keeps the step above zero: passing 0 stores 0.0001.
void Time::SetFixedDeltaTime(float s) { TimeNow().fixedDelta = std::max(0.0001f, s); }
float Time::time() { return static_cast<float>(TimeNow().inFixed ? TimeNow().fixedTime : TimeNow().time); }
double Time::timeAsDouble() { return TimeNow().inFixed ? TimeNow().fixedTime : TimeNow().time; }
float Time::unscaledTime() { return static_cast<float>(TimeNow().unscaledTime); }
double Time::unscaledTimeAsDouble() { return TimeNow().unscaledTime; }
float Time::fixedTime() { return static_cast<float>(TimeNow().fixedTime); }
float Time::timeScale() { return static_cast<float>(TimeNow().timeScale); }
// Negative scales become 0, so scaled time can stop but not run backwards.
void Time::SetTimeScale(float scale) { TimeNow().timeScale = std::max(0.f, scale); }
float Time::maximumDeltaTime() { return static_cast<float>(TimeNow().maximumDelta); }
double Time::realtimeSinceStartup() {
    auto& s = TimeNow();
    // With no clock set, the stored realtime is the answer.
    return s.clock ? s.clock->Now() - s.clockStart : s.realtime;
}
std::int64_t Time::frameCount() { return TimeNow().frameCount; }
bool Time::inFixedTimeStep() { return TimeNow().inFixed; }

}  // namespace engine
