/*
 * Drives rigid bodies through the engine's components and checks the resulting motion against
 * values worked out by hand. The tests share one pattern: build a small scene, change a body or
 * its transform, advance with Steps at 0.02 seconds a step, then read velocity, mass or pose back.
 * Gravity is switched off where only one effect should show. Order matters throughout, because a
 * setting made before a step shows in that step's result and a later one does not. The
 * parameterised fixtures run one test body over a table of inputs and expected results.
 */
#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class Bodies : public PhysicsTest {};

struct GravityCase {
    float scale;
    float velocityAfterOneSecond;
};
class GravityScale : public PhysicsTest, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(GravityScale, FallsAtGravityTimesScaleAndTheTransformFollows) {
    auto* coin = Coin("coin", {0, 0});
    // Gravity is scaled per body, so the world's gravity stays at -9.81 in every case, and the
    // negative scale makes the coin rise.
    Body(coin)->SetGravityScale(GetParam().scale);
    // Fifty steps of 0.02 seconds make the one second that the expected velocities are given for.
    Steps(50);
    EXPECT_NEAR(Body(coin)->velocity().y, GetParam().velocityAfterOneSecond, 1e-3);
    EXPECT_NEAR(Body(coin)->velocity().x, 0, 1e-6);
    // Semi-implicit Euler: y = h^2 g s n(n+1)/2 after n steps.
    float expectedY = kStep * kStep * -9.81f * GetParam().scale * 50 * 51 / 2;
    // With a scale of 1 this is 0.0004 * -9.81 * 1275 = -5.003, while the continuous formula gives
    // -4.905. The tolerance therefore pins down the integration scheme too, and not just the
    // gravity.
    EXPECT_NEAR(coin->transform()->position().y, expectedY, 1e-3);
}
INSTANTIATE_TEST_SUITE_P(Scales, GravityScale,
                         ::testing::Values(GravityCase{1, -9.81f}, GravityCase{0, 0}, GravityCase{2, -19.62f},
                                           GravityCase{-1, 9.81f}));

TEST_F(Bodies, WorldGravityCanBeChangedAndWakesRestingBodies) {
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.81f}));
    Box("floor", {0, -1}, {10, 1}, false);
    // The floor's top is at -0.5 and the coin's radius is 0.25, so it starts only 0.05 above its
    // resting height and has time to fall asleep.
    auto* coin = Coin("coin", {0, -0.2f});
    Steps(100);  // settles on the floor and falls asleep
    // This has to hold before going on: a sleeping body is not integrated, so only then does the
    // movement below prove that SetGravity woke it.
    ASSERT_TRUE(Body(coin)->IsSleeping());
    Physics2D::SetGravity({5, 0});
    Steps(10);
    // Ten steps at 5 units per second squared give 0.0004 * 5 * 55 = 0.11, and nine would give
    // 0.09, so waking even one step late fails here. The new gravity has no downward part that
    // would press the coin onto the floor.
    EXPECT_GT(coin->transform()->position().x, 0.1f);
}

struct ForceCase {
    ForceMode2D mode;
    float velocityAfter;
};
class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ForceActsOverOneStepImpulseAtOnce) {
    Physics2D::SetGravity({0, 0});
    auto* coin = Coin("coin", {0, 0});
    // A mass other than 1 makes a missing division by the mass visible in both modes.
    Body(coin)->SetMass(2);
    Body(coin)->AddForce({10, 0}, GetParam().mode);
    Steps(1);
    EXPECT_NEAR(Body(coin)->velocity().x, GetParam().velocityAfter, 1e-5);
    Steps(3);  // a force is not applied again
    // Without gravity or drag the velocity must hold exactly. A force left in place would have
    // raised 0.1 to 0.4 by now.
    EXPECT_NEAR(Body(coin)->velocity().x, GetParam().velocityAfter, 1e-5);
}
// Force: F / m * h = 10 / 2 * 0.02. Impulse: J / m = 10 / 2.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{ForceMode2D::Force, 0.1f},
                                           ForceCase{ForceMode2D::Impulse, 5.f}));

TEST_F(Bodies, MassFollowsDensityUntilSet) {
    auto* coin = Coin("coin", {0, 0}, 0.5f);
    auto* circle = coin->GetComponent<CircleCollider2D>();
    circle->SetDensity(2);
    // Density times area: 2 * pi * 0.5 * 0.5, about 1.571.
    EXPECT_NEAR(Body(coin)->mass(), 2 * Mathf::PI * 0.25f, 1e-4);
    Body(coin)->SetMass(3);
    EXPECT_NEAR(Body(coin)->mass(), 3, 1e-5);
    circle->SetRadius(1);  // reshaping keeps a set mass
    EXPECT_NEAR(Body(coin)->mass(), 3, 1e-5);
    Body(coin)->SetUseAutoMass(true);
    // Going back to automatic mass uses the shape as it is now. The radius became 1 while the mass
    // was fixed, so the result is 2 * pi, not the 1.571 from before.
    EXPECT_NEAR(Body(coin)->mass(), 2 * Mathf::PI, 1e-4);
}

enum class MoveWhat { Self, Parent };
class Teleport : public PhysicsTest, public ::testing::WithParamInterface<MoveWhat> {};

TEST_P(Teleport, MovingTheTransformMovesTheBodyAndKeepsVelocity) {
    Physics2D::SetGravity({0, 0});
    auto* holder = GameObject::Create("holder");
    auto* coin = Coin("coin", {0, 0});
    coin->transform()->SetParent(holder->transform());
    Body(coin)->SetVelocity({3, -2});
    Steps(1);
    // After the first step the coin sits at (0.06, -0.04) from its holder. The parent case
    // subtracts that offset, so both cases put the coin at (10, 10) in the world and can share the
    // expectations below.
    if (GetParam() == MoveWhat::Self)
        coin->transform()->SetPosition({10, 10});
    else
        holder->transform()->SetPosition({10 - 0.06f, 10 + 0.04f});
    Steps(1);
    // One more step at (3, -2) adds (0.06, -0.04). A body that had missed the teleport would be
    // near (0.12, -0.08) instead.
    EXPECT_NEAR(coin->transform()->position().x, 10 + 0.06f, 1e-4);
    EXPECT_NEAR(coin->transform()->position().y, 10 - 0.04f, 1e-4);
    EXPECT_NEAR(Body(coin)->velocity().x, 3, 1e-5);
    EXPECT_NEAR(Body(coin)->velocity().y, -2, 1e-5);
}
INSTANTIATE_TEST_SUITE_P(Moves, Teleport, ::testing::Values(MoveWhat::Self, MoveWhat::Parent));

struct PlatformCase {
    RigidbodyType2D type;
    float platformX;     // after one second with a velocity of (1, 0) asked for
    bool platformHolds;  // stays at its height with a coin resting on it
};
class PlatformTypes : public PhysicsTest, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(PlatformTypes, KinematicFollowsItsVelocityStaticStaysDynamicFalls) {
    auto* platform = Box("platform", {0, 0}, {20, 0.5f}, false);
    auto* rb = platform->AddComponent<Rigidbody2D>();
    rb->SetBodyType(GetParam().type);
    // The velocity is set after the type, and a static body does not move for it, hence the 0 in
    // that case.
    rb->SetVelocity({1, 0});
    auto* coin = Coin("coin", {0, 1});
    Steps(50);
    EXPECT_NEAR(platform->transform()->position().x, GetParam().platformX, 1e-3);
    if (GetParam().platformHolds) {
        EXPECT_NEAR(platform->transform()->position().y, 0, 1e-4);
        // Half the platform's height plus the coin's radius; the slack covers the small overlap or
        // gap the solver leaves.
        EXPECT_NEAR(coin->transform()->position().y, 0.25f + 0.25f, 0.03f);  // resting on top
    } else {
        // It falls about 5.0 in the second. The coin starts half a unit clear of it and falls at
        // the same rate, so they never touch and the sideways movement stays exactly 1.
        EXPECT_LT(platform->transform()->position().y, -4);
    }
}
INSTANTIATE_TEST_SUITE_P(Types, PlatformTypes,
                         ::testing::Values(PlatformCase{RigidbodyType2D::Kinematic, 1, true},
                                           PlatformCase{RigidbodyType2D::Static, 0, true},
                                           PlatformCase{RigidbodyType2D::Dynamic, 1, false}));

TEST_F(Bodies, SettingsMadeWhileInactiveApplyOnActivationAndCopy) {
    Physics2D::SetGravity({0, 0});
    auto* coin = Coin("coin", {0, 0});
    coin->SetActive(false);
    // The body component can be configured while its object is inactive; it has to remember these
    // values until activation brings it into the simulation.
    auto* rb = Body(coin);
    rb->SetDrag(1);
    rb->SetFreezeRotation(true);
    rb->SetVelocity({10, 0});
    rb->SetAngularVelocity(90);
    coin->SetActive(true);
    Steps(1);
    // Box2D damping: v / (1 + h c).
    EXPECT_NEAR(rb->velocity().x, 10 / 1.02f, 1e-4);
    // The angular velocity set above would have turned the coin during the step if the freeze had
    // been lost.
    EXPECT_FLOAT_EQ(coin->transform()->angle(), 0);

    auto* copy = Instantiate(*coin, Vector3{5, 0, 0}, 0);
    auto* copied = Body(copy);
    EXPECT_TRUE(copied->freezeRotation());
    EXPECT_FLOAT_EQ(copied->drag(), 1);
    // Settings are copied but motion is not, so the copy needs its own velocity before the next
    // step.
    EXPECT_EQ(copied->velocity(), Vector2::zero());  // a copy starts at rest
    copied->SetVelocity({10, 0});
    Steps(1);
    EXPECT_NEAR(copied->velocity().x, 10 / 1.02f, 1e-4);
    EXPECT_NEAR(copy->transform()->position().x, 5 + 0.02f * 10 / 1.02f, 1e-4);
    // The coin has now taken two damped steps, 9.804 and then 9.612 units a second, which add up
    // to about 0.388. The copy has taken only one.
    EXPECT_NEAR(coin->transform()->position().x, 0.02f * (10 / 1.02f + 10 / 1.02f / 1.02f), 1e-4);
}

TEST_F(Bodies, DeactivatedBodyKeepsItsVelocityForItsReturn) {
    Physics2D::SetGravity({0, 0});
    auto* coin = Coin("coin", {0, 0});
    Body(coin)->SetVelocity({2, 0});
    Steps(5);
    coin->SetActive(false);
    Steps(5);
    // Five steps of 0.02 seconds at 2 units a second; the five inactive steps add nothing.
    EXPECT_NEAR(coin->transform()->position().x, 0.2f, 1e-4);  // stood still while inactive
    coin->SetActive(true);
    Steps(5);
    EXPECT_NEAR(coin->transform()->position().x, 0.4f, 1e-4);
}

TEST_F(Bodies, ColliderAddedBeforeItsBodyAndOnAChildMoveWithTheBody) {
    Physics2D::SetGravity({0, 0});
    auto* go = GameObject::Create("crate");
    go->AddComponent<BoxCollider2D>();  // first on its own static body
    auto* rb = go->AddComponent<Rigidbody2D>();
    auto* arm = GameObject::Create("arm");
    arm->transform()->SetParent(go->transform());
    arm->transform()->SetLocalPosition({2, 0, 0});
    arm->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    EXPECT_EQ(go->GetComponent<BoxCollider2D>()->attachedRigidbody(), rb);
    EXPECT_EQ(arm->GetComponent<CircleCollider2D>()->attachedRigidbody(), rb);
    // The collider's first static body must be gone once the rigid body takes over, and the arm
    // joins the same body instead of bringing its own.
    EXPECT_EQ(physics().bodyCount(), 1u);
    rb->SetVelocity({0, 5});
    Steps(10);  // one unit up
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 1})), std::vector<std::string>{"crate"});
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({2, 1})), std::vector<std::string>{"arm"});
    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}).empty());
    // The arm's own pose relative to the body counts too.
    arm->transform()->SetLocalPosition({-2, 0, 0});
    // No step runs between the move and this query, so the query itself has to pick up the new
    // local pose. The body is at (0, 1), which puts the arm at (-2, 1).
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({-2, 1})), std::vector<std::string>{"arm"});
    // Without its body the crate stays where it is, on static bodies again.
    DestroyImmediate(rb);
    EXPECT_EQ(go->GetComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
    Steps(5);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 1})), std::vector<std::string>{"crate"});
}

}  // namespace

namespace {

// A coin of radius 0.05 shot at a wall 0.1 thick, without gravity. Swept collision stops it at any
// speed; without it the coin is caught only while a step moves it less than its radius and the
// wall's half thickness (0.1 here, so up to 5 units a second at 50 steps a second).
struct SweepCase {
    bool continuous;
    float speed;
    bool stopped;
};
class ContinuousCollision : public PhysicsTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(ContinuousCollision, DecidesWhetherAFastCoinCanPassAThinWall) {
    auto& physics = Physics2D::system();
    EXPECT_TRUE(physics.continuousCollision());  // the default
    physics.SetContinuousCollision(GetParam().continuous);
    EXPECT_EQ(physics.continuousCollision(), GetParam().continuous);
    Physics2D::SetGravity({0, 0});
    Box("wall", {0, 0}, {0.1f, 4}, false);
    auto* coin = Coin("coin", {-1, 0}, 0.05f);
    // At 60 the coin moves 1.2 in a step, from -1 straight to 0.2, where it no longer overlaps the
    // wall. At 4.5 it moves 0.09, so some step ends with it overlapping the wall while its centre
    // is still on the near side.
    Body(coin)->SetVelocity({GetParam().speed, 0});
    Steps(50);
    EXPECT_EQ(coin->transform()->position().x < 0, GetParam().stopped);
}
INSTANTIATE_TEST_SUITE_P(Speeds, ContinuousCollision,
                         ::testing::Values(SweepCase{true, 60, true}, SweepCase{false, 60, false},
                                           SweepCase{true, 4.5f, true}, SweepCase{false, 4.5f, true}));

}  // namespace
