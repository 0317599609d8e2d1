#pragma once
#include <functional>

#include "MyCommon/Helper/MonoWorker.h"
#include "MyCommon/MonoSingleton.h"
#include "engine/effects/ParticleSystem.h"

namespace Common {

// Delayed actions and self-removing particle effects for code that is no scene component, and the
// shared per-frame event. The routines run on this component, so they end with its object.
class MonoHelper : public MonoSingleton<MonoHelper> {
    ZORBEL_COMPONENT(MonoHelper)
  public:
    static constexpr const char* FullName() { return "Common.MonoHelper"; }
    MonoHelper() = default;
    MonoHelper(const MonoHelper& o) : MonoSingleton<MonoHelper>(o) {}

    void Init() override;

    void AddUpdateListener(const MonoWorker::Handler& a);
    void RemoveUpdateListener(const MonoWorker::Handler& a);

    // After FrameNumber frames; 0 or less runs the action before the call returns.
    void StartCoroutine_NextFrame(std::function<void()> action, int FrameNumber = 1);
    // After Seconds of game time.
    void StartCoroutine_NextSecond(std::function<void()> action, float Seconds = 1);
    // A copy of `vfx` at `pos` turned by `angle` degrees, simulated at `speed`, removed once its
    // duration has run.
    void PlayVFX(const engine::ParticleSystem& vfx, engine::Vector3 pos, float angle, float speed = 1);

    MonoWorker* worker() const { return monoWorker.get(); }

  private:
    engine::Coroutine NextFrame(std::function<void()> action, int frames);
    engine::Coroutine NextSecond(std::function<void()> action, float seconds);
    engine::Coroutine PlayVFXRoutine(const engine::ParticleSystem* vfx, engine::Vector3 pos, float angle,
                                     float speed);

    engine::Ref<MonoWorker> monoWorker;
};

}  // namespace Common
