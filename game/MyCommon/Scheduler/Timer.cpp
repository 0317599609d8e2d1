/*
 * Counts one timer down frame by frame and runs its action when the time is used up. SetDeltaTime
 * comes before each Update, which subtracts the stored real or scaled delta. The result of Update
 * tells the owner when to drop the timer.
 */
#include "MyCommon/Scheduler/Timer.h"

#include "MyCommon/Logger/CLogger.h"
#include "engine/core/Barrier.h"

namespace Common {

Timer::Timer(float d, int times, bool unscaled, std::function<void()> t)
    : delay(d),
      repetTimes(static_cast<std::int16_t>(times)),
      residueTime(d),
      residueTimes(static_cast<std::int16_t>(times)),
      task(std::move(t)),
      unScale(unscaled) {}

void Timer::ResetTime() {
    residueTime = delay;
    residueTimes = repetTimes;
}

void Timer::SetDeltaTime(float unscaled, float scaled) {
    unscaledDeltaTime = unscaled;
    deltaTime = scaled;
}

bool Timer::Update() {
    residueTime -= unScale ? unscaledDeltaTime : deltaTime;
    if (residueTime > 0) return false;
    if (task) {
        try {
            task();
        } catch (...) {
            std::string type, message;
            engine::DescribeCurrentException(type, message);
            CLogger::LogError(type + ": " + message);
        }
    }
    bool goesOn;
    // With repetTimes 3 the count goes 2, 1, 0, and the third run is the last.
    if (repetTimes >= 1) {
        residueTimes = static_cast<std::int16_t>(residueTimes - 1);
        goesOn = residueTimes > 0;
    } else {
        // Zero, or a count below -1, ends after this one run.
        goesOn = repetTimes == -1;
    }
    // The overshoot is dropped: the next run comes a full delay after this frame.
    if (goesOn) residueTime = delay;
    return !goesOn;
}

}  // namespace Common
