#include "MyCommon/Scheduler/TimeNotifier.h"

#include <string>
#include <vector>

#include "MyCommon/Logger/CLogger.h"
#include "MyCommon/Scheduler/ShortId.h"

namespace Common {

std::shared_ptr<Timer> TimeNotifier::Make(float delay, int times, bool unscaled, std::function<void()> task) {
    auto t = std::make_shared<Timer>(delay, times, unscaled, std::move(task));
    AddTimer(t);
    return t;
}

std::shared_ptr<Timer> TimeNotifier::WaitTime(float d, std::function<void()> t) { return Make(d, 1, false, std::move(t)); }
std::shared_ptr<Timer> TimeNotifier::WaitTimeUnScale(float d, std::function<void()> t) {
    return Make(d, 1, true, std::move(t));
}
std::shared_ptr<Timer> TimeNotifier::RepeatTime(float d, std::function<void()> t) { return Make(d, -1, false, std::move(t)); }
std::shared_ptr<Timer> TimeNotifier::RepeatTime(float d, int n, std::function<void()> t) {
    return Make(d, n, false, std::move(t));
}
std::shared_ptr<Timer> TimeNotifier::RepeatTimeUnScale(float d, std::function<void()> t) {
    return Make(d, -1, true, std::move(t));
}
std::shared_ptr<Timer> TimeNotifier::RepeatTimeUnScale(float d, int n, std::function<void()> t) {
    return Make(d, n, true, std::move(t));
}

void TimeNotifier::StopTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer || timer->ID == 0) return;
    // A finished timer keeps its id, which a newer timer may since have drawn: remove only this one.
    std::lock_guard lock(mutex_);
    auto it = timers_.find(timer->ID);
    if (it != timers_.end() && it->second == timer) timers_.erase(it);
}

void TimeNotifier::ReStartTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer) return;
    timer->ResetTime();
    AddTimer(timer);
}

std::uint16_t TimeNotifier::GetRandomShortID() const {
    std::lock_guard lock(mutex_);
    return DrawShortId(timers_);
}

void TimeNotifier::AddTimer(const std::shared_ptr<Timer>& timer) {
    std::uint16_t id = GetRandomShortID();
    bool added = false;
    {
        std::lock_guard lock(mutex_);
        if (id != 0) added = timers_.emplace(id, timer).second;
    }
    if (added) timer->ID = id;
    else CLogger::Log("ID = " + std::to_string(id) + " is repeated");
}

void TimeNotifier::DeleteTimer(std::uint16_t id) {
    std::lock_guard lock(mutex_);
    timers_.erase(id);
}

bool TimeNotifier::IsFinish() const {
    std::lock_guard lock(mutex_);
    return timers_.empty();
}

std::size_t TimeNotifier::Count() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

void TimeNotifier::SetDeltaTime(float unscaled, float scaled) {
    unscaledDeltaTime = unscaled;
    deltaTime = scaled;
}

void TimeNotifier::Update() {
    // Walked over a copy, since a timer's task may add or stop timers; the copy's storage is kept
    // from frame to frame (a task that runs Update again gets storage of its own).
    std::vector<Entry> entries;
    entries.swap(scratch_);
    {
        std::lock_guard lock(mutex_);
        entries.assign(timers_.begin(), timers_.end());
    }
    for (auto& [key, timer] : entries) {
        timer->SetDeltaTime(unscaledDeltaTime, deltaTime);
        if (timer->Update()) {
            std::lock_guard lock(mutex_);
            // Only this registration goes: a restart may have registered the timer again meanwhile.
            auto it = timers_.find(key);
            if (it != timers_.end() && it->second == timer) timers_.erase(it);
        }
    }
    entries.clear();
    if (scratch_.empty()) scratch_.swap(entries);
}

}  // namespace Common
