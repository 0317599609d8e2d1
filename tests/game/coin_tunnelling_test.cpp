// No coin ever passes through a peg or wall of a level, with the game's own swept-collision setting:
// a coin fired at each peg and wall at the fastest speed a fall, a doubled gravity, a push or a trip
// back up through doors allows, and crowds of 3000 coins under the same effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "Scene/LevelBuilder.h"
#include "Scene/LevelLayout.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"
#include "engine/physics/Physics2D.h"

namespace {

using engine::Vector2;

constexpr float kStep = 0.02f;
// The only push a coin gets besides gravity and the runes is the stall guard's, on a coin all but at
// rest: one step of it is worth far less than this much speed.
constexpr float kPushAllowance = 0.5f;
// Without the sweep a contact that starts within a step is pushed apart from the next one on, so a coin
// may sink into a peg or wall by up to one step's travel (and Box2D's slop, with room to spare), but no
// farther, and never past its middle.
constexpr float kSlop = 0.02f;
// The pushing rune: 40 along (-1, 0.3) for one step, on a coin of radius 0.25 and density 1.
constexpr float kRunePush = 40 * 1.0440307f;
constexpr float kCoinMass = 3.14159265f * MainScene::kCoinRadius * MainScene::kCoinRadius;
// The gravity rune's scale.
constexpr float kRuneGravity = 2;
// Box2D moves no body more than 2 units in one step.
constexpr float kBox2DFastest = 2 / kStep;

struct Obstacle {
    std::string name;
    Vector2 centre;
    Vector2 normal;  // across its thin side, towards where coins come from
    float depth;     // from the centre to the surface along the normal
    float top;       // its highest point
    Vector2 half;    // a box's half size (a peg's is zero)
    float angle;     // a box's rotation, radians
};

std::vector<Obstacle> Obstacles(const LevelLayout& layout) {
    std::vector<Obstacle> out;
    for (Vector2 p : layout.PegPositions())
        out.push_back({"peg at " + std::to_string(p.x) + "," + std::to_string(p.y), p, {0, 1}, layout.pegRadius,
                       p.y + layout.pegRadius, {}, 0});
    auto box = [&](const LevelLayout::Box& b) {
        float a = b.rotation * engine::Mathf::Deg2Rad;
        Vector2 ax{std::cos(a), std::sin(a)}, ay{-std::sin(a), std::cos(a)};
        float top = b.position.y + std::fabs(ax.y) * b.size.x / 2 + std::fabs(ay.y) * b.size.y / 2;
        // The face coins come at: of the faces across the thin side (any face of a square), the one
        // facing most up and towards the board's middle.
        const float side = b.position.x > 1e-2f ? 1.f : b.position.x < -1e-2f ? -1.f : 0.f;
        const Vector2 from{-side, 1};
        std::vector<Vector2> faces;
        if (b.size.x <= b.size.y + 1e-4f) faces.insert(faces.end(), {ax, -ax});
        if (b.size.y <= b.size.x + 1e-4f) faces.insert(faces.end(), {ay, -ay});
        Vector2 n = *std::max_element(faces.begin(), faces.end(), [&](Vector2 p, Vector2 q) {
            return p.x * from.x + p.y * from.y < q.x * from.x + q.y * from.y;
        });
        out.push_back({b.name, b.position, n, std::min(b.size.x, b.size.y) / 2, top, b.size * 0.5f, a});
    };
    for (const auto& b : layout.sideWalls) box(b);
    for (const auto& b : layout.extraWalls) box(b);
    return out;
}

// Whether a point lies inside the obstacle itself: a coin's centre there has gone more than its whole
// radius deep, past where any contact pushes it back the way it came.
bool Inside(const Obstacle& o, Vector2 p, float pegRadius) {
    Vector2 d = p - o.centre;
    if (o.half == Vector2{}) return d.magnitude() < pegRadius;
    float c = std::cos(o.angle), s = std::sin(o.angle);
    return std::fabs(d.x * c + d.y * s) < o.half.x && std::fabs(-d.x * s + d.y * c) < o.half.y;
}

// Falling from the spawn point under `gravity`, the fastest a coin can be when it reaches `top`.
float FallTo(const LevelLayout& layout, float top, float gravity) {
    return std::sqrt(2 * gravity * std::max(0.f, layout.spawn.y - top)) + kPushAllowance;
}

// The speed a coin can have when it reaches an obstacle, under one of the game's effects.
struct Speed {
    const char* name;
    float (*at)(const LevelLayout&, const Obstacle&, float gravity);
};
void PrintTo(const Speed& s, std::ostream* os) { *os << s.name; }
const Speed kSpeeds[] = {
    {"freeFall", [](const LevelLayout& l, const Obstacle& o, float g) { return FallTo(l, o.top, g); }},
    {"gravityDoubled",
     [](const LevelLayout& l, const Obstacle& o, float g) { return FallTo(l, o.top, kRuneGravity * g); }},
    {"pushed",
     [](const LevelLayout& l, const Obstacle& o, float g) {
         return FallTo(l, o.top, g) + kRunePush / kCoinMass * kStep;
     }},
    // A door keeps the coin's speed: three trips from the lowest slot back up to the highest.
    {"throughDoors",
     [](const LevelLayout& l, const Obstacle& o, float g) {
         auto [lo, hi] = std::minmax_element(l.slots.begin(), l.slots.end(),
                                             [](const auto& a, const auto& b) { return a.position.y < b.position.y; });
         float fall = FallTo(l, o.top, g), rise = hi->position.y - lo->position.y;
         return std::sqrt(fall * fall + 3 * 2 * g * rise);
     }},
    {"box2dFastest", [](const LevelLayout&, const Obstacle&, float) { return kBox2DFastest; }},
};

std::optional<LevelLayout> Level(int level) {
    return LevelLayout::LoadFile(std::string(ZORBEL_CONTENT_DIR) + "/" + LevelLayout::ContentKey(level));
}

class Tunnelling : public ::testing::Test {
protected:
    void SetUp() override { engine::Debug::SetConsoleEcho(false); }
    // The level's pegs and walls, extra walls included, in the game's swept-collision setting.
    void Build(const LevelLayout& layout) {
        engine::Physics2D::system().SetContinuousCollision(MainScene::kContinuousCollision);
        engine::GameObject* level = LevelBuilder::BuildLevel(layout);
        level->SetActive(true);
        for (engine::GameObject* w : LevelBuilder::BuildExtraWalls(layout, *level->transform())) w->SetActive(true);
    }
    // A coin as the game makes it.
    static engine::Rigidbody2D* AddCoin(Vector2 at) {
        auto* coin = engine::GameObject::Create("coin");
        coin->transform()->SetPosition({at.x, at.y, 0});
        auto* body = coin->AddComponent<engine::Rigidbody2D>();
        auto* col = coin->AddComponent<engine::CircleCollider2D>();
        col->SetRadius(MainScene::kCoinRadius);
        col->SetBounciness(0.35f);
        return body;
    }
    engine::Runtime rt{engine::RuntimeOptions{nullptr, kStep}};
};

class FreeFall : public Tunnelling, public ::testing::WithParamInterface<int> {};

// Why plain play needs no sweep: no fall from the spawn point outruns the peg or wall it reaches.
TEST_P(FreeFall, NeverOutrunsThePegOrWallItReaches) {
    std::optional<LevelLayout> layout = Level(GetParam());
    ASSERT_TRUE(layout.has_value());
    float gravity = -engine::Physics2D::gravity().y;
    for (const Obstacle& o : Obstacles(*layout))
        EXPECT_LT(FallTo(*layout, o.top, gravity) * kStep, MainScene::kCoinRadius + o.depth) << o.name;
}
INSTANTIATE_TEST_SUITE_P(Levels, FreeFall, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) { return "level" + std::to_string(i.param); });

class FiredCoin : public Tunnelling, public ::testing::WithParamInterface<std::tuple<int, Speed>> {};

TEST_P(FiredCoin, StopsAtEveryPegAndWallAndIsPushedBackOut) {
    auto [levelIndex, speedCase] = GetParam();
    std::optional<LevelLayout> layout = Level(levelIndex);
    ASSERT_TRUE(layout.has_value());
    float gravity = -engine::Physics2D::gravity().y;
    std::vector<Obstacle> obstacles = Obstacles(*layout);
    ASSERT_FALSE(obstacles.empty());
    Build(*layout);
    engine::Physics2D::SetGravity({0, 0});  // the speed is given; nothing else steers it
    for (const Obstacle& o : obstacles) {
        float speed = speedCase.at(*layout, o, gravity);
        float contact = MainScene::kCoinRadius + o.depth;
        // Two steps out, or near enough that nothing else stands in the way at the highest speeds.
        float start = contact + std::min(2 * speed * kStep, 0.5f);
        engine::Rigidbody2D* body = AddCoin(o.centre + o.normal * start);
        body->SetVelocity(o.normal * -speed);
        // Measured along the normal from the obstacle's middle: below zero the coin went through.
        float closest = start, last = start;
        for (int i = 0; i < 12; ++i) {
            rt.RunFrames(1);
            engine::Vector3 p = body->transform()->position();
            last = (p.x - o.centre.x) * o.normal.x + (p.y - o.centre.y) * o.normal.y;
            closest = std::min(closest, last);
        }
        EXPECT_GT(closest, 0) << o.name << " passed at " << speed << " units/s";
        EXPECT_GT(closest, contact - speed * kStep - kSlop) << o.name << " at " << speed << " units/s";
        EXPECT_GT(last, contact - kSlop) << o.name << " is not pushed back out at " << speed << " units/s";
        engine::DestroyImmediate(body->gameObject());
    }
}
INSTANTIATE_TEST_SUITE_P(LevelsAndSpeeds, FiredCoin, ::testing::Combine(::testing::Values(0, 1), ::testing::ValuesIn(kSpeeds)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Speed>>& i) {
                             return "level" + std::to_string(std::get<0>(i.param)) + "_" + std::get<1>(i.param).name;
                         });

// A crowd dropped as one tall column over the board, already as fast as a fall from 20 units above it:
// the coins arrive far faster than any fall from the spawn point, into those jammed among the pegs.
struct Crowd {
    const char* name;
    int level;
    float gravityScale;
    bool pushed;  // every step a fiftieth of the coins gets the pushing rune's push
    bool doors;   // a coin that falls out at the bottom comes back in at the top, keeping its speed
};
std::ostream& operator<<(std::ostream& os, const Crowd& c) { return os << c.name; }

class CoinCrowd : public Tunnelling, public ::testing::WithParamInterface<Crowd> {};

TEST_P(CoinCrowd, NoCoinOfThreeThousandEverPassesAPegOrWall) {
    const Crowd& c = GetParam();
    std::optional<LevelLayout> layout = Level(c.level);
    ASSERT_TRUE(layout.has_value());
    std::vector<Obstacle> obstacles = Obstacles(*layout);
    Build(*layout);
    constexpr int kCoins = 3000, kColumns = 15;
    constexpr float kGap = 0.52f;
    std::vector<engine::Rigidbody2D*> coins;
    for (int i = 0; i < kCoins; ++i) {
        Vector2 at{(i % kColumns - (kColumns - 1) / 2.f) * kGap, layout->spawn.y + 0.6f + (i / kColumns) * kGap};
        coins.push_back(AddCoin(at));
        coins.back()->SetGravityScale(c.gravityScale);
        coins.back()->SetVelocity({0, -20});
    }
    // The side walls are the first two boxes: a coin beside one, between its ends, never crosses its
    // middle (a coin may leave over a wall's top, spilling from the column).
    const Obstacle* walls[] = {&obstacles[layout->PegPositions().size()],
                               &obstacles[layout->PegPositions().size() + 1]};
    auto along = [](const Obstacle& wall, Vector2 p) { return p.y < wall.top && p.y > 2 * wall.centre.y - wall.top; };
    const float wallBottom = 2 * walls[0]->centre.y - walls[0]->top;
    std::vector<Vector2> before;
    for (engine::Rigidbody2D* coin : coins) before.push_back(coin->transform()->position());
    const Vector2 push = Vector2{-1, 0.3f} * 40;
    float fastest = 0;
    int swept = 0;
    for (int step = 0; step < 60; ++step) {
        for (std::size_t i = 0; i < coins.size(); ++i) {
            engine::Transform* t = coins[i]->transform();
            if (c.doors && t->position().y < wallBottom) {
                t->SetPosition({layout->spawn.x, layout->spawn.y, 0});
                before[i] = layout->spawn;
            }
            if (c.pushed && static_cast<int>(i) % 50 == step % 50) coins[i]->AddForce(push);
        }
        rt.RunFrames(1);
        swept += engine::Physics2D::system().sweptLastStep();
        for (std::size_t i = 0; i < coins.size(); ++i) {
            Vector2 p = coins[i]->transform()->position();
            fastest = std::max(fastest, coins[i]->velocity().magnitude());
            for (const Obstacle* w : walls) {
                if (!along(*w, p) || !along(*w, before[i])) continue;
                ASSERT_EQ(p.x < w->centre.x, before[i].x < w->centre.x)
                    << "a coin went through " << w->name << " from " << before[i].x << "," << before[i].y << " to "
                    << p.x << "," << p.y << " in step " << step;
            }
            for (const Obstacle& o : obstacles)
                ASSERT_FALSE(Inside(o, p, layout->pegRadius))
                    << "a coin went into " << o.name << " at " << p.x << "," << p.y << " in step " << step;
            before[i] = p;
        }
    }
    // The crowd did reach the speeds that need the sweep, and the steps that needed it swept.
    EXPECT_GT(fastest * kStep, MainScene::kCoinRadius + layout->pegRadius);
    EXPECT_GT(swept, 0);
}
INSTANTIATE_TEST_SUITE_P(Crowds, CoinCrowd,
                         ::testing::Values(Crowd{"level0", 0, 1, false, false}, Crowd{"level1", 1, 1, false, false},
                                           Crowd{"gravityDoubled", 0, kRuneGravity, false, false},
                                           Crowd{"pushed", 1, 1, true, false}, Crowd{"throughDoors", 0, 1, false, true}),
                         [](const ::testing::TestParamInfo<Crowd>& i) { return std::string(i.param.name); });

}  // namespace
