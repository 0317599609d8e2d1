#pragma once
#include <cstdint>

#include "platform/IntervalReward.h"

// The rewards' clock while autoplay plays: the wall time at its start plus the game time played and
// the game time spent waiting. A headless run earns its coins and meets its new days by the game's own
// time, and a wait for the next coin moves this clock on at once instead of costing wall time. Its
// local day starts at 08:00 of the wall clock's date, so a seeded run meets its day changes at the same
// points of game time whenever it runs.
class AutoPlayClock final : public platform::RewardClock {
  public:
    // Starts at the wall time, or at `notBefore` when that is later: the time a reward was last
    // earned at, which an earlier run's waits may have moved past the wall clock.
    explicit AutoPlayClock(std::int64_t notBefore = 0);
    std::int64_t NowSeconds() override;
    std::int32_t UtcOffsetSeconds(std::int64_t utcSeconds) override;
    void Wait(std::int64_t seconds);
    std::int64_t waited() const { return _waited; }

  private:
    platform::SystemRewardClock _wall;
    std::int64_t _start = 0;
    std::int64_t _waited = 0;
    std::int32_t _dayShift = 0;  // added to the wall clock's offset from UTC
};
