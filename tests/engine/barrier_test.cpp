/*
 * Throws an exception from many places that run inside the engine's frame and checks that the
 * frame loop contains it. A BarrierCase pairs a name with a function that arms one fault in a
 * running Runtime. The single parameterised test arms it, runs frames and a pause, then looks at
 * three witnesses: a Survivor that must have kept updating, an unhandled-exception hook and the
 * log. Thrown messages start with "boom in ", which lets one set of checks serve all the cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Throws from the one callback it is told to.
class Thrower : public Behaviour {
    ZORBEL_COMPONENT(Thrower)
public:
    explicit Thrower(std::string w) : where(std::move(w)) {}
    Thrower(const Thrower& o) : Behaviour(o), where(o.where) {}
    std::string where;
    void Awake() override { Maybe("Awake"); }
    void OnEnable() override { Maybe("OnEnable"); }
    void Start() override { Maybe("Start"); }
    void FixedUpdate() override { Maybe("FixedUpdate"); }
    void Update() override { Maybe("Update"); }
    void LateUpdate() override { Maybe("LateUpdate"); }
    void OnDisable() override { Maybe("OnDisable"); }
    void OnDestroy() override { Maybe("OnDestroy"); }
    void OnApplicationPause(bool) override { Maybe("OnApplicationPause"); }

private:
    void Maybe(const char* callback) {
        // Compares text, not pointers. A name that matches no callback never throws, and a match
        // throws on each call, so a per-frame callback can fail repeatedly.
        if (where == callback) throw std::runtime_error(std::string("boom in ") + callback);
    }
};

// Counts the frames in which its Update ran: proof that the frame went on.
class Survivor : public Behaviour {
    ZORBEL_COMPONENT(Survivor)
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// An engine module that throws from one phase.
class ThrowingModule : public System {
public:
    // Empty by default, which matches no phase, so the module is harmless until InModule names
    // one.
    std::string where;
    void BeginFrame() override { Maybe("BeginFrame"); }
    void FixedStep(float) override { Maybe("FixedStep"); }
    void LateFrame() override { Maybe("LateFrame"); }
    void Render() override { Maybe("Render"); }
    void EndFrame() override { Maybe("EndFrame"); }
    void OnPause(bool) override { Maybe("OnPause"); }

private:
    void Maybe(const char* phase) {
        if (where == phase) throw std::runtime_error(std::string("boom in ") + phase);
    }
};

Coroutine ThrowingRoutine() {
    // Waiting first makes the exception come out when the frame loop resumes the routine, not
    // inside StartCoroutine.
    co_await WaitForNextFrame();
    throw std::runtime_error("boom in routine");
}

struct BarrierCase {
    std::string name;
    // Sets the fault up in a running runtime; the fixture then runs frames.
    std::function<void(Runtime&)> arm;
};

// gtest finds this overload by argument lookup and prints the case name; without it, a failure
// would show the raw bytes of the struct.
void PrintTo(const BarrierCase& c, std::ostream* os) { *os << c.name; }

class Barrier : public ::testing::TestWithParam<BarrierCase> {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
};

TEST_P(Barrier, AnEscapingExceptionIsLoggedHookedAndTheFrameGoesOn) {
    // Declared outside the inner scope because the hook writes to it by reference. The runtime is
    // torn down at the end of that scope, while both hook and vector still exist.
    std::vector<std::pair<std::string, std::string>> hooked;
    int hook = Debug::AddUnhandledExceptionHook(
        [&](const std::string& t, const std::string& m) { hooked.emplace_back(t, m); });
    {
        test::LogCapture log;
        Runtime rt;
        // Created before the fault is armed, so it is there from the first frame.
        auto* survivor = GameObject::Create("survivor")->AddComponent<Survivor>();
        DontDestroyOnLoad(survivor->gameObject());  // a scene load may be the case under test
        // The frames reach the per-frame and queued faults. The pause and resume give the
        // OnApplicationPause and OnPause cases their chance to throw.
        ASSERT_NO_THROW({
            GetParam().arm(rt);
            rt.RunFrames(3);
            rt.SetPaused(true);
            rt.SetPaused(false);
        });
        // Three updates in three frames mean that no frame was cut short before the survivor's
        // Update.
        EXPECT_EQ(survivor->updates, 3);
        EXPECT_EQ(Time::frameCount(), 3);
        // Checks for at least one report and then reads the first, because a fault may fire more
        // than once in the run.
        ASSERT_FALSE(hooked.empty());
        EXPECT_EQ(hooked.front().first, "std::runtime_error");
        // rfind with position 0 can match only at the start, so this is a "begins with" test.
        EXPECT_EQ(hooked.front().second.rfind("boom in ", 0), 0u);
        // The hook gets type and message separately; the log joins them with a colon.
        EXPECT_TRUE(log.Contains(LogType::Exception, "std::runtime_error: boom in "));
    }
    Debug::RemoveUnhandledExceptionHook(hook);
}

BarrierCase OnBehaviour(const std::string& callback) {
    // The name is captured by value because the case runs long after this function has returned.
    return {callback, [callback](Runtime&) {
                auto* go = GameObject::Create("thrower");
                go->AddComponent<Thrower>(callback);
                // Destroying the object makes these two callbacks run during the test's frames,
                // before the checks, and not at the runtime's teardown.
                if (callback == "OnDisable" || callback == "OnDestroy") Destroy(go);
            }};
}

BarrierCase InModule(const std::string& phase) {
    return {"Module" + phase, [phase](Runtime& rt) { rt.Get<ThrowingModule>().where = phase; }};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Barrier,
    ::testing::Values(
        OnBehaviour("Awake"), OnBehaviour("OnEnable"), OnBehaviour("Start"), OnBehaviour("FixedUpdate"),
        OnBehaviour("Update"), OnBehaviour("LateUpdate"), OnBehaviour("OnDisable"), OnBehaviour("OnDestroy"),
        OnBehaviour("OnApplicationPause"),
        BarrierCase{"Routine",
                    [](Runtime&) {
                        // Survivor serves here merely as a behaviour that can own a routine; its
                        // count is not read.
                        GameObject::Create("r")->AddComponent<Survivor>()->StartCoroutine(ThrowingRoutine());
                    }},
        BarrierCase{"WaitUntilPredicate",
                    [](Runtime&) {
                        auto* owner = GameObject::Create("r")->AddComponent<Survivor>();
                        // The lambda captures nothing, which matters: the closure is a temporary
                        // that dies after this statement, while the coroutine lives on into later
                        // frames.
                        owner->StartCoroutine([]() -> Coroutine {
                            co_await WaitUntil([]() -> bool { throw std::runtime_error("boom in predicate"); });
                        }());
                    }},
        BarrierCase{"Invoke",
                    [](Runtime&) {
                        // Zero delay makes the call due well within the three frames.
                        GameObject::Create("i")->AddComponent<Survivor>()->Invoke(
                            [] { throw std::runtime_error("boom in invoke"); }, 0);
                    }},
        BarrierCase{"Posted", [](Runtime&) { MainThread::Post([] { throw std::runtime_error("boom in post"); }); }},
        BarrierCase{"Message",
                    [](Runtime&) {
                        MessageDispatcher::AddListener(
                            "m", [](const std::any&) { throw std::runtime_error("boom in message"); });
                        // The small delay puts delivery in the frame loop rather than inside this
                        // call, and 0.01 s is less than one 1/60 s frame.
                        MessageDispatcher::SendMessage("m", {}, 0.01f);
                    }},
        BarrierCase{"AsyncCompletion",
                    [](Runtime&) {
                        auto op = std::make_shared<AsyncOperation>();
                        op->OnCompleted([](AsyncOperation&) { throw std::runtime_error("boom in completion"); });
                        // The captured shared_ptr keeps the operation alive until the posted call
                        // completes it, so the completion callback throws inside a frame.
                        MainThread::Post([op] { op->Complete(); });
                    }},
        BarrierCase{"SceneBuild",
                    [](Runtime&) {
                        // Registering is harmless; the builder throws when the load requested next
                        // runs it. This is the case that needs the survivor to outlive a scene
                        // load.
                        SceneManager::Register("Broken", [] { throw std::runtime_error("boom in build"); });
                        SceneManager::LoadSceneAsync("Broken");
                    }},
        InModule("BeginFrame"), InModule("FixedStep"), InModule("LateFrame"), InModule("Render"),
        InModule("EndFrame"), InModule("OnPause")),
    [](const auto& info) { return info.param.name; });

}  // namespace
