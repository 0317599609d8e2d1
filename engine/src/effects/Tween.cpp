/*
 * Starts position tweens and hands out handles to them. MoveTo records the start, target and time
 * in a shared state that EffectsSystem advances each frame; the handle points to the same state,
 * so OnComplete and Kill act on the running tween.
 */
#include "engine/effects/Tween.h"

#include "engine/app/Runtime.h"
#include "engine/effects/EffectsSystem.h"
#include "engine/log/Debug.h"
#include "engine/time/Time.h"

namespace engine {

TweenHandle TweenHandle::OnComplete(std::function<void()> fn) {
    // A callback set after the tween has ended is ignored, not called late.
    if (state_ && state_->alive) state_->onComplete = std::move(fn);
    return *this;
}

void TweenHandle::Kill() {
    if (!state_) return;
    // The object stays where it is; the next StepTweens drops the state.
    state_->alive = false;
    state_->onComplete = nullptr;
}

TweenHandle Tween::MoveTo(Transform* transform, Vector3 target, float seconds, Ease ease) {
    if (!IsAlive(transform) || !Runtime::HasCurrent()) {
        Debug::LogError("Tween.MoveTo: no transform to move");
        return {};
    }
    auto s = std::make_shared<detail::TweenState>();
    s->target = transform;
    s->from = transform->position();
    s->to = target;
    s->seconds = seconds;
    s->startTime = Time::timeAsDouble();
    s->ease = ease;
    Runtime::Current().Get<EffectsSystem>().AddTween(s);
    return TweenHandle(s);
}

float Tween::Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
    }
    return t;
}

}  // namespace engine
