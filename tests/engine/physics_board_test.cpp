#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Watches its coin's fall: the highest upward speed and the sideways reach.
class FallWatch : public Behaviour {
    ZORBEL_COMPONENT(FallWatch)
public:
    float maxUp = 0;
    float minX = 0, maxX = 0;
    void FixedUpdate() override {
        Vector2 v = GetComponent<Rigidbody2D>()->velocity();
        maxUp = std::max(maxUp, v.y);
        float x = transform()->position().x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
};

class Board : public PhysicsTest {
protected:
    // Staggered rows of pegs between y = 0 and y = -8, walls at the sides.
    void BuildBoard(float bounciness) {
        for (int row = 0; row < 9; ++row)
            for (int col = -3; col <= 3; ++col) {
                auto* peg = GameObject::Create("peg");
                float x = col * 1.0f + (row % 2 ? 0.5f : 0.f);
                peg->transform()->SetPosition({x, -row * 1.0f});
                auto* c = peg->AddComponent<CircleCollider2D>();
                c->SetRadius(0.12f);
                c->SetBounciness(bounciness);
            }
        for (float side : {-4.f, 4.f}) Box("wall", {side, -4}, {0.5f, 12}, false);
    }
};

TEST_F(Board, CoinBouncesOffStaticPegsAndLeavesDownward) {
    BuildBoard(0.5f);
    auto* coin = Coin("coin", {0.05f, 2});
    auto* watch = coin->AddComponent<FallWatch>();
    Steps(50 * 20);
    EXPECT_LT(coin->transform()->position().y, -9);  // out below the last row
    EXPECT_GT(watch->maxUp, 0.5f);                   // knocked back up at least once
    EXPECT_GT(watch->maxX - watch->minX, 0.4f);      // and sent sideways
    EXPECT_NE(coin->transform()->angle(), 0.f);      // rolling shows in the transform
    EXPECT_TRUE(journal.empty());                    // pegs are solid, no trigger callbacks
}

TEST_F(Board, SameDropSameFall) {
    // The step is deterministic: two runtimes fed the same board end in the same place.
    BuildBoard(0.3f);
    auto* coin = Coin("coin", {0.3f, 2});
    Steps(200);
    Vector3 first = coin->transform()->position();
    rt.world().Clear(true);
    BuildBoard(0.3f);
    coin = Coin("coin", {0.3f, 2});
    Steps(200);
    EXPECT_EQ(coin->transform()->position(), first);
}

}  // namespace
