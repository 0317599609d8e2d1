/*
 * Runs the engine's frame loop and owns the clock, the world and the systems. Each Frame reads the
 * clock, updates the shared time state, then takes the world and the systems through their phases
 * in a fixed order. Construction resets the process-wide services and makes this runtime the
 * current one; destruction sends the quit broadcast, if none was sent yet, while the world still
 * exists.
 */
#include "engine/app/Runtime.h"

#include "engine/app/Application.h"
#include "engine/app/SceneManager.h"
#include "engine/events/MessageDispatcher.h"
#include "engine/thread/MainThread.h"

namespace engine {
namespace {
Runtime* current = nullptr;
std::uint64_t generationCount = 0;
constexpr double kStepEpsilon = 1e-9;
}  // namespace

// A clock given by the caller leaves manual_ null, so RunFrames and AdvanceSeconds then run frames
// without moving time themselves. The World is built last, once the shared services are reset and
// the time state has its clock.
Runtime::Runtime(RuntimeOptions options) : clock_(std::move(options.clock)), frameSeconds_(options.frameSeconds) {
    if (!clock_) {
        auto m = std::make_unique<ManualClock>();
        manual_ = m.get();
        clock_ = std::move(m);
    }
    current = this;
    ++generationCount;
    id_ = generationCount;
    detail::TimeNow() = detail::TimeState{};
    MainThread::BindToCurrentThread();
    MainThread::Clear();
    MessageDispatcher::Reset();
    SceneManager::Reset();
    Application::SetQuitting(false);
    Application::ClearQuitRequest();
    Application::SetPlaying(true);
    start_ = last_ = clock_->Now();
    detail::TimeNow().clock = clock_.get();
    detail::TimeNow().clockStart = start_;
    world_ = std::make_unique<World>();
}

Runtime::~Runtime() {
    if (!quit_) Quit();
    world_.reset();  // components release their module resources before the modules go
    id_ = 0;  // Find looks again from here on, as the modules go
    order_.clear();
    systems_.clear();
    MainThread::Clear();
    MessageDispatcher::Reset();
    Application::SetPlaying(false);
    // A newer runtime may have installed its own clock and pointer by now; those are left alone.
    if (detail::TimeNow().clock == clock_.get()) detail::TimeNow().clock = nullptr;
    if (current == this) current = nullptr;
}

// Needs a live runtime, as the pointer is not checked; ask HasCurrent first.
Runtime& Runtime::Current() { return *current; }
std::uint64_t Runtime::generation() { return generationCount; }
bool Runtime::HasCurrent() { return current != nullptr; }

void Runtime::AddSystem(std::unique_ptr<System> s) {
    System* raw = s.get();
    systems_.push_back(std::move(s));
    // upper_bound places a system behind those of equal order, so equals run in the order added: a
    // new 50 among 10, 50, 90 goes third.
    auto pos = std::upper_bound(order_.begin(), order_.end(), raw,
                                [](System* a, System* b) { return a->order() < b->order(); });
    order_.insert(pos, raw);
}

void Runtime::Frame() {
    auto& ts = detail::TimeNow();
    double now = clock_->Now();
    double udt = std::max(0.0, now - last_);
    last_ = now;
    ts.unscaledDelta = udt;
    // The cap applies before the scale: 0.5 s passed with a maximum of 0.1 and a scale of 2 gives
    // 0.2. unscaledTime still gains the full 0.5.
    ts.delta = std::min(udt, ts.maximumDelta) * ts.timeScale;
    ts.unscaledTime += udt;
    ts.time += ts.delta;
    ts.realtime = now - start_;
    ++ts.frameCount;

    World& w = *world_;
    MainThread::Drain();
    SceneManager::Tick();
    EachSystem("BeginFrame", [](System& s) { s.BeginFrame(); });
    w.RunStarts();

    accumulator_ += ts.delta;
    // With 0.05 accumulated and a fixedDelta of 0.02, two steps run and 0.01 carries over. The
    // epsilon lets a sum rounded just under a step count as one, which can leave a tiny negative
    // rest that is cleared after the loop.
    while (accumulator_ + kStepEpsilon >= ts.fixedDelta) {
        accumulator_ -= ts.fixedDelta;
        ts.fixedTime += ts.fixedDelta;
        ts.inFixed = true;
        w.RunFixedUpdate();
        float dt = static_cast<float>(ts.fixedDelta);
        EachSystem("FixedStep", [dt](System& s) { s.FixedStep(dt); });
        ts.inFixed = false;
    }
    if (accumulator_ < 0) accumulator_ = 0;

    w.RunStarts();
    w.RunUpdate();
    w.RunRoutines();
    w.RunInvokes();
    MessageDispatcher::Tick();
    w.RunDelayedDestroys();
    w.RunLateUpdate();
    EachSystem("LateFrame", [](System& s) { s.LateFrame(); });
    EachSystem("Render", [](System& s) { s.Render(); });
    w.RunEndOfFrameRoutines();
    EachSystem("EndFrame", [](System& s) { s.EndFrame(); });
    w.FlushDestroys();
}

void Runtime::RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
        if (manual_) manual_->Advance(frameSeconds_);
        Frame();
    }
}

void Runtime::AdvanceSeconds(double seconds) {
    while (seconds > kStepEpsilon) {
        // Covers 0.05 s at 0.02 a frame as 0.02, 0.02 and a short last frame of 0.01.
        double step = std::min(frameSeconds_, seconds);
        if (manual_) manual_->Advance(step);
        Frame();
        seconds -= step;
    }
}

void Runtime::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    EachSystem("OnPause", [paused](System& s) { s.OnPause(paused); });
    world_->BroadcastPause(paused);
}

void Runtime::Quit() {
    if (quit_) return;
    // Set before the broadcast, so a Quit called from one of its handlers returns at once.
    quit_ = true;
    Application::SetQuitting(true);
    world_->BroadcastQuit();
}

}  // namespace engine
