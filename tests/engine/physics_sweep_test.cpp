// Swept collision only where needed: a step sweeps exactly when the fastest body, with the gravity and
// forces of that step, or a kinematic body coming at it, could pass the thinnest solid shape.
#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// A coin of radius 0.05 heads along +x at a wall at x = 0 (a kinematic wall heads at a coin at rest
// instead). Without the sweep a coin 0.05 round meets a wall 0.1 thick in time while a step carries it
// less than about 0.1, so up to about 5 units a second.
struct NeedCase {
    const char* name;
    float wallThickness;
    float speed;         // of the coin, or of the wall when it is kinematic
    float force;         // Force-mode push on the coin (mass 1) for the first step
    float gravityScale;  // of the coin, under a gravity of 9.81 along +x
    bool kinematicWall;
    bool swept;  // whether the first step sweeps
};
std::ostream& operator<<(std::ostream& os, const NeedCase& c) { return os << c.name; }

class SweepWhereNeeded : public PhysicsTest, public ::testing::WithParamInterface<NeedCase> {};

TEST_P(SweepWhereNeeded, SweepsTheStepsInWhichACoinCouldPassTheThinnestWall) {
    const NeedCase& c = GetParam();
    physics().SetContinuousCollision(ContinuousCollision::WhereNeeded);
    EXPECT_EQ(physics().continuousCollisionMode(), ContinuousCollision::WhereNeeded);
    Physics2D::SetGravity({c.gravityScale != 0 ? 9.81f : 0, 0});
    GameObject* wall = Box("wall", {c.kinematicWall ? -1.f : 0.f, 0}, {c.wallThickness, 4}, false);
    // A thin trigger never counts: Box2D does not sweep against sensors.
    Box("thin trigger", {0, 6}, {0.01f, 4}, true);
    GameObject* coin = Coin("coin", {c.kinematicWall ? 0.f : -1.f, 0}, 0.05f);
    Body(coin)->SetMass(1);
    Body(coin)->SetGravityScale(c.gravityScale);
    if (c.kinematicWall) {
        auto* body = wall->AddComponent<Rigidbody2D>();
        body->SetBodyType(RigidbodyType2D::Kinematic);
        body->SetVelocity({c.speed, 0});
    } else {
        Body(coin)->SetVelocity({c.speed, 0});
    }
    if (c.force != 0) Body(coin)->AddForce({c.force, 0});
    Steps(1);
    EXPECT_EQ(physics().sweptLastStep(), c.swept);
    Steps(49);
    // The coin stays on its own side of the wall: before a resting one, ahead of one coming at it.
    const float coinX = coin->transform()->position().x, wallX = wall->transform()->position().x;
    if (c.kinematicWall)
        EXPECT_GT(coinX, wallX);
    else
        EXPECT_LT(coinX, wallX);
}
// The thin wall's half thickness with Box2D's skin is 0.06, the coin's radius 0.05: a step may carry it
// 0.105 (0.11 less the overlap Box2D allows), 5.25 units a second at 50 steps a second.
INSTANTIATE_TEST_SUITE_P(
    Cases, SweepWhereNeeded,
    ::testing::Values(NeedCase{"slow", 0.1f, 4, 0, 0, false, false},
                      NeedCase{"fast", 0.1f, 60, 0, 0, false, true},
                      // 4 + 2900 * 0.02 = 62 units a second once the force has acted in the step.
                      NeedCase{"slowButPushedWithinTheStep", 0.1f, 4, 2900, 0, false, true},
                      // 4 + 9.81 * 8 * 0.02 = 5.57: fast enough only with the gravity of the step.
                      NeedCase{"slowButFallingUnderEightfoldGravity", 0.1f, 4, 0, 8, false, true},
                      NeedCase{"fastAgainstAThickWall", 1.0f, 20, 0, 0, false, false},
                      NeedCase{"kinematicWallComingFast", 0.1f, 60, 0, 0, true, true}),
    [](const ::testing::TestParamInfo<NeedCase>& i) { return std::string(i.param.name); });

TEST_F(PhysicsTest, AThinWallAddedLaterIsMeasuredBeforeTheNextStep) {
    physics().SetContinuousCollision(ContinuousCollision::WhereNeeded);
    Physics2D::SetGravity({0, 0});
    Box("thick wall", {0, 0}, {1, 4}, false);
    GameObject* coin = Coin("coin", {-10, 0}, 0.05f);
    Body(coin)->SetVelocity({20, 0});
    Steps(1);
    EXPECT_FALSE(physics().sweptLastStep());
    GameObject* thin = Box("thin wall", {-6, 0}, {0.1f, 4}, false);
    Steps(1);
    EXPECT_TRUE(physics().sweptLastStep());
    Steps(20);
    EXPECT_LT(coin->transform()->position().x, -6);
    // Once it is gone again, only the thick wall is left to pass.
    DestroyImmediate(thin);
    Body(coin)->SetVelocity({20, 0});
    Steps(1);
    EXPECT_FALSE(physics().sweptLastStep());
}

// Two coins meeting at an angle: one heading along +x at 4.5 units a second, the other dropping onto it
// at 4.5. With full bounce the lower takes the upper's downward speed and keeps its own, about 6.4, more
// than either had and more than a step may carry it past the thin wall (5.25): the step sweeps after all.
TEST_F(PhysicsTest, ACoinThrownFasterThanAnyWasBeforeTheStepIsSwept) {
    physics().SetContinuousCollision(ContinuousCollision::WhereNeeded);
    Physics2D::SetGravity({0, 0});
    Box("thin wall", {0, -10}, {0.1f, 4}, false);
    GameObject* lower = Coin("lower", {-5, 0}, 0.05f);
    GameObject* upper = Coin("upper", {-5, 0.1f}, 0.05f);
    for (GameObject* coin : {lower, upper}) {
        Body(coin)->SetMass(1);
        coin->GetComponent<CircleCollider2D>()->SetBounciness(1);
    }
    Body(lower)->SetVelocity({4.5f, 0});
    Body(upper)->SetVelocity({0, -4.5f});
    Steps(1);
    EXPECT_GT(Body(lower)->velocity().magnitude(), 5.25f);
    EXPECT_TRUE(physics().sweptLastStep());
    // Once they have parted, neither is fast enough to need it.
    Body(lower)->SetVelocity({1, 0});
    Body(upper)->SetVelocity({0, 1});
    Steps(1);
    EXPECT_FALSE(physics().sweptLastStep());
}

TEST_F(PhysicsTest, OnAndOffKeepTheirMeaning) {
    Box("wall", {0, 0}, {0.1f, 4}, false);
    Coin("coin", {-3, 0}, 0.05f);
    for (auto [mode, swept] : {std::pair{ContinuousCollision::On, true}, std::pair{ContinuousCollision::Off, false}}) {
        physics().SetContinuousCollision(mode);
        Steps(1);
        EXPECT_EQ(physics().sweptLastStep(), swept);
        EXPECT_EQ(physics().continuousCollision(), swept);
    }
}

}  // namespace
