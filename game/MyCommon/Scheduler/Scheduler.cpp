/*
 * Passes timer and task requests on to the two notifiers the scheduler owns, and steps both from
 * its Update. Timers receive the frame's real and scaled deltas before they are stepped, and each
 * one counts down by the kind it was created for.
 */
#include "MyCommon/Scheduler/Scheduler.h"

namespace Common {

std::shared_ptr<Timer> Scheduler::WaitTime(float d, std::function<void()> t) { return timeNotifier_->WaitTime(d, std::move(t)); }
std::shared_ptr<Timer> Scheduler::WaitTimeUnScale(float d, std::function<void()> t) {
    return timeNotifier_->WaitTimeUnScale(d, std::move(t));
}
std::shared_ptr<Timer> Scheduler::RepeatTime(float d, std::function<void()> t) {
    return timeNotifier_->RepeatTime(d, std::move(t));
}
std::shared_ptr<Timer> Scheduler::RepeatTime(float d, int n, std::function<void()> t) {
    return timeNotifier_->RepeatTime(d, n, std::move(t));
}
std::shared_ptr<Timer> Scheduler::RepeatTimeUnScale(float d, std::function<void()> t) {
    return timeNotifier_->RepeatTimeUnScale(d, std::move(t));
}
std::shared_ptr<Timer> Scheduler::RepeatTimeUnScale(float d, int n, std::function<void()> t) {
    return timeNotifier_->RepeatTimeUnScale(d, n, std::move(t));
}
void Scheduler::StopTimer(const std::shared_ptr<Timer>& t) { timeNotifier_->StopTimer(t); }
void Scheduler::ReStartTimer(const std::shared_ptr<Timer>& t) { timeNotifier_->ReStartTimer(t); }
void Scheduler::ThreadTask(std::function<void()> t) { threadNotifier_->ThreadTask(std::move(t)); }

void Scheduler::Update() {
    // With no timer registered there is nothing to step, so the old deltas stay.
    if (!timeNotifier_->IsFinish())
        timeNotifier_->SetDeltaTime(engine::Time::unscaledDeltaTime(), engine::Time::deltaTime());
    timeNotifier_->Update();
    // Stepped after the timers, so a task queued by a timer's action still runs in this frame.
    threadNotifier_->Update();
}

}  // namespace Common
