#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Coroutine.h"

namespace engine {

// A component with the game callbacks. Awake runs once, synchronously, when the object is first
// active in the hierarchy; Start runs before the first Update; OnEnable/OnDisable follow activation.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool enabledSelf() const override { return enabled_; }
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    // Two solid shapes began to touch; heard only on objects whose body asks for it
    // (Rigidbody2D::SetCollisionEvents).
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

    // Routines owned by this behaviour; the first step runs inside the call. They stop when the
    // object is deactivated or destroyed. Starting one on an inactive object logs an error.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();

    // Scaled-time calls owned by this behaviour.
    void Invoke(std::function<void()> fn, float seconds);
    void InvokeRepeating(std::function<void()> fn, float firstSeconds, float periodSeconds);
    void CancelInvoke();
    bool IsInvoking() const;

protected:
    void DispatchAwake() override { Awake(); }
    void DispatchEnable() override { OnEnable(); }
    void DispatchDisable() override { OnDisable(); }
    void DispatchDestroy() override { OnDestroy(); }

private:
    friend class World;
    bool enabled_ = true;
    bool started_ = false;
    std::size_t registryIndex_ = static_cast<std::size_t>(-1);
    // Its places in the world's lists of the unstarted and of each phase's behaviours.
    std::size_t listIndex_[4] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1),
                                 static_cast<std::size_t>(-1), static_cast<std::size_t>(-1)};
};

}  // namespace engine
