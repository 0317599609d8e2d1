#pragma once
#include <cstdint>
#include <functional>

namespace Common {

// One timed action: after `delay`, once, `repetTimes` times, or endlessly (-1).
class Timer {
public:
    Timer(float delay, int repetTimes, bool unScale, std::function<void()> task);

    void ResetTime();
    void SetDeltaTime(float unscaled, float scaled);
    // One step; true when the timer has finished and should be removed.
    bool Update();

    float delay;
    std::int16_t repetTimes;  // a 32-bit count is narrowed, as stored
    float residueTime;
    std::int16_t residueTimes;
    std::uint16_t ID = 0;
    std::function<void()> task;
    float unscaledDeltaTime = 0;
    float deltaTime = 0;
    bool unScale;
};

}  // namespace Common
