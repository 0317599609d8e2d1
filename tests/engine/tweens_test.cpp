/*
 * Checks tweens that move a transform over game time: where they stand after a given time, when
 * the completion callback runs, and what ends them early. Each test starts a tween, advances the
 * runtime's manual clock and compares the position with a value worked out by hand. The runtime's
 * effects system holds the running tweens, so its count shows whether finished or orphaned ones
 * were dropped.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/effects/EffectsSystem.h"
#include "engine/effects/Tween.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

class Tweens : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    // Compares x and y and ignores z, with a tolerance that absorbs the rounding of many small
    // frame steps.
    static void ExpectAt(Transform* t, Vector3 p) {
        EXPECT_NEAR(t->position().x, p.x, 1e-4);
        EXPECT_NEAR(t->position().y, p.y, 1e-4);
    }
    Runtime rt;
};

TEST_F(Tweens, MovesLinearlyAndCompletesOnce) {
    auto* go = GameObject::Create("arrow");
    go->transform()->SetPosition({2, 0, 0});
    int completed = 0;
    Tween::MoveTo(go->transform(), {12, 4, 0}, 1.f, Ease::Linear).OnComplete([&] { ++completed; });

    ExpectAt(go->transform(), {2, 0, 0});  // nothing moves before a frame has passed
    rt.AdvanceSeconds(0.25);
    // A quarter of the way from (2, 0) to (12, 4): 2 + 10 * 0.25 = 4.5 and 4 * 0.25 = 1.
    ExpectAt(go->transform(), {4.5f, 1, 0});
    rt.AdvanceSeconds(0.25);
    ExpectAt(go->transform(), {7, 2, 0});
    EXPECT_EQ(completed, 0);
    rt.AdvanceSeconds(0.5);
    ExpectAt(go->transform(), {12, 4, 0});
    EXPECT_EQ(completed, 1);
    rt.RunFrames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(rt.Get<EffectsSystem>().activeTweenCount(), 0);
}

TEST_F(Tweens, MovesTheWorldPositionOfAChild) {
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 10, 0});
    auto* child = GameObject::Create("child");
    // With false the child keeps its local position, so it starts at (10, 10) in the world.
    // Halfway to the world origin is (5, 5); a tween of the local position would not move it at
    // all.
    child->transform()->SetParent(parent->transform(), false);
    Tween::MoveTo(child->transform(), {0, 0, 0}, 0.5f);
    rt.AdvanceSeconds(0.25);
    ExpectAt(child->transform(), {5, 5, 0});
    rt.AdvanceSeconds(0.25);
    ExpectAt(child->transform(), {0, 0, 0});
}

TEST_F(Tweens, FollowsScaledTime) {
    auto* go = GameObject::Create("slow");
    Tween::MoveTo(go->transform(), {8, 0, 0}, 1.f);
    // Set after the tween was made, so the scale is applied as time passes: 1 s at half speed
    // covers 4 of the 8 units.
    Time::SetTimeScale(0.5f);
    rt.AdvanceSeconds(1.0);
    ExpectAt(go->transform(), {4, 0, 0});
}

TEST_F(Tweens, ATweenMadeDuringAFrameStartsInTheNextOne) {
    struct Starter : Behaviour {
        ZORBEL_COMPONENT(Starter)
    public:
        Starter() = default;
        Starter(const Starter& o) : Behaviour(o) {}
        bool started = false;
        void Update() override {
            if (started) return;
            started = true;
            Tween::MoveTo(transform(), {6, 0, 0}, 1.f);
        }
    };
    auto* go = GameObject::Create("mover");
    go->AddComponent<Starter>();
    // Update makes the tween during this frame. Counting the same frame's time would already move
    // the object by 6/60 = 0.1.
    rt.RunFrames(1);
    ExpectAt(go->transform(), {0, 0, 0});
    rt.AdvanceSeconds(0.5);
    // Half of the one-second tween, counted from the frame after it was made: 6 * 0.5 = 3.
    ExpectAt(go->transform(), {3, 0, 0});
}

TEST_F(Tweens, DestroyingTheTargetKillsTheTweenWithoutItsCallback) {
    auto* go = GameObject::Create("doomed");
    int completed = 0;
    Tween::MoveTo(go->transform(), {1, 0, 0}, 0.5f).OnComplete([&] { ++completed; });
    rt.AdvanceSeconds(0.25);
    Destroy(go);
    // Runs well past the tween's original end, so a callback that was merely delayed would show.
    rt.AdvanceSeconds(1.0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(rt.Get<EffectsSystem>().activeTweenCount(), 0);

    // Destroyed in the very frame the tween would end: the object is only pending, yet no callback.
    struct Killer : Behaviour {
        ZORBEL_COMPONENT(Killer)
    public:
        Killer() = default;
        Killer(const Killer& o) : Behaviour(o) {}
        int countdown = 0;
        void Update() override {
            if (--countdown == 0) Destroy(gameObject());
        }
    };
    auto* late = GameObject::Create("late");
    // At 60 frames a second the 0.5 s tween ends in frame 30, the same frame in which the
    // countdown reaches 0 and Update destroys the object.
    late->AddComponent<Killer>()->countdown = 30;
    Tween::MoveTo(late->transform(), {1, 0, 0}, 0.5f).OnComplete([&] { ++completed; });
    rt.RunFrames(40);
    EXPECT_EQ(completed, 0);
}

TEST_F(Tweens, KillStopsWhereItIs) {
    auto* go = GameObject::Create("stopped");
    int completed = 0;
    TweenHandle h = Tween::MoveTo(go->transform(), {10, 0, 0}, 1.f).OnComplete([&] { ++completed; });
    rt.AdvanceSeconds(0.5);
    EXPECT_TRUE(h.isActive());
    h.Kill();
    EXPECT_FALSE(h.isActive());
    rt.AdvanceSeconds(1.0);
    // Halfway through when killed, so it stays at 5: Kill neither jumps to the end nor goes back
    // to the start.
    ExpectAt(go->transform(), {5, 0, 0});
    EXPECT_EQ(completed, 0);
}

TEST_F(Tweens, ACallbackMayStartTheNextLegAndAThrowIsContained) {
    test::LogCapture log;
    auto* go = GameObject::Create("legs");
    int legs = 0;
    Tween::MoveTo(go->transform(), {1, 0, 0}, 0.5f).OnComplete([&] {
        ++legs;
        Tween::MoveTo(go->transform(), {1, 1, 0}, 0.5f).OnComplete([&] {
            ++legs;
            throw std::runtime_error("leg two");
        });
    });
    // Two legs of 0.5 s fit into 1.2 s, with room for the second to start a frame after the
    // callback that makes it.
    rt.AdvanceSeconds(1.2);
    EXPECT_EQ(legs, 2);
    // The second leg's throw does not undo its last step: the target is already at the end when
    // the callback runs.
    ExpectAt(go->transform(), {1, 1, 0});
    EXPECT_TRUE(log.Contains(LogType::Exception, "leg two"));
}

}  // namespace
