/*
 * Adds game time and waits to a fixed start, and shifts the UTC offset so that this start reads as
 * 08:00 local.
 */
#include "Scene/AutoPlayClock.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace {
constexpr std::int64_t kDay = 24 * 3600;
constexpr std::int64_t kStartOfPlay = 8 * 3600;
}  // namespace

AutoPlayClock::AutoPlayClock(std::int64_t notBefore) : _start(_wall.NowSeconds()) {
    if (_start <= 0) return;
    _start = std::max(_start, notBefore);
    std::int64_t local = _start + _wall.UtcOffsetSeconds(_start);
    // The second modulo keeps a negative local time within 0..86399.
    std::int64_t intoDay = ((local % kDay) + kDay) % kDay;
    // A start at 10:30 local is 37800 s into the day, so the shift is 28800 - 37800 = -9000.
    _dayShift = static_cast<std::int32_t>(kStartOfPlay - intoDay);
}

std::int64_t AutoPlayClock::NowSeconds() {
    if (_start <= 0) return 0;
    return _start + static_cast<std::int64_t>(engine::Time::timeAsDouble()) + _waited;
}

std::int32_t AutoPlayClock::UtcOffsetSeconds(std::int64_t utcSeconds) {
    return _wall.UtcOffsetSeconds(utcSeconds) + _dayShift;
}

void AutoPlayClock::Wait(std::int64_t seconds) {
    if (seconds > 0) _waited += seconds;
}
