/*
 * Forwards a behaviour's enabling, coroutines and timed calls to the World of its game object,
 * which holds the state and runs the callbacks.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Debug.h"

namespace engine {

Behaviour::~Behaviour() = default;

// World::Refresh decides whether OnEnable or OnDisable follows; on an inactive object only the
// flag changes.
void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (gameObject()) gameObject()->world().Refresh(this);
}

bool Behaviour::isActiveAndEnabled() const { return isRunning(); }

CoroutineHandle Behaviour::StartCoroutine(Coroutine routine) {
    // Only the object's activity counts, so a disabled behaviour on an active object can still
    // start a routine.
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" +
                        (gameObject() ? gameObject()->name : std::string("?")) + "' is inactive");
        return {};
    }
    return gameObject()->world().StartRoutine(this, std::move(routine));
}

void Behaviour::StopCoroutine(const CoroutineHandle& handle) {
    if (gameObject()) gameObject()->world().StopRoutine(handle);
}

void Behaviour::StopAllCoroutines() {
    if (gameObject()) gameObject()->world().StopRoutinesOf(this);
}

// The timed calls use the game object unchecked, so the behaviour must be attached by then.
void Behaviour::Invoke(std::function<void()> fn, float seconds) {
    gameObject()->world().AddInvoke(this, std::move(fn), seconds, 0, false);
}

// The first call comes after firstSeconds, later ones every periodSeconds.
void Behaviour::InvokeRepeating(std::function<void()> fn, float firstSeconds, float periodSeconds) {
    gameObject()->world().AddInvoke(this, std::move(fn), firstSeconds, periodSeconds, true);
}

void Behaviour::CancelInvoke() { gameObject()->world().CancelInvokesOf(this); }

bool Behaviour::IsInvoking() const { return gameObject()->world().HasInvokes(this); }

}  // namespace engine
