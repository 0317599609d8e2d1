/*
 * Checks how colliders become Box2D shapes and what point queries and contacts then see. Tests set
 * up outlines, scales, offsets or flags on components, then either ask Physics2D which colliders
 * cover a point or let a coin come to rest on them. Queries must reflect transform and collider
 * changes at once, without a step in between, whereas trigger callbacks appear in the journal only
 * as steps run. Outlines that enclose nothing must produce an error in the log and no shape.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/PhysicsScene.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

using NameList = std::vector<std::string>;

class Colliders : public PhysicsTest {};

struct PointCase {
    Vector2 point;
    int mask;
    // Names in the order the colliders were created; the first must also be the one the
    // single-result query returns.
    NameList expected;
};
class OverlapPoints : public PhysicsTest, public ::testing::WithParamInterface<PointCase> {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Box("zone", {0, 0}, {2, 2}, true)->layer = 3;  // a trigger
        auto* peg = GameObject::Create("peg");
        // The zone spans -1 to 1 and the peg 0.5 to 1.5 along x, so 0.75 lies in both, 0 only in
        // the zone and 1.4 only in the peg.
        peg->transform()->SetPosition({1, 0});
        peg->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
        Box("hidden", {5, 5}, {2, 2}, false)->SetActive(false);
        // Scale reaches colliders through the parent: a radius of 0.5 under a scale of 2 covers 1.
        auto* board = GameObject::Create("board");
        board->transform()->SetLocalScale({2, 2, 1});
        auto* big = GameObject::Create("big");
        // Passing false keeps the child's own scale, so the board's 2 takes effect. If its world
        // size were preserved instead, the radius would stay 0.5 and the point 0.9 from its centre
        // would miss.
        big->transform()->SetParent(board->transform(), false);
        big->transform()->SetPosition({0, 10});
        big->AddComponent<CircleCollider2D>();
        // A long box turned a quarter: it stands upright.
        auto* post = Box("post", {10, 0}, {4, 0.5f}, false);
        // Upright it covers 9.75 to 10.25 in x and -2 to 2 in y. That is why (10, 1.8) hits and
        // (11.8, 0) misses; with the angle ignored the two results would swap.
        post->transform()->SetAngle(90);
    }
};

TEST_P(OverlapPoints, FindsTriggersAndSolidsOnTheMaskedLayers) {
    const PointCase& c = GetParam();
    EXPECT_EQ(Names(Physics2D::OverlapPointAll(c.point, c.mask)), c.expected);
    Collider2D* first = Physics2D::OverlapPoint(c.point, c.mask);
    if (c.expected.empty()) {
        EXPECT_EQ(first, nullptr);
    } else {
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->gameObject()->name, c.expected.front());
    }
}
INSTANTIATE_TEST_SUITE_P(Points, OverlapPoints,
                         ::testing::Values(PointCase{{0.75f, 0}, Physics2D::AllLayers, {"zone", "peg"}},
                                           PointCase{{0, 0}, Physics2D::AllLayers, {"zone"}},
                                           PointCase{{1.4f, 0}, Physics2D::AllLayers, {"peg"}},
                                           PointCase{{0.75f, 0}, 1 << 0, {"peg"}},
                                           PointCase{{0.75f, 0}, 1 << 3, {"zone"}},
                                           PointCase{{3, 0}, Physics2D::AllLayers, {}},
                                           PointCase{{5, 5}, Physics2D::AllLayers, {}},  // inactive
                                           PointCase{{0.9f, 10}, Physics2D::AllLayers, {"big"}},
                                           PointCase{{1.1f, 10}, Physics2D::AllLayers, {}},
                                           PointCase{{10, 1.8f}, Physics2D::AllLayers, {"post"}},
                                           PointCase{{11.8f, 0}, Physics2D::AllLayers, {}}));

TEST_F(Colliders, QueriesSeeATransformMovedSinceTheLastStep) {
    auto* zone = Box("zone", {0, 0}, {1, 1}, true);
    Steps(1);
    zone->transform()->SetPosition({4, 4});  // dragged this frame
    // The body still has its pose from the last step, so the query must bring moved transforms
    // into the physics world before it looks.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({4, 4})), NameList{"zone"});
    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}).empty());
    // Disabling works at once as well; no step has to run before the collider drops out of
    // queries.
    zone->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_TRUE(Physics2D::OverlapPointAll({4, 4}).empty());
}

struct PolygonCase {
    const char* name;
    std::vector<Vector2> points;
    // Number of Box2D shapes the outline is turned into; 0 when it encloses no area.
    std::size_t shapes;
    std::vector<Vector2> inside, outside;
};
class Polygons : public PhysicsTest, public ::testing::WithParamInterface<PolygonCase> {};

// Corners of a regular polygon on the unit circle, counterclockwise from (1, 0).
std::vector<Vector2> Regular(int n) {
    std::vector<Vector2> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back({std::cos(i * 2 * Mathf::PI / n), std::sin(i * 2 * Mathf::PI / n)});
    return pts;
}

TEST_P(Polygons, OutlinesBecomeShapesCoveringExactlyTheirInside) {
    const PolygonCase& c = GetParam();
    auto* go = GameObject::Create("poly");
    auto* poly = go->AddComponent<PolygonCollider2D>();
    poly->SetPoints(c.points);
    // Box2D polygons hold at most eight corners by default, so the octagon fits in one. Larger or
    // concave outlines are cut into triangles, two fewer than their corners: 12 give 10 and the
    // L's 6 give 4.
    EXPECT_EQ(poly->shapeCount(), c.shapes);
    for (Vector2 p : c.inside) EXPECT_EQ(Physics2D::OverlapPoint(p), poly) << p;
    // The points are chosen to catch a wrong cover: (1.5, 1.5) lies in the L's notch, and (0.8,
    // 0.8) is 1.13 from the centre, outside the unit circle.
    for (Vector2 p : c.outside) EXPECT_EQ(Physics2D::OverlapPoint(p), nullptr) << p;
}
INSTANTIATE_TEST_SUITE_P(
    Outlines, Polygons,
    ::testing::Values(
        PolygonCase{"octagon", Regular(8), 1, {{0, 0}, {0.85f, 0}}, {{0, 1.1f}}},
        PolygonCase{"dodecagon", Regular(12), 10, {{0, 0}, {0.9f, 0}, {0, -0.9f}}, {{0.8f, 0.8f}}},
        // Clockwise L: the notch at the top right is outside.
        PolygonCase{"concave",
                    {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}},
                    4,
                    {{0.5f, 1.5f}, {1.5f, 0.5f}},
                    {{1.5f, 1.5f}, {2.5f, 0.5f}}},
        // Box2D would put a 1 x 1 box in place of a flat outline.
        PolygonCase{"flat", {{-1, 0}, {0, 0}, {1, 0}}, 0, {}, {{0, 0}, {0.2f, 0.2f}}},
        PolygonCase{"repeated", {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, 0, {}, {{0, 0}, {0.3f, -0.3f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Colliders, UnusableOutlinesAreReportedAndLeaveNoShape) {
    // Must exist before the outlines are set, since the errors are logged while SetPoints runs or
    // soon after.
    test::LogCapture log;
    auto* go = GameObject::Create("flat");
    go->AddComponent<PolygonCollider2D>()->SetPoints({{-1, 0}, {1, 0}, {2, 0}});
    // A single point cannot form a segment, which is a different failure from the polygon's three
    // points on one line.
    go->AddComponent<EdgeCollider2D>()->SetPoints({{1, 1}});
    EXPECT_TRUE(log.Contains(LogType::Error, "Collider on 'flat': polygon has no area"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Collider on 'flat': edge needs two distinct points"));
    EXPECT_EQ(go->GetComponent<EdgeCollider2D>()->shapeCount(), 0u);
}

TEST_F(Colliders, CoinRestsInAnEdgeValleyAndOnAnUpsideDownBox) {
    auto* ground = GameObject::Create("ground");
    ground->AddComponent<EdgeCollider2D>()->SetPoints({{-3, 2}, {0, 0}, {3, 2}});
    auto* coin = Coin("coin", {-1, 3});
    // Six seconds, enough to land on the slope, roll down and swing out at the bottom.
    Steps(300);
    EXPECT_NEAR(coin->transform()->position().x, 0, 0.1f);
    // Touching both slopes of 2 in 3, the centre rests at 0.25 / cos(atan(2 / 3)), about 0.30. The
    // bounds leave room on both sides of that.
    EXPECT_GT(coin->transform()->position().y, 0.2f);  // held above the valley's bottom
    EXPECT_LT(coin->transform()->position().y, 0.5f);

    // A negative scale mirrors the outline's winding; the shape must still hold.
    auto* shelf = Box("shelf", {10, 0}, {4, 0.5f}, false);
    shelf->transform()->SetLocalScale({-1, -1, 1});
    auto* other = Coin("other", {10, 2});
    Steps(100);
    EXPECT_NEAR(other->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(Colliders, ScaleChangedAtRunTimeReshapes) {
    auto* peg = GameObject::Create("peg");
    peg->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    Steps(1);
    EXPECT_TRUE(Physics2D::OverlapPointAll({0.8f, 0}).empty());
    peg->transform()->SetLocalScale({2, 1, 1});  // the larger axis sets a circle's radius
    // The scale grows only x, yet the point tested is on y: the collider stays a circle, now of
    // radius 0.5 * 2 = 1, and does not become an ellipse.
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0.8f}).size(), 1u);
}

TEST_F(Colliders, TriggerFlagAndShapeChangesKeepOrCloseThePair) {
    auto* zone = Box("zone", {5, 0}, {2, 2}, false);
    auto* box = zone->GetComponent<BoxCollider2D>();
    auto* coin = Coin("coin", {0, 0});
    Body(coin)->SetGravityScale(0);
    // Made a trigger while still away from the coin, so the pair begins as a trigger pair when the
    // zone is moved over it.
    box->SetIsTrigger(true);
    zone->transform()->SetPosition({0, 0});
    Steps(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"zone enter coin", "coin enter zone"}));
    box->SetOffset({0.1f, 0});  // reshaped but still touching: no new callbacks
    box->SetSize({2.5f, 2.5f});
    Steps(2);
    // Reshaping may replace the Box2D shapes underneath, but the pair belongs to the colliders and
    // must outlive that. An exit followed by a new enter would show up here as extra lines.
    EXPECT_EQ(journal.size(), 2u);
    // A solid collider has no trigger pairs, so switching the flag while touching must close the
    // open one, with an exit on both sides.
    box->SetIsTrigger(false);
    Steps(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"zone enter coin", "coin enter zone", "zone exit coin",
                                                 "coin exit zone"}));
}

}  // namespace
