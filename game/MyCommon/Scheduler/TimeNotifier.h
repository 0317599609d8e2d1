/*
 * Keeps the running timers and steps them once per Update. The Wait and Repeat calls build a
 * timer, register it and return it; that pointer is the handle for StopTimer and ReStartTimer.
 * SetDeltaTime has to come before Update, which passes the stored deltas to each timer.
 */
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "MyCommon/Scheduler/Timer.h"

namespace Common {

// The registered timers, keyed by a random short id.
class TimeNotifier {
public:
    std::shared_ptr<Timer> WaitTime(float delay, std::function<void()> task);
    std::shared_ptr<Timer> WaitTimeUnScale(float delay, std::function<void()> task);
    std::shared_ptr<Timer> RepeatTime(float delay, std::function<void()> task);
    std::shared_ptr<Timer> RepeatTime(float delay, int repeatTimes, std::function<void()> task);
    std::shared_ptr<Timer> RepeatTimeUnScale(float delay, std::function<void()> task);
    std::shared_ptr<Timer> RepeatTimeUnScale(float delay, int repeatTimes, std::function<void()> task);
    void StopTimer(const std::shared_ptr<Timer>& timer);
    // Restores the full delay and count, then registers under a newly drawn id, so a finished
    // timer can run again.
    void ReStartTimer(const std::shared_ptr<Timer>& timer);

    void AddTimer(const std::shared_ptr<Timer>& timer);
    void DeleteTimer(std::uint16_t id);
    bool IsFinish() const;
    void SetDeltaTime(float unscaled, float scaled);
    std::uint16_t GetRandomShortID() const;
    void Update();
    std::size_t Count() const;

    float unscaledDeltaTime = 0;
    float deltaTime = 0;

private:
    std::shared_ptr<Timer> Make(float delay, int times, bool unscaled, std::function<void()> task);
    using Entry = std::pair<std::uint16_t, std::shared_ptr<Timer>>;
    // Not held while a timer's action runs: the action may add or stop timers, which takes this
    // lock.
    mutable std::mutex mutex_;
    std::map<std::uint16_t, std::shared_ptr<Timer>> timers_;
    std::vector<Entry> scratch_;
};

}  // namespace Common
