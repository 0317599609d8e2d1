// The routine and delayed-call parts of the world's frame.
#include <algorithm>

#include "engine/core/Barrier.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
// Slack for sums of doubles that land a hair short: a wait until 2.0 already counts as over at
// 1.9999999995.
constexpr double kTimeEpsilon = 1e-9;

// Tells whether a wait is over. The timed and predicate kinds also need a frame later than
// afterFrame, so a wait whose time has already passed still holds the routine back until the frame
// count moves on.
bool Ready(const Wait& w) {
    std::int64_t frame = Time::frameCount();
    switch (w.kind) {
        case Wait::Kind::None: return true;
        case Wait::Kind::NextFrame: return frame > w.afterFrame;
        case Wait::Kind::ScaledSeconds:
            return frame > w.afterFrame && Time::timeAsDouble() + kTimeEpsilon >= w.until;
        case Wait::Kind::UnscaledSeconds:
            return frame > w.afterFrame && Time::unscaledTimeAsDouble() + kTimeEpsilon >= w.until;
        case Wait::Kind::Until: {
            if (frame <= w.afterFrame) return false;
            bool ok = false;
            // A missing predicate counts as met. When Guarded reports failure the wait ends as
            // well, so the routine goes on instead of asking a failing predicate again each frame.
            if (!Guarded("WaitUntil", [&] { ok = !w.pred || w.pred(); })) return true;
            return ok;
        }
        // Uses >= where the other kinds use >, so a wait with afterFrame 10 can end in the end
        // pass of frame 10 itself.
        case Wait::Kind::EndOfFrame: return frame >= w.afterFrame;
    }
    return true;
}
}  // namespace

// Runs the routine up to its first suspension before returning, so the handle may already be
// finished when the caller gets it. An empty coroutine yields a handle that is not running and is
// never listed.
CoroutineHandle World::StartRoutine(Behaviour* owner, Coroutine routine) {
    auto state = std::make_shared<detail::RoutineState>();
    state->handle = routine.Release();
    if (!state->handle) {
        state->running = false;
        return CoroutineHandle(state);
    }
    state->handle.promise().owner = owner;
    state->handle.promise().state = state;
    state->owner = owner;
    // Listed before the first resume, so routines that this one starts come after it in the list.
    routines_.push_back(state);
    ResumeRoutine(state);
    return CoroutineHandle(state);
}

// Runs one stretch of a routine, to its next suspension or its end, and frees the coroutine if it
// ended or was stopped meanwhile. The handle must be non-null and suspended on entry.
void World::ResumeRoutine(const std::shared_ptr<detail::RoutineState>& s) {
    auto& promise = s->handle.promise();
    // Wiped first, so the wait read after the resume was set by this stretch and is not the one
    // just served.
    promise.wait = Wait{};
    s->resuming = true;
    s->handle.resume();
    s->resuming = false;
    // The promise lives inside the coroutine frame, so the error has to be taken out before the
    // destroy below. Rethrowing inside Guarded keeps it from unwinding through the pass over the
    // other routines.
    if (promise.error) {
        auto error = promise.error;
        promise.error = nullptr;
        Guarded("Coroutine", [&] { std::rethrow_exception(error); });
    }
    if (!s->handle.done() && !s->stopRequested && promise.wait.kind == Wait::Kind::EndOfFrame) ++endOfFrameWaits_;
    if (s->handle.done() || s->stopRequested) {
        // Read before the destroy, since a freed frame can't be asked. A routine that was stopped
        // short of its end doesn't resume its waiters here.
        bool finished = s->handle.done();
        s->running = false;
        s->handle.destroy();
        s->handle = nullptr;
        // Whoever awaited this routine goes on in the same frame, as if the two were one routine.
        if (finished) {
            auto waiters = std::move(s->waiters);
            s->waiters.clear();
            for (auto& weak : waiters) {
                auto w = weak.lock();
                if (!w || !w->running || w->resuming || !w->handle) continue;
                Behaviour* owner = w->owner.get();
                if (!owner || !owner->gameObject()->activeInHierarchy()) continue;
                ResumeRoutine(w);
            }
        }
    }
}

// Stopping a finished or stopped routine does nothing. A suspended one is freed at once, while one
// that stops itself is only flagged and ResumeRoutine frees it. Either way the entry stays in
// routines_ until a pass sweeps it.
void World::StopRoutine(const CoroutineHandle& h) {
    auto& s = h.state();
    if (!s || !s->running) return;
    s->running = false;
    if (s->resuming) {
        s->stopRequested = true;  // the frame is on the stack; freed when it suspends
        return;
    }
    s->handle.destroy();
    s->handle = nullptr;
}

void World::StopRoutinesOf(const Behaviour* owner) {
    for (auto& s : routines_)
        if (s->running && s->owner.get() == owner) StopRoutine(CoroutineHandle(s));
}

void World::RunRoutinesOfKind(bool endOfFrame) {
    // Most frames no routine waits for the end of the frame.
    if (endOfFrame) {
        // StopRoutine doesn't lower this count, so it can be too high, at the cost of a needless
        // pass, and is taken afresh here. With three waiting and one not ready, that one is
        // counted below, and the two resumed are counted by ResumeRoutine if they wait for the end
        // again.
        if (endOfFrameWaits_ == 0) return;
        endOfFrameWaits_ = 0;  // counted again below and as routines suspend
    }
    // By index, over the routines there when the pass began: those started meanwhile join the end of
    // the list and wait for the next pass. The list is compacted only once no pass is under way.
    const std::size_t n = routines_.size();
    ++routinePasses_;
    for (std::size_t i = 0; i < n; ++i) {
        detail::RoutineState& s = *routines_[i];
        if (!s.running) continue;
        Behaviour* owner = s.owner.get();
        // An inactive object ends its routines for good rather than pausing them: activating it
        // again doesn't bring them back.
        if (!owner || !owner->gameObject()->activeInHierarchy()) {
            StopRoutine(CoroutineHandle(routines_[i]));
            continue;
        }
        const Wait& w = s.handle.promise().wait;
        bool waitsForEnd = w.kind == Wait::Kind::EndOfFrame;
        if (waitsForEnd != endOfFrame) continue;
        if (Ready(w)) {
            std::shared_ptr<detail::RoutineState> keep = routines_[i];  // the list may grow meanwhile
            ResumeRoutine(keep);
        } else if (waitsForEnd) {
            ++endOfFrameWaits_;
        }
    }
    if (--routinePasses_ == 0) std::erase_if(routines_, [](auto& s) { return !s->running; });
}

void World::RunRoutines() { RunRoutinesOfKind(false); }
void World::RunEndOfFrameRoutines() { RunRoutinesOfKind(true); }

// A negative delay counts as zero. The current frame is stored too, so even a zero delay runs no
// earlier than the next frame.
void World::AddInvoke(Behaviour* owner, std::function<void()> fn, double first, double period, bool repeat) {
    invokes_.push_back({Ref<Behaviour>(owner), std::move(fn), Time::timeAsDouble() + std::max(0.0, first),
                        period, repeat, Time::frameCount()});
}

// Marks instead of erasing, because a call made by RunInvokes may cancel while that loop is
// walking the list by index. The entries go at the end of RunInvokes.
void World::CancelInvokesOf(const Behaviour* owner) {
    for (auto& i : invokes_)
        if (i.owner.get() == owner) i.cancelled = true;
}

bool World::HasInvokes(const Behaviour* owner) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [owner](const Invoke& i) { return !i.cancelled && i.owner.get() == owner; });
}

void World::RunInvokes() {
    double now = Time::timeAsDouble();
    std::int64_t frame = Time::frameCount();
    // Fixed before the loop, so invokes added by a call are first looked at in the next run.
    std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Index access: a call may add invokes, which reallocates the list.
        if (invokes_[i].cancelled || !invokes_[i].owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (invokes_[i].afterFrame >= frame || invokes_[i].due > now + kTimeEpsilon) continue;
        // A copy, because the call may grow the list and so move the stored function while it is
        // running.
        auto fn = invokes_[i].fn;
        if (invokes_[i].repeat) {
            double period = invokes_[i].period > 0 ? invokes_[i].period : 0;
            // Counts on from the due time, not from now, so late frames add no drift. With period
            // 0.5, due 1.0 and now 1.75 it runs once, becomes due at 1.5 and catches up in the
            // next frame.
            invokes_[i].due += period;
            // With no period the due time stays in the past, so the frame number is what limits it
            // to one call a frame.
            if (period == 0) invokes_[i].afterFrame = frame;
        } else {
            // Both the new due time and this mark are set before the call, so HasInvokes gives the
            // right answer inside it and a cancel made there isn't overwritten.
            invokes_[i].cancelled = true;
        }
        Guarded("Invoke", fn);
    }
    std::erase_if(invokes_, [](const Invoke& i) { return i.cancelled; });
}

}  // namespace engine
