// Poses between transforms and bodies when only what moved is pushed: a step must still see every
// transform that was moved (directly, through a parent, by reparenting, while its body sleeps) and
// every body Box2D moved (woken by a touch, pushed by a kinematic body) must reach its transform.
#include <gtest/gtest.h>

#include <vector>

#include "support/PhysicsScene.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class Poses : public PhysicsTest {
protected:
    // A coin come to rest on a floor, asleep (under `holder` when given).
    GameObject* SleepingCoin(Vector2 at, GameObject* holder = nullptr) {
        Box("floor", {at.x, at.y - 1}, {4, 1}, false);
        auto* coin = Coin("coin", {at.x, at.y - 0.25f});
        if (holder) coin->transform()->SetParent(holder->transform());
        Steps(120);
        EXPECT_TRUE(Body(coin)->IsSleeping());
        return coin;
    }
    // After a frame every body's transform is where Box2D has the body, exactly.
    static void ExpectTransformsFollowBodies(const std::vector<GameObject*>& objects) {
        for (GameObject* go : objects) {
            Vector3 p = go->transform()->position();
            EXPECT_EQ(p.x, Body(go)->position().x) << go->name;
            EXPECT_EQ(p.y, Body(go)->position().y) << go->name;
        }
    }
};

enum class Move { Self, Parent, Reparent, Rotate };
class TeleportSleeping : public Poses, public ::testing::WithParamInterface<Move> {};

TEST_P(TeleportSleeping, ReachesTheBodyAndWakesIt) {
    auto* holder = GameObject::Create("holder");
    auto* elsewhere = GameObject::Create("elsewhere");
    elsewhere->transform()->SetPosition({5, 3});
    auto* coin = SleepingCoin({0, 0}, holder);
    const Vector3 rest = coin->transform()->localPosition();  // a little into the floor, as Box2D rests
    Vector2 expected{};
    switch (GetParam()) {
        case Move::Self:
            coin->transform()->SetPosition({5, 3});
            expected = {5, 3};
            break;
        case Move::Parent:
            holder->transform()->SetPosition({5, 3});
            expected = {5 + rest.x, 3 + rest.y};
            break;
        case Move::Reparent:
            coin->transform()->SetParent(elsewhere->transform(), false);
            expected = {5 + rest.x, 3 + rest.y};
            break;
        case Move::Rotate:
            holder->transform()->SetAngle(180);  // the coin turns about the holder, to above the origin
            expected = {-rest.x, -rest.y};
            break;
    }
    physics().SyncTransforms();
    EXPECT_NEAR(Body(coin)->position().x, expected.x, 1e-5);
    EXPECT_NEAR(Body(coin)->position().y, expected.y, 1e-5);
    EXPECT_FALSE(Body(coin)->IsSleeping());
    Steps(10);  // nothing holds it up there: it falls
    EXPECT_LT(coin->transform()->position().y, expected.y - 0.05f);
}
INSTANTIATE_TEST_SUITE_P(Moves, TeleportSleeping,
                         ::testing::Values(Move::Self, Move::Parent, Move::Reparent, Move::Rotate));

TEST_F(Poses, SleepingCoinsWokenByAFallingOneAllReachTheirTransforms) {
    Box("floor", {0, -1}, {20, 1}, false);
    std::vector<GameObject*> coins;
    for (int i = 0; i < 4; ++i) coins.push_back(Coin("resting", {-0.75f + 0.5f * i, -0.25f}));
    Steps(150);
    for (auto* c : coins) ASSERT_TRUE(Body(c)->IsSleeping());
    const Vector3 before = coins[0]->transform()->position();
    coins.push_back(Coin("falling", {-0.5f, 2}));
    bool woke = false;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        ExpectTransformsFollowBodies(coins);
        woke = woke || !Body(coins[0])->IsSleeping();
    }
    EXPECT_TRUE(woke);
    EXPECT_NE(coins[0]->transform()->position().x, before.x);  // it was knocked, and the transform shows it
}

TEST_F(Poses, KinematicPusherMovesASleepingCoinAndBothTransformsFollow) {
    Physics2D::SetGravity({0, 0});
    auto* coin = Coin("coin", {0, 0});
    Steps(60);
    ASSERT_TRUE(Body(coin)->IsSleeping());
    auto* pusher = Box("pusher", {-2, 0}, {0.5f, 2}, false);
    auto* rb = pusher->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetVelocity({2, 0});
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        ExpectTransformsFollowBodies({coin, pusher});
    }
    EXPECT_NEAR(pusher->transform()->position().x, 0, 1e-3);
    EXPECT_GT(coin->transform()->position().x, 0.4f);  // pushed ahead of the pusher's face
}

TEST_F(Poses, ABodyInsideAMovingBodyIsCarriedWithIt) {
    Physics2D::SetGravity({0, 0});
    auto* carrier = Coin("carrier", {0, 0});
    Body(carrier)->SetBodyType(RigidbodyType2D::Kinematic);
    Body(carrier)->SetVelocity({1, 0});
    auto* rider = Coin("rider", {0, 3});
    rider->transform()->SetParent(carrier->transform());
    Steps(51);
    // Each step writes the carrier's pose, which moves the rider's transform, which the next push
    // teleports the rider's body to.
    EXPECT_NEAR(Body(rider)->position().x, 1, 1e-3);
    EXPECT_NEAR(rider->transform()->position().x, Body(rider)->position().x, 0.03f);
}

TEST_F(Poses, MovingAChildColliderAloneReshapesItsSleepingBody) {
    auto* coin = SleepingCoin({0, 0});
    auto* arm = GameObject::Create("arm");
    arm->transform()->SetParent(coin->transform(), false);
    arm->transform()->SetLocalPosition({1, 0, 0});
    auto* armCollider = arm->AddComponent<CircleCollider2D>();
    armCollider->SetRadius(0.2f);
    Steps(1);
    EXPECT_EQ(physics().OverlapPoint({1, -0.25f}), armCollider);
    arm->transform()->SetLocalPosition({3, 2, 0});
    EXPECT_EQ(physics().OverlapPoint({3, 1.75f}), armCollider);
    EXPECT_EQ(physics().OverlapPoint({1, -0.25f}), nullptr);
}

TEST_F(Poses, ManyMovesWithoutAStepStillEndWithTheLastPose) {
    Physics2D::SetGravity({0, 0});
    auto* coin = Coin("coin", {0, 0});
    auto* peg = Box("peg", {5, 5}, {0.2f, 0.2f}, false);
    Steps(1);
    peg->transform()->SetPosition({5, 7});  // one move, then a flood of others
    for (int i = 1; i <= 2000; ++i) coin->transform()->SetPosition({i * 0.001f, 0});
    Steps(1);
    EXPECT_NEAR(Body(coin)->position().x, 2, 1e-4);
    EXPECT_EQ(physics().OverlapPoint({5, 7}), peg->GetComponent<BoxCollider2D>());
}

}  // namespace
