#pragma once
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

namespace engine {

enum class Ease { Linear };

namespace detail {
struct TweenState {
    Ref<Transform> target;
    Vector3 from, to;
    float seconds = 0;
    double startTime = 0;  // scaled game time when the tween was made
    Ease ease = Ease::Linear;
    std::function<void()> onComplete;
    bool alive = true;
};
}  // namespace detail

// Names a running tween. Copies name the same tween.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<detail::TweenState> s) : state_(std::move(s)) {}
    // Runs once, on the main thread, when the tween reaches its end; never after Kill or after its
    // target was destroyed.
    TweenHandle OnComplete(std::function<void()> fn);
    // Stops where it is, without the completion callback.
    void Kill();
    bool isActive() const { return state_ && state_->alive && state_->target; }

private:
    std::shared_ptr<detail::TweenState> state_;
};

// Tweens advance after LateUpdate in scaled time, from the frame after the one they were made in.
class Tween {
public:
    // Moves the world position from where it is now to `target` over `seconds`.
    static TweenHandle MoveTo(Transform* transform, Vector3 target, float seconds, Ease ease = Ease::Linear);
    static float Evaluate(Ease ease, float t);
};

}  // namespace engine
