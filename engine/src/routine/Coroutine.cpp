/*
 * Ties awaiting a routine to the wait record kept in its promise, and runs the callbacks of
 * finished asynchronous operations. Awaiting a Coroutine starts it on the awaiter's owner; if it
 * is still running, the awaiter joins its waiters and also gets an Until wait.
 */
#include "engine/routine/Coroutine.h"

#include "engine/core/Barrier.h"
#include "engine/core/Behaviour.h"
#include "engine/time/Time.h"

namespace engine {

Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
    if (this != &o) {
        // The old frame is destroyed first, and nulling the source's handle leaves one owner, so
        // no frame is destroyed twice.
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (h_) h_.destroy();
}

Coroutine::Awaiter Coroutine::operator co_await() && { return Awaiter{std::move(*this), {}}; }

bool Coroutine::Awaiter::await_suspend(Coroutine::Handle h) {
    Behaviour* owner = h.promise().owner;
    // Returning false resumes the awaiter at once; without an owner the awaited routine is not
    // started.
    if (!owner) return false;
    started = owner->StartCoroutine(std::move(routine));
    // A routine that ended within its first step costs the awaiter no frame.
    if (!started.running()) return false;
    started.state()->waiters.push_back(h.promise().state);
    // Should the awaited routine be stopped rather than end, the awaiter notices on its next check.
    auto state = started.state();
    detail::SetWait(h, Wait::Kind::Until, 0, [state] { return !state->running; });
    return true;
}

void CoroutineHandle::await_suspend(Coroutine::Handle h) {
    auto state = state_;
    state->waiters.push_back(h.promise().state);
    detail::SetWait(h, Wait::Kind::Until, 0, [state] { return !state->running; });
}

namespace detail {

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

void SetWait(Coroutine::Handle h, Wait::Kind kind, double seconds, std::function<bool()> pred) {
    Wait& w = h.promise().wait;
    w.kind = kind;
    w.afterFrame = Time::frameCount();
    w.pred = std::move(pred);
    // At time 10 a wait of 1.5 seconds sets until to 11.5. Other kinds leave until untouched.
    if (kind == Wait::Kind::ScaledSeconds) w.until = Time::timeAsDouble() + seconds;
    else if (kind == Wait::Kind::UnscaledSeconds) w.until = Time::unscaledTimeAsDouble() + seconds;
}

}  // namespace detail

void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    progress_ = 1;
    // The list is emptied before the calls. A callback that adds another finds done_ set and runs
    // it at once, so the loop's list never changes.
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& fn : callbacks) Guarded("AsyncOperation.completed", [&] { fn(*this); });
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
    if (done_) {
        Guarded("AsyncOperation.completed", [&] { fn(*this); });
        return;
    }
    completed_.push_back(std::move(fn));
}

}  // namespace engine
