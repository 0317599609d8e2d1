#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/Barrier.h"
#include "engine/core/ScratchStack.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace engine {

// An engine module that takes part in the frame (physics, rendering, input, audio, effects…).
class System {
public:
    virtual ~System() = default;
    virtual void BeginFrame() {}             // input gathered, pointer and UI events dispatched
    virtual void FixedStep(float /*dt*/) {}  // after FixedUpdate: the physics step and its callbacks
    virtual void LateFrame() {}              // after LateUpdate: tweens, particles, visibility
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void OnPause(bool /*paused*/) {}
    // Smaller runs first within a phase.
    virtual int order() const { return 0; }
};

struct RuntimeOptions {
    // Null: a manual clock, advanced by RunFrames/AdvanceSeconds (headless and tests).
    std::unique_ptr<Clock> clock;
    double frameSeconds = 1.0 / 60.0;
};

// Owns the world and the modules and runs frames in the engine's fixed order:
// posted work, input; fixed steps (FixedUpdate, physics, trigger callbacks); Update, routines, invokes,
// delayed messages, LateUpdate, late modules (tweens, particles, visibility); render;
// end-of-frame routines and deferred destroys.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();
    // Counts the runtimes made in this process (1 for the first); each one is a fresh run of the game.
    static std::uint64_t generation();

    World& world() { return *world_; }
    ManualClock* manualClock() { return manual_; }
    double frameSeconds() const { return frameSeconds_; }

    // One frame with the time the clock has moved since the last one.
    void Frame();
    // Headless driving: each frame moves the manual clock by the frame length first.
    void RunFrames(int n);
    // Frames of the frame length (the last one shorter) until `seconds` have passed.
    void AdvanceSeconds(double seconds);

    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // The quit notification: every behaviour hears OnApplicationQuit; teardown follows in the destructor.
    void Quit();

    // The module of type S, created on first use.
    template <class S>
    S& Get() {
        if (S* s = Find<S>()) return *s;
        auto made = std::make_unique<S>();
        S& ref = *made;
        AddSystem(std::move(made));
        return ref;
    }
    // Asked every frame by modules and game code: each type's answer is kept until a module is added
    // or another runtime is asked.
    template <class S>
    S* Find() {
        struct Answer {
            std::uint64_t runtime = 0;
            std::size_t modules = 0;
            S* found = nullptr;
        };
        thread_local Answer answer;
        if (answer.runtime == id_ && answer.modules == systems_.size()) return answer.found;
        S* found = nullptr;
        for (auto& s : systems_)
            if (auto* p = dynamic_cast<S*>(s.get())) {
                found = p;
                break;
            }
        answer = {id_, systems_.size(), found};
        return found;
    }
    void AddSystem(std::unique_ptr<System> s);

private:
    // Module phases sit behind the exception barrier too: a failing module costs its phase, not the frame.
    // A phase runs over the modules there were when it began (a module found on first use joins the next
    // one), and may start another phase; each depth keeps its copy, so a steady frame allocates nothing.
    template <class F>
    void EachSystem(const char* phase, F&& f) {
        ScratchStack<System*>::Lease snapshot(phaseCopies_);
        snapshot->assign(order_.begin(), order_.end());
        for (System* s : *snapshot) Guarded(phase, [&] { f(*s); });
    }
    std::unique_ptr<Clock> clock_;
    ManualClock* manual_ = nullptr;
    double frameSeconds_;
    double last_ = 0, start_ = 0, accumulator_ = 0;
    bool paused_ = false, quit_ = false;
    std::vector<std::unique_ptr<System>> systems_;
    std::uint64_t id_ = 0;  // this runtime's place in generation()
    std::vector<System*> order_;
    ScratchStack<System*> phaseCopies_;
    std::unique_ptr<World> world_;
};

}  // namespace engine
