#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Behaviour;
namespace detail {
struct RoutineState;
}

// What a suspended routine waits for.
struct Wait {
    enum class Kind { None, NextFrame, ScaledSeconds, UnscaledSeconds, Until, EndOfFrame };
    Kind kind = Kind::None;
    double until = 0;            // seconds on the scaled or unscaled clock
    std::int64_t afterFrame = 0; // never resumes in the frame it suspended in (end-of-frame excepted)
    std::function<bool()> pred;
};

// The return type of a routine: `Coroutine Blink() { for (;;) { ...; co_await WaitForSeconds(1); } }`.
// A routine runs only when a behaviour starts it; it is owned by that behaviour.
class Coroutine {
public:
    struct promise_type {
        Wait wait;
        std::exception_ptr error;
        Behaviour* owner = nullptr;
        std::weak_ptr<detail::RoutineState> state;  // the started routine this frame belongs to
        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine(Coroutine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Coroutine& operator=(Coroutine&& o) noexcept;
    Coroutine(const Coroutine&) = delete;
    ~Coroutine();
    Handle Release() {
        auto h = h_;
        h_ = nullptr;
        return h;
    }

    // Awaiting a routine inside another starts it on the same owner and waits until it ends.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    explicit Coroutine(Handle h) : h_(h) {}
    Handle h_;
};

namespace detail {
struct RoutineState {
    Coroutine::Handle handle;
    Ref<Behaviour> owner;
    bool running = true;
    bool resuming = false;
    bool stopRequested = false;
    // Routines suspended in `co_await` on this one; they go on as soon as it ends.
    std::vector<std::weak_ptr<RoutineState>> waiters;
    ~RoutineState();
};
}  // namespace detail

// Names a started routine: for StopCoroutine, and `co_await` to wait for its end.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    bool running() const { return state_ && state_->running; }
    explicit operator bool() const { return state_ != nullptr; }
    const std::shared_ptr<detail::RoutineState>& state() const { return state_; }
    bool await_ready() const { return !running(); }
    void await_suspend(Coroutine::Handle h);
    void await_resume() const {}

private:
    std::shared_ptr<detail::RoutineState> state_;
};

namespace detail {
void SetWait(Coroutine::Handle h, Wait::Kind kind, double seconds, std::function<bool()> pred = {});
}

struct WaitForNextFrame {
    bool await_ready() const { return false; }
    void await_suspend(Coroutine::Handle h) const { detail::SetWait(h, Wait::Kind::NextFrame, 0); }
    void await_resume() const {}
};
struct WaitForEndOfFrame {
    bool await_ready() const { return false; }
    void await_suspend(Coroutine::Handle h) const { detail::SetWait(h, Wait::Kind::EndOfFrame, 0); }
    void await_resume() const {}
};
// Scaled seconds; 0 still waits a frame.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const { return false; }
    void await_suspend(Coroutine::Handle h) const { detail::SetWait(h, Wait::Kind::ScaledSeconds, seconds); }
    void await_resume() const {}
};
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const { return false; }
    void await_suspend(Coroutine::Handle h) const { detail::SetWait(h, Wait::Kind::UnscaledSeconds, seconds); }
    void await_resume() const {}
};
// Checked once a frame from the next frame on.
struct WaitUntil {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return false; }
    void await_suspend(Coroutine::Handle h) { detail::SetWait(h, Wait::Kind::Until, 0, std::move(pred)); }
    void await_resume() const {}
};
struct WaitWhile {
    std::function<bool()> pred;
    explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return false; }
    void await_suspend(Coroutine::Handle h) {
        detail::SetWait(h, Wait::Kind::Until, 0, [p = std::move(pred)] { return !p(); });
    }
    void await_resume() const {}
};

// Something that finishes later (an asset load, a web request, a scene load).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    void SetProgress(float p) { progress_ = p; }
    // Marks the operation done and runs the completion callbacks (behind the exception barrier).
    void Complete();
    void OnCompleted(std::function<void(AsyncOperation&)> fn);

private:
    bool done_ = false;
    float progress_ = 0;
    std::vector<std::function<void(AsyncOperation&)>> completed_;
};

struct WaitForAsync {
    std::shared_ptr<AsyncOperation> op;
    explicit WaitForAsync(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
    bool await_ready() const { return !op || op->isDone(); }
    void await_suspend(Coroutine::Handle h) const {
        detail::SetWait(h, Wait::Kind::Until, 0, [o = op] { return o->isDone(); });
    }
    void await_resume() const {}
};

struct Coroutine::Awaiter {
    Coroutine routine;
    CoroutineHandle started;
    bool await_ready() const { return false; }
    bool await_suspend(Coroutine::Handle h);
    void await_resume() const {}
};

}  // namespace engine
