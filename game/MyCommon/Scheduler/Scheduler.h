#pragma once
#include <memory>

#include "MyCommon/MonoSingleton.h"
#include "MyCommon/Scheduler/ThreadNotifier.h"
#include "MyCommon/Scheduler/TimeNotifier.h"

namespace Common {

// Timers in game or real time and one-shot tasks, stepped once a frame. The actions run on the
// main thread one after another (a valid order of a parallel run), so they may touch engine objects.
class Scheduler : public MonoSingleton<Scheduler> {
    ZORBEL_COMPONENT(Scheduler)
public:
    static constexpr const char* FullName() { return "Common.Scheduler"; }
    Scheduler() = default;
    Scheduler(const Scheduler& o) : MonoSingleton<Scheduler>(o) {}

    std::shared_ptr<Timer> WaitTime(float delay, std::function<void()> task);
    std::shared_ptr<Timer> WaitTimeUnScale(float delay, std::function<void()> task);
    std::shared_ptr<Timer> RepeatTime(float delay, std::function<void()> task);
    std::shared_ptr<Timer> RepeatTime(float delay, int repeatTimes, std::function<void()> task);
    std::shared_ptr<Timer> RepeatTimeUnScale(float delay, std::function<void()> task);
    std::shared_ptr<Timer> RepeatTimeUnScale(float delay, int repeatTimes, std::function<void()> task);
    void StopTimer(const std::shared_ptr<Timer>& timer);
    void ReStartTimer(const std::shared_ptr<Timer>& timer);
    void ThreadTask(std::function<void()> task);

    TimeNotifier& timeNotifier() { return *timeNotifier_; }
    ThreadNotifier& threadNotifier() { return *threadNotifier_; }

    void Update() override;

private:
    std::unique_ptr<TimeNotifier> timeNotifier_ = std::make_unique<TimeNotifier>();
    std::unique_ptr<ThreadNotifier> threadNotifier_ = std::make_unique<ThreadNotifier>();
};

}  // namespace Common
