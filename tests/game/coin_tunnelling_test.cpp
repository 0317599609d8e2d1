// The game runs Box2D without swept collision. That is sound only while no coin can move farther in one
// fixed step than the peg or wall it meets is deep: checked here for every peg and wall of every level,
// from the height a coin can fall before it reaches it, and then by firing a coin at each one at that
// speed in the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Scene/LevelBuilder.h"
#include "Scene/LevelLayout.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"
#include "engine/physics/Physics2D.h"

namespace {

using engine::Vector2;

constexpr float kStep = 0.02f;
// The only push a coin gets besides gravity is the stall guard's, on a coin all but at rest: one step of
// it is worth far less than this much speed.
constexpr float kPushAllowance = 0.5f;
// Without the sweep a contact that starts within a step is pushed apart from the next one on, so a coin
// may sink into a peg or wall by up to one step's travel (and Box2D's slop, with room to spare), but no
// farther, and never past its middle.
constexpr float kSlop = 0.02f;

struct Obstacle {
    std::string name;
    Vector2 centre;
    Vector2 normal;  // across its thin side
    float depth;     // from the centre to the surface along the normal
    float top;       // its highest point
    bool round;      // a peg: depth is the same every way
};

std::vector<Obstacle> Obstacles(const LevelLayout& layout) {
    std::vector<Obstacle> out;
    for (Vector2 p : layout.PegPositions())
        out.push_back({"peg at " + std::to_string(p.x) + "," + std::to_string(p.y), p, {0, 1}, layout.pegRadius,
                       p.y + layout.pegRadius, true});
    auto box = [&](const LevelLayout::Box& b) {
        float a = b.rotation * engine::Mathf::Deg2Rad;
        Vector2 ax{std::cos(a), std::sin(a)}, ay{-std::sin(a), std::cos(a)};
        bool thinX = b.size.x <= b.size.y;
        float top = b.position.y + std::fabs(ax.y) * b.size.x / 2 + std::fabs(ay.y) * b.size.y / 2;
        // The face coins come at: the upper one, or for an upright wall the one towards the board's middle.
        Vector2 n = thinX ? ax : ay;
        bool flip = std::fabs(n.y) > 1e-3f ? n.y < 0 : n.x * b.position.x > 0;
        if (flip) n = {-n.x, -n.y};
        out.push_back({b.name, b.position, n, std::min(b.size.x, b.size.y) / 2, top, false});
    };
    for (const auto& b : layout.sideWalls) box(b);
    for (const auto& b : layout.extraWalls) box(b);
    return out;
}

// Falling from the spawn point, the fastest a coin can be when it reaches `top`.
float FastestAt(const LevelLayout& layout, float top, float gravity) {
    float drop = std::max(0.f, layout.spawn.y - top);
    return std::sqrt(2 * gravity * drop) + kPushAllowance;
}

class CoinTunnelling : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        std::optional<LevelLayout> l = LevelLayout::LoadFile(std::string(ZORBEL_CONTENT_DIR) + "/" +
                                                             LevelLayout::ContentKey(GetParam()));
        ASSERT_TRUE(l.has_value());
        layout = *l;
    }
    LevelLayout layout;
    engine::Runtime rt;
};

TEST_P(CoinTunnelling, NoCoinCanPassAPegOrWallWithoutSweptCollision) {
    if (MainScene::kContinuousCollision) GTEST_SKIP() << "the game sweeps; nothing to prove";
    float gravity = -engine::Physics2D::gravity().y;
    std::vector<Obstacle> obstacles = Obstacles(layout);
    ASSERT_FALSE(obstacles.empty());
    for (const Obstacle& o : obstacles)
        EXPECT_LT(FastestAt(layout, o.top, gravity) * kStep, MainScene::kCoinRadius + o.depth) << o.name;

    // The real pegs and walls, the game's setting, a coin fired straight at each at that speed.
    engine::Physics2D::system().SetContinuousCollision(MainScene::kContinuousCollision);
    engine::GameObject* level = LevelBuilder::BuildLevel(layout);
    level->SetActive(true);
    for (engine::GameObject* w : LevelBuilder::BuildExtraWalls(layout, *level->transform())) w->SetActive(true);
    engine::Physics2D::SetGravity({0, 0});  // the speed is given; nothing else steers it
    for (const Obstacle& o : obstacles) {
        float speed = FastestAt(layout, o.top, gravity);
        float start = MainScene::kCoinRadius + o.depth + 2 * speed * kStep;
        auto* coin = engine::GameObject::Create("coin");
        coin->transform()->SetPosition({o.centre.x + o.normal.x * start, o.centre.y + o.normal.y * start, 0});
        auto* body = coin->AddComponent<engine::Rigidbody2D>();
        coin->AddComponent<engine::CircleCollider2D>()->SetRadius(MainScene::kCoinRadius);
        body->SetVelocity({-o.normal.x * speed, -o.normal.y * speed});
        float closest = start, last = start;
        for (int i = 0; i < 12; ++i) {
            rt.RunFrames(1);
            engine::Vector3 p = coin->transform()->position();
            float dx = p.x - o.centre.x, dy = p.y - o.centre.y;
            last = o.round ? std::sqrt(dx * dx + dy * dy) : dx * o.normal.x + dy * o.normal.y;
            closest = std::min(closest, last);
        }
        float contact = MainScene::kCoinRadius + o.depth;
        EXPECT_GT(closest, contact - speed * kStep - kSlop) << o.name << " at " << speed << " units/s";
        EXPECT_GT(last, contact - kSlop) << o.name << " is not pushed back out";
        engine::DestroyImmediate(coin);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, CoinTunnelling, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) { return "level" + std::to_string(i.param); });

}  // namespace
