#include "Scene/AutoPlayClock.h"

#include "engine/time/Time.h"

AutoPlayClock::AutoPlayClock() : _start(_wall.NowSeconds()) {}

std::int64_t AutoPlayClock::NowSeconds() {
    if (_start <= 0) return 0;
    return _start + static_cast<std::int64_t>(engine::Time::timeAsDouble()) + _waited;
}

std::int32_t AutoPlayClock::UtcOffsetSeconds(std::int64_t utcSeconds) { return _wall.UtcOffsetSeconds(utcSeconds); }

void AutoPlayClock::Wait(std::int64_t seconds) {
    if (seconds > 0) _waited += seconds;
}
