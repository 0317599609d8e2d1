/*
 * Runs delayed actions and timed particle effects as coroutines on this component, and passes
 * per-frame listeners on to a MonoWorker. Init creates that worker on an object of its own, so it
 * has to run before listeners are added. The public calls only start a routine; the waiting and
 * the clean-up happen inside it.
 */
#include "MyCommon/Helper/MonoHelper.h"

#include <charconv>

namespace Common {

namespace {
// The shortest text that reads back as the same float ("0", "-1.5").
std::string FloatText(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(f);
}
}  // namespace

void MonoHelper::Init() {
    MonoSingleton<MonoHelper>::Init();
    auto* go = engine::GameObject::Create("MonoWorker");
    monoWorker = go->AddComponent<MonoWorker>();
}

void MonoHelper::AddUpdateListener(const MonoWorker::Handler& a) {
    // Without a live worker the request is dropped silently, so a listener added before Init is
    // not kept for later.
    if (MonoWorker* w = monoWorker.get()) w->AddUpdateListener(a);
}

void MonoHelper::RemoveUpdateListener(const MonoWorker::Handler& a) {
    if (MonoWorker* w = monoWorker.get()) w->RemoveUpdateListener(a);
}

void MonoHelper::StartCoroutine_NextFrame(std::function<void()> action, int FrameNumber) {
    StartCoroutine(NextFrame(std::move(action), FrameNumber));
}

void MonoHelper::StartCoroutine_NextSecond(std::function<void()> action, float Seconds) {
    StartCoroutine(NextSecond(std::move(action), Seconds));
}

void MonoHelper::PlayVFX(const engine::ParticleSystem& vfx, engine::Vector3 pos, float angle, float speed) {
    // PlayVFXRoutine divides the duration by the speed, so zero and negative values are turned
    // away before anything is created.
    if (speed <= 0) {
        engine::Debug::LogError("错误的速度设置: " + FloatText(speed));
        return;
    }
    StartCoroutine(PlayVFXRoutine(&vfx, pos, angle, speed));
}

// The action is taken by value, so it lives in the coroutine's own frame and outlasts the caller's
// copy during the wait.
engine::Coroutine MonoHelper::NextFrame(std::function<void()> action, int frames) {
    while (frames > 0) {
        --frames;
        co_await engine::WaitForNextFrame{};
    }
    action();
}

engine::Coroutine MonoHelper::NextSecond(std::function<void()> action, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    action();
}

engine::Coroutine MonoHelper::PlayVFXRoutine(const engine::ParticleSystem* vfx, engine::Vector3 pos,
                                             float angle, float speed) {
    // The template is read in the first step only, which runs inside PlayVFX.
    engine::ParticleSystem* made = engine::Instantiate(*vfx, pos, angle);
    if (!made) co_return;
    made->simulationSpeed = speed;
    made->Play();
    // The object may be destroyed by other code during the wait, so it is held by a Ref and looked
    // up again afterwards instead of through `made`.
    engine::Ref<engine::GameObject> instance = made->gameObject();
    // A duration of 3 at speed 2 is over after 1.5 seconds.
    co_await engine::WaitForSeconds(made->duration / speed);
    if (engine::GameObject* go = instance.get()) engine::Destroy(go);
}

}  // namespace Common
