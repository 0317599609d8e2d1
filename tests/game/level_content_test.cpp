#include <box2d/b2_distance.h>
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "AwardTrigger/AwardTrigger.h"
#include "AwardTrigger/AwardTriggerManager.h"
#include "EffectTrigger/EffectTriggerDustbin.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "Scene/LevelBuilder.h"
#include "Scene/LevelLayout.h"
#include "engine/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RenderModule.h"
#include "support/LogCapture.h"
#include "support/RenderHelpers.h"

namespace {

using engine::Vector2;

// The coin the boards are laid out for.
constexpr float kCoinRadius = 0.25f;
// A coin that has not left the view after this long is held somewhere.
constexpr float kExitSeconds = 25;

struct Plan {
    int level;
    int pegRows, slots, zones, extraWalls;
    int sideWalls;  // the two long walls and the bumpers on them
};
void PrintTo(const Plan& p, std::ostream* os) { *os << "level " << p.level; }
const Plan kPlans[] = {{0, 9, 8, 5, 3, 10}, {1, 11, 10, 6, 4, 12}};

// The check is an EXPECT because ASSERT macros need a function returning void. A failed load
// therefore carries on with an empty layout, and the count checks fail after it.
LevelLayout Load(int level) {
    std::optional<LevelLayout> l =
        LevelLayout::LoadFile(std::string(ZORBEL_CONTENT_DIR) + "/" + LevelLayout::ContentKey(level));
    EXPECT_TRUE(l.has_value()) << "level " << level;
    return l ? *l : LevelLayout{};
}

class LevelContent : public ::testing::TestWithParam<Plan> {
  protected:
    // The 54 x 96 renderer has the same proportions that View uses for its half width, so the two
    // have to change together.
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        // The phone's portrait shape.
        rt.Get<engine::RenderModule>().SetRenderer(std::make_unique<engine::SoftwareRenderer>(54, 96));
        layout = Load(GetParam().level);
    }
    // The world rectangle the camera sees, as its lower-left corner plus size. An orthographicSize
    // of 8 gives halfH 8 and halfW 8 * 54 / 96 = 4.5, so the view is 9 wide and 16 high.
    engine::Rect View() const {
        float halfH = layout.orthographicSize, halfW = halfH * 54.0f / 96.0f;
        return {layout.cameraPosition.x - halfW, layout.cameraPosition.y - halfH, 2 * halfW, 2 * halfH};
    }
    // Tests a single point with strict comparisons: a point exactly on the edge counts as outside,
    // and a piece's own extent is not considered.
    bool Inside(Vector2 p) const {
        engine::Rect v = View();
        return p.x > v.x && p.x < v.x + v.width && p.y > v.y && p.y < v.y + v.height;
    }

    // Declared before the runtime, so it is constructed first and destroyed last, and covers the
    // runtime's own start and end.
    test::LogCapture log;
    engine::Runtime rt;
    LevelLayout layout;
};

TEST_P(LevelContent, HoldsThePlannedPiecesInsideTheView) {
    const Plan& plan = GetParam();
    EXPECT_EQ(layout.level, plan.level);
    ASSERT_EQ(static_cast<int>(layout.pegRows.size()), plan.pegRows);
    for (std::size_t i = 1; i < layout.pegRows.size(); ++i)
        EXPECT_NE(layout.pegRows[i].x0, layout.pegRows[i - 1].x0) << "rows are staggered, row " << i;
    EXPECT_EQ(static_cast<int>(layout.slots.size()), plan.slots);
    EXPECT_EQ(static_cast<int>(layout.awardZones.size()), plan.zones);
    EXPECT_EQ(static_cast<int>(layout.extraWalls.size()), plan.extraWalls);
    EXPECT_EQ(static_cast<int>(layout.sideWalls.size()), plan.sideWalls);

    std::set<std::string> keys;
    for (std::size_t i = 0; i < layout.slots.size(); ++i) {
        const auto& s = layout.slots[i];
        EXPECT_EQ(s.saveKey, std::to_string(plan.level) + "-" + std::to_string(i));
        keys.insert(s.saveKey);
        EXPECT_TRUE(Inside(s.position)) << s.saveKey;
    }
    EXPECT_EQ(keys.size(), layout.slots.size());
    EXPECT_TRUE(Inside(layout.spawn));
    EXPECT_TRUE(Inside(layout.dustbin.position));
    for (const auto& z : layout.awardZones) {
        EXPECT_TRUE(Inside(z.position));
        EXPECT_TRUE(Inside(z.label));
    }
}

TEST_P(LevelContent, BuildsTheLevelObjectsWithWallsSwitchedOff) {
    const Plan& plan = GetParam();
    engine::Camera* cam = LevelBuilder::BuildCamera(layout);
    EXPECT_EQ(engine::Camera::main(), cam);
    engine::GameObject* level = LevelBuilder::BuildLevel(layout);
    EXPECT_FALSE(level->activeSelf()) << "the level manager shows it";
    // The false argument leaves out inactive objects, so the search finds nothing until the level
    // is switched on.
    EXPECT_TRUE(level->GetComponentsInChildren<EffectTriggerSlot>(false).empty());
    level->SetActive(true);
    std::vector<EffectTriggerSlot*> slots = level->GetComponentsInChildren<EffectTriggerSlot>(false);
    ASSERT_EQ(static_cast<int>(slots.size()), plan.slots);
    for (std::size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i]->saveKey, layout.slots[i].saveKey);
    // One circle collider per peg: this also fails if another piece under the level gains a circle
    // collider.
    EXPECT_EQ(level->GetComponentsInChildren<engine::CircleCollider2D>(false).size(),
              layout.PegPositions().size());

    auto* managerGo = engine::GameObject::Create("AwardTrigger");
    // The object stays inactive while zones, labels and CanvasRoot are filled in, so the manager
    // first runs with all of them in place.
    managerGo->SetActive(false);
    auto* awards = managerGo->AddComponent<AwardTriggerManager>();
    engine::Canvas* labels = LevelBuilder::BuildLabelCanvas();
    LevelBuilder::BuildAwardZones(layout, *awards, *labels);
    awards->CanvasRoot = labels;
    managerGo->SetActive(true);
    rt.RunFrames(1);
    EXPECT_EQ(static_cast<int>(awards->awards.size()), plan.zones);
    EXPECT_EQ(awards->awardTexts.size(), awards->awards.size());
    // The two messages say that the award zones and their label UI do not match, and that
    // something must be created under the AwardTrigger object.
    EXPECT_FALSE(log.Contains(engine::LogType::Error, "奖励区域和奖励区域UI显示不匹配"));
    EXPECT_FALSE(log.Contains(engine::LogType::Error, "必须被创建在AwardTrigger对象下"));

    auto* root = engine::GameObject::Create("WallRoot");
    std::vector<engine::GameObject*> walls = LevelBuilder::BuildExtraWalls(layout, *root->transform());
    ASSERT_EQ(static_cast<int>(walls.size()), plan.extraWalls);
    for (auto* w : walls) EXPECT_FALSE(w->activeSelf()) << w->name;
    EffectTriggerDustbin* bin = LevelBuilder::BuildDustbin(layout);
    EXPECT_EQ(bin->transform()->position().x, layout.dustbin.position.x);
}

// A solid piece of a built level as Box2D measures it: its shape in world units.
struct Solid {
    std::string name;
    // Held by pointer because b2Shape is an abstract base: a solid is either a circle or a
    // polygon. This makes Solid move-only.
    std::unique_ptr<b2Shape> shape;
};

// Every solid (non-trigger) collider under `roots`. A solid of a kind this cannot measure fails the
// test, so a new kind of board piece is never left out of the gap check unseen.
std::vector<Solid> Solids(const std::vector<engine::GameObject*>& roots) {
    std::vector<Solid> out;
    // Inactive children are searched as well, since the extra walls are built switched off and
    // must still be measured.
    for (engine::GameObject* root : roots)
        for (engine::Collider2D* c : root->GetComponentsInChildren<engine::Collider2D>(true)) {
            if (c->isTrigger()) continue;
            engine::Transform* t = c->transform();
            engine::Vector3 at = t->position(), scale = t->lossyScale();
            const float angle = t->angle() * b2_pi / 180.0f;
            const b2Rot rot(angle);
            // The offset is scaled, then rotated, then moved to the object's position. An offset
            // of (1, 0) with scale 2 and a 90 degree turn at (3, 4) becomes (2, 0), then (0, 2),
            // then (3, 6).
            const b2Vec2 centre =
                b2Vec2(at.x, at.y) + b2Mul(rot, b2Vec2(c->offset().x * scale.x, c->offset().y * scale.y));
            if (auto* circle = dynamic_cast<engine::CircleCollider2D*>(c)) {
                auto shape = std::make_unique<b2CircleShape>();
                shape->m_p = centre;
                // A circle stays a circle under uneven scale by taking the larger factor: radius
                // 0.5 at scale (2, -3) becomes 1.5.
                shape->m_radius = circle->radius() * std::max(std::abs(scale.x), std::abs(scale.y));
                out.push_back({t->gameObject()->name, std::move(shape)});
            } else if (auto* box = dynamic_cast<engine::BoxCollider2D*>(c)) {
                auto shape = std::make_unique<b2PolygonShape>();
                // SetAsBox takes half extents, so size 2 at scale 3 passes 3. The absolute value
                // keeps a mirrored box from getting a negative extent.
                shape->SetAsBox(box->size().x * std::abs(scale.x) / 2, box->size().y * std::abs(scale.y) / 2,
                                centre, angle);
                shape->m_radius = 0;  // the box's own corners, without Box2D's skin
                out.push_back({t->gameObject()->name, std::move(shape)});
            } else {
                ADD_FAILURE() << t->gameObject()->name << ": a solid the gap check cannot measure";
            }
        }
    return out;
}

// The clear distance between two shapes (0 where they touch or overlap).
float Gap(const b2Shape& a, const b2Shape& b) {
    b2DistanceInput in;
    in.proxyA.Set(&a, 0);
    in.proxyB.Set(&b, 0);
    // The shapes are already in world units, so both transforms stay at identity; any other
    // transform would move them a second time.
    in.transformA.SetIdentity();
    in.transformB.SetIdentity();
    // Subtracts both radii from the distance, so circles of radius 0.1 with centres 1 apart are
    // 0.8 apart.
    in.useRadii = true;
    b2SimplexCache cache;
    // b2Distance reads the cache as a starting guess, so the count has to be zero for a first
    // call.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance;
}

// No pocket can hold a coin: one coin alone passes any gap wider than itself, but two coins that meet
// over a gap narrower than both side by side lean on each other and on its edges and wedge there. So
// every gap between two pieces that do not touch is at least two coin diameters wide, and every rune
// sits in open space with a coin's width clear around its centre.
TEST_P(LevelContent, EveryGapLetsTwoCoinsPassSideBySide) {
    LevelBuilder::BuildCamera(layout);
    engine::GameObject* level = LevelBuilder::BuildLevel(layout);
    level->SetActive(true);
    auto* root = engine::GameObject::Create("WallRoot");
    LevelBuilder::BuildExtraWalls(layout, *root->transform());
    const std::vector<Solid> solids = Solids({level, root});
    // Each peg, side wall and extra wall must give exactly one solid; otherwise the gap loop would
    // miss a piece or measure an unplanned one.
    ASSERT_EQ(solids.size(),
              layout.PegPositions().size() + layout.sideWalls.size() + layout.extraWalls.size());

    // A coin is 0.5 wide, so separate pieces need a gap of at least 1.0. A gap of 0.6 fails,
    // although one coin fits through, while one of 0.00005 counts as touching and is skipped.
    constexpr float kCoin = 2 * kCoinRadius;
    constexpr float kTouching = 1e-4f;
    for (std::size_t i = 0; i < solids.size(); ++i)
        for (std::size_t j = i + 1; j < solids.size(); ++j) {
            float gap = Gap(*solids[i].shape, *solids[j].shape);
            if (gap > kTouching) {
                EXPECT_GE(gap, 2 * kCoin) << solids[i].name << " and " << solids[j].name;
            }
        }
    for (const auto& slot : layout.slots) {
        b2CircleShape centre;
        centre.m_p.Set(slot.position.x, slot.position.y);
        // With no radius the shape is a bare point, so Gap gives the distance from the slot's
        // centre to a piece's surface, which must be at least 0.5.
        centre.m_radius = 0;
        float clear = 1e9f;
        std::string nearest;
        for (const Solid& s : solids)
            if (float g = Gap(centre, *s.shape); g < clear) {
                clear = g;
                nearest = s.name;
            }
        EXPECT_GE(clear, kCoin) << "slot " << slot.saveKey << " beside " << nearest;
    }
}

// No side lane: a coin falling straight down anywhere between the two long walls, from the spawn
// height to the last peg row, meets a peg or a bumper of the board itself (the extra walls are off
// unless a rune raises them), so no coin runs down beside the pegs untouched.
TEST_P(LevelContent, EveryStraightFallMeetsAPiece) {
    LevelBuilder::BuildCamera(layout);
    engine::GameObject* level = LevelBuilder::BuildLevel(layout);
    level->SetActive(true);
    const std::vector<Solid> solids = Solids({level});
    // The long walls are the two tallest side walls; the lane to check lies between their inner faces.
    std::vector<LevelLayout::Box> walls = layout.sideWalls;
    ASSERT_GE(walls.size(), 2u);
    std::sort(walls.begin(), walls.end(), [](const auto& a, const auto& b) { return a.size.y > b.size.y; });
    const float left = std::min(walls[0].position.x, walls[1].position.x);
    const float right = std::max(walls[0].position.x, walls[1].position.x);
    const float innerLeft = left + walls[0].size.x / 2, innerRight = right - walls[0].size.x / 2;
    const float bottom = layout.pegRows.back().y;
    constexpr float kClear = 1e-3f;  // off the long walls' faces
    for (float x = innerLeft + kCoinRadius + kClear; x <= innerRight - kCoinRadius - kClear; x += 0.02f) {
        b2PolygonShape strip;
        strip.SetAsBox(kCoinRadius, (layout.spawn.y - bottom) / 2, b2Vec2(x, (layout.spawn.y + bottom) / 2), 0);
        strip.m_radius = 0;
        bool met = false;
        for (const Solid& s : solids) met = met || Gap(strip, *s.shape) <= 1e-4f;
        EXPECT_TRUE(met) << "a coin falling straight at x " << x << " meets nothing";
    }
}

// Every coin dropped at the spawn point, a little to either side, leaves the view through the bottom,
// with the extra walls off and with all of them on.
TEST_P(LevelContent, EveryCoinLeavesThroughTheBottom) {
    LevelBuilder::BuildCamera(layout);
    engine::GameObject* level = LevelBuilder::BuildLevel(layout);
    level->SetActive(true);
    auto* managerGo = engine::GameObject::Create("AwardTrigger");
    LevelBuilder::BuildAwardZones(layout, *managerGo->AddComponent<AwardTriggerManager>(),
                                  *LevelBuilder::BuildLabelCanvas());
    auto* root = engine::GameObject::Create("WallRoot");
    std::vector<engine::GameObject*> walls = LevelBuilder::BuildExtraWalls(layout, *root->transform());

    // The fixed seed repeats the same drops on each run. Both distributions draw from this one
    // generator, so changing the number of coins or the order of draws changes the later drops.
    std::mt19937 rng(20240611u);
    std::uniform_real_distribution<float> offset(-0.12f, 0.12f), push(-0.5f, 0.5f);
    engine::Rect view = View();
    // Falling freely from the spawn point out of the view takes this long; the pegs hold a coin longer.
    const float freeFall = std::sqrt(2 * (layout.spawn.y - view.y) / 9.81f);
    for (bool wallsOn : {false, true}) {
        for (auto* w : walls) w->SetActive(wallsOn);
        for (int n = 0; n < 12; ++n) {
            SCOPED_TRACE(std::string(wallsOn ? "walls on" : "walls off") + ", coin " + std::to_string(n));
            auto* coin = engine::GameObject::Create("Coin");
            coin->transform()->SetPosition(engine::Vector3{layout.spawn.x + offset(rng), layout.spawn.y, 0});
            auto* body = coin->AddComponent<engine::Rigidbody2D>();
            coin->AddComponent<engine::CircleCollider2D>()->SetRadius(kCoinRadius);
            body->SetVelocity({push(rng), 0});
            float seconds = 0;
            engine::Vector3 p = coin->transform()->position();
            // Ends once the centre is a full radius below the view, when the whole coin is out, or
            // when the time runs out.
            while (p.y > view.y - kCoinRadius && seconds < kExitSeconds) {
                rt.RunFrames(6);
                // Six frames count as 0.1 seconds, which takes the runtime to step at 60 frames a
                // second.
                seconds += 0.1f;
                p = coin->transform()->position();
            }
            EXPECT_LT(seconds, kExitSeconds) << "held at " << p.x << ", " << p.y;
            EXPECT_GT(seconds, freeFall) << "the coin met no peg";
            EXPECT_GT(p.x, view.x);
            EXPECT_LT(p.x, view.x + view.width) << "left through a side";
            // Removed at once, so that the next coin falls alone and cannot bump into this one.
            engine::DestroyImmediate(coin);
        }
    }
}

// The lambda names the instances Level0 and Level1; these names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Levels, LevelContent, ::testing::ValuesIn(kPlans),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Two fields are broken, a slot's saveKey and an extra wall's zero width. Both must be reported
// from one read, each by its path and index, so reading may not stop at the first error.
TEST(LevelLayoutFile, ABrokenFileIsRefusedWithItsFieldNamed) {
    engine::Debug::SetConsoleEcho(false);
    test::LogCapture log;
    engine::DataErrors errors("bad.json");
    LevelLayout l;
    l.FromJson(nlohmann::json::parse(R"({"level": 0, "camera": {"position": [0, 0], "orthographicSize": 8},
        "spawn": [0, 1], "dustbin": {"position": [0, 0], "size": [1, 1]}, "pegRadius": 0.1, "pegRows": [],
        "sideWalls": [], "slots": [{"saveKey": "zero-1", "position": [0, 0]}], "awardZones": [],
        "extraWalls": [{"position": [0, 0], "size": [0, 1]}]})"),
               errors);
    std::string all = errors.Join();
    EXPECT_NE(all.find("slots[0].saveKey"), std::string::npos) << all;
    EXPECT_NE(all.find("extraWalls[0].size"), std::string::npos) << all;
    // A missing file gives an empty optional, the case Load turns into a test failure.
    EXPECT_FALSE(LevelLayout::LoadFile("/nonexistent/Level_9.json").has_value());
}

}  // namespace
