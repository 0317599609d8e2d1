/*
 * Checks the TransformHelper searches and placement helpers on small trees of named nodes. The
 * searches differ in three ways that callers depend on: the order of the visit, whether the start
 * node itself can match, and how inactive nodes are treated. The expected strings spell out the
 * visiting order, one letter for each node, so they rest on children keeping the order in which
 * they were created. The later tests cover error reporting, copying and resetting a transform,
 * setting one axis, and moving a node with the mouse.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "MyCommon/Helper/TransformHelper.h"
#include "engine/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "support/LogCapture.h"

using Common::TransformHelper;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

// A component that tells which node it sits on.
class Marker : public engine::Component {
    ZORBEL_COMPONENT(Marker)
  public:
    Marker() = default;
    Marker(const Marker&) = default;
};

// Builds trees inside a live runtime and keeps the nodes by name, so that a test can reach into a
// tree after building it.
class TransformHelperTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Debug::SetConsoleEcho(false); }

    // A node named `name` under `parent` (none: a root), with a Marker unless `marked` is false.
    Transform* Node(const std::string& name, Transform* parent, bool marked = true) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        if (marked) go->AddComponent<Marker>();
        // A repeated name replaces the earlier entry, so a test with two nodes of one name has to
        // keep its own pointers.
        nodes[name] = go->transform();
        return go->transform();
    }
    // A(B(D, E), C(F)).
    Transform* Tree() {
        Transform* a = Node("A", nullptr);
        Transform* b = Node("B", a);
        // D must be created before E, and B before C, since the expected orders read siblings in
        // order of creation.
        Node("D", b);
        Node("E", b);
        Node("F", Node("C", a));
        return a;
    }
    // Turns a null answer into the text none, so a failed search can be compared and printed like
    // any other result.
    static std::string NameOf(const Marker* m) { return m ? m->gameObject()->name : "none"; }
    static std::string NameOf(const Transform* t) { return t ? t->gameObject()->name : "none"; }

    engine::Runtime rt;
    std::map<std::string, Transform*> nodes;
};

TEST_F(TransformHelperTest, VisitsGoBreadthOrDepthFirstAndStopAtTheFirstAnswer) {
    Transform* a = Tree();
    std::string met;
    // The first template argument is the type passed through to the visitor, the second the type
    // it answers with. A null answer here means the search goes on.
    TransformHelper::Visitor<std::string, Transform*> note = [&](Transform* t,
                                                                 std::string wanted) -> Transform* {
        // Recording before the comparison puts the matching node in the list too, so its last
        // letter shows where the search stopped.
        met += t->gameObject()->name;
        return t->gameObject()->name == wanted ? t : nullptr;
    };
    EXPECT_EQ(TransformHelper::BFSVisit(a, note, std::string("nobody")), nullptr);
    EXPECT_EQ(met, "ABCDEF");
    met.clear();
    EXPECT_EQ(TransformHelper::DFSVisit(a, note, std::string("nobody")), nullptr);
    EXPECT_EQ(met, "ABDECF");
    met.clear();
    // Breadth-first finishes A, then B and C, then meets D; E and F must not be visited any more.
    EXPECT_EQ(NameOf(TransformHelper::BFSVisit(a, note, std::string("D"))), "D");
    EXPECT_EQ(met, "ABCD");
    met.clear();
    EXPECT_EQ(NameOf(TransformHelper::DFSVisit(a, note, std::string("E"))), "E");
    EXPECT_EQ(met, "ABDE");
}

TEST_F(TransformHelperTest, AnAnswerEqualToTheFailureValueIsNoAnswer) {
    Transform* a = Tree();
    int visits = 0;
    // The comma expression counts the visit and then answers 0, the same as the failure value, so
    // the search runs through all six nodes.
    TransformHelper::Visitor<int, int> zero = [&](Transform*, int) { return ++visits, 0; };
    EXPECT_EQ(TransformHelper::BFSVisit(a, zero, 0, 0), 0);
    EXPECT_EQ(visits, 6);
    visits = 0;
    EXPECT_EQ(TransformHelper::DFSVisit(a, zero, 0, 0), 0);
    EXPECT_EQ(visits, 6);
    // The fail value stands for nothing found, whatever it is.
    TransformHelper::Visitor<int, int> depthOfF = [](Transform* t, int) {
        return t->gameObject()->name == "F" ? 2 : -1;
    };
    // A to E answer -1, which is the failure value here, so the search carries on to F and returns
    // 2.
    EXPECT_EQ(TransformHelper::BFSVisit(a, depthOfF, 0, -1), 2);
    // With 7 as the failure value, the -1 from A already counts as an answer and ends the search
    // at the root.
    EXPECT_EQ(TransformHelper::DFSVisit(a, depthOfF, 0, 7), -1);
    // A text answer: the empty text is the failure.
    TransformHelper::Visitor<int, std::string> leafName = [](Transform* t, int) {
        return t->childCount() == 0 ? t->gameObject()->name : std::string();
    };
    // A, B and C have children and answer with the empty text, so D is the first leaf in
    // breadth-first order.
    EXPECT_EQ(TransformHelper::BFSVisit(a, leafName, 0), "D");
    EXPECT_EQ(TransformHelper::DFSVisit(nodes["C"], leafName, 0), "F");
}

TEST_F(TransformHelperTest, ANodeWithoutChildrenIsVisitedAlone) {
    Transform* lone = Node("Lone", nullptr);
    int visits = 0;
    TransformHelper::Visitor<int, Transform*> count = [&](Transform*, int) -> Transform* {
        return ++visits, nullptr;
    };
    EXPECT_EQ(TransformHelper::BFSVisit(lone, count, 0), nullptr);
    EXPECT_EQ(TransformHelper::DFSVisit(lone, count, 0), nullptr);
    // One visit from each search: the start node is visited even when it has no children.
    EXPECT_EQ(visits, 2);
    // GetChildByName looks only below the start, while the two searches after it include the start
    // itself.
    EXPECT_EQ(TransformHelper::GetChildByName(lone, "Lone"), nullptr);
    EXPECT_EQ(TransformHelper::FindComponentsInChildren<Marker>(lone).size(), 1u);
    EXPECT_EQ(NameOf(TransformHelper::FindComponent_DFS<Marker>(lone, "Lone")), "Lone");
}

TEST_F(TransformHelperTest, NameSearchesDifferInOrderAndInWhetherTheStartCounts) {
    // A(B(X), C) where C is named X too.
    Transform* a = Node("A", nullptr);
    Node("X", Node("B", a));
    Transform* c = Node("X", a);
    // Fetched by its place in the tree, because the map's entry for X now points at the shallower
    // node.
    Transform* deepX = a->GetChild(0)->GetChild(0);
    // Breadth-first meets the X at depth 1 before the one at depth 2. Depth-first goes down
    // through B first and finds the deeper one, and GetChildByName agrees with it.
    EXPECT_EQ(TransformHelper::FindComponent_BFS<Marker>(a, "X")->transform(), c);
    EXPECT_EQ(TransformHelper::FindComponent_DFS<Marker>(a, "X")->transform(), deepX);
    EXPECT_EQ(TransformHelper::GetChildByName(a, "X"), deepX);
    EXPECT_EQ(NameOf(TransformHelper::FindComponent_BFS<Marker>(a, "A")), "A");
    EXPECT_EQ(TransformHelper::GetChildByName(a, "A"), nullptr);
    EXPECT_EQ(TransformHelper::GetChildByName(a, "x"), nullptr);  // names match case and all
}

// One GetChildByName call with the name of the node it should find, or none for a null answer.
struct ByNameCase {
    const char* name;
    const char* wanted;
    bool recursive, includeInactive;
    const char* found;
};

class GetChildByName : public TransformHelperTest, public ::testing::WithParamInterface<ByNameCase> {};

// A(B(D), C(G(H))) with B and G inactive.
TEST_P(GetChildByName, SkipsInactiveChildrenOnlyAtTheFirstLevel) {
    const ByNameCase& c = GetParam();
    Transform* a = Node("A", nullptr);
    Transform* b = Node("B", a);
    Node("D", b);
    Transform* g = Node("G", Node("C", a));
    Node("H", g);
    // B is a direct child of the start and G a grandchild, which is what separates the two
    // outcomes below.
    b->gameObject()->SetActive(false);
    g->gameObject()->SetActive(false);
    EXPECT_EQ(NameOf(TransformHelper::GetChildByName(a, c.wanted, c.recursive, c.includeInactive)), c.found);
}

// With inactive nodes left out, B is passed over together with its subtree, so D is not found. C
// is active, and below it the check no longer applies, so inactive G and its child H are both
// found.
INSTANTIATE_TEST_SUITE_P(Cases, GetChildByName,
                         ::testing::Values(ByNameCase{"GrandchildNeedsRecursion", "D", false, true, "none"},
                                           ByNameCase{"DirectChildWithoutRecursion", "C", false, false, "C"},
                                           ByNameCase{"UnderInactiveChildSkipped", "D", true, false, "none"},
                                           ByNameCase{"UnderInactiveChildIncluded", "D", true, true, "D"},
                                           ByNameCase{"InactiveChildItselfSkipped", "B", false, false,
                                                      "none"},
                                           ByNameCase{"InactiveGrandchildFoundAnyway", "G", true, false, "G"},
                                           ByNameCase{"BelowInactiveGrandchild", "H", true, false, "H"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformHelperTest, ComponentsInChildrenRecursiveArePostOrderAndSkipInactiveNodes) {
    Transform* a = Tree();
    auto names = [](const std::vector<Marker*>& list) {
        std::string s;
        for (Marker* m : list) s += m->gameObject()->name;
        return s;
    };
    // Children come before their parent: D and E before B, F before C, and A last. Code that takes
    // the first element gets the deepest node on the left, not the start.
    EXPECT_EQ(names(TransformHelper::FindComponentsInChildren<Marker>(a)), "DEBFCA");
    EXPECT_EQ(names(TransformHelper::FindComponentsInChildren<Marker>(a, false)),
              "ABDECF");  // the engine's order
    nodes["C"]->gameObject()->SetActive(false);
    // Leaving out inactive nodes drops F along with C, since F hangs below the node that was
    // switched off.
    EXPECT_EQ(names(TransformHelper::FindComponentsInChildren<Marker>(a, true, false)), "DEBA");
    EXPECT_EQ(names(TransformHelper::FindComponentsInChildren<Marker>(a, true, true)), "DEBFCA");
    // An inactive start gives an empty list, and so does a null start, so callers can loop over
    // the result without a check.
    EXPECT_TRUE(TransformHelper::FindComponentsInChildren<Marker>(nodes["C"], true, false).empty());
    EXPECT_TRUE(TransformHelper::FindComponentsInChildren<Marker>(nullptr).empty());
}

TEST_F(TransformHelperTest, FailedSearchesReportWhatWasMissingUnlessAskedNotTo) {
    Transform* a = Tree();
    Node("Plain", a, false);
    // The last argument of FindComponent decides whether a failure is logged. The named
    // breadth-first and depth-first searches report theirs, while the tag search stays silent.
    struct Case {
        const char* what;
        std::function<bool()> search;  // true when it answered null
        const char* logged;            // nullptr: nothing at all
    } cases[] = {
        {"no node, reported", [&] { return !TransformHelper::FindComponent<Marker>(a, "Q"); },
         "Transform is null, name = Q"},
        {"no component, reported", [&] { return !TransformHelper::FindComponent<Marker>(a, "Plain"); },
         "Component is null, type = Marker"},
        {"no node, quiet", [&] { return !TransformHelper::FindComponent<Marker>(a, "Q", true, true, false); },
         nullptr},
        {"no component, quiet",
         [&] { return !TransformHelper::FindComponent<Marker>(a, "Plain", true, true, false); }, nullptr},
        {"breadth-first, no node", [&] { return !TransformHelper::FindComponent_BFS<Marker>(a, "Q"); },
         "cann't find child transform Q in A"},
        {"depth-first, no component", [&] { return !TransformHelper::FindComponent_DFS<Marker>(a, "Plain"); },
         "Component is null, type = Marker"},
        {"by tag", [&] { return !TransformHelper::FindChild_ByTag(a, "Boss"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A capture for each case, so the count of exactly one error covers this search alone.
        test::LogCapture log;
        EXPECT_TRUE(c.search());
        if (c.logged) {
            EXPECT_EQ(log.Count(engine::LogType::Error), 1);
            EXPECT_TRUE(log.Contains(engine::LogType::Error, c.logged));
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
    }
}

TEST_F(TransformHelperTest, TagSearchIsBreadthFirstFromTheStart) {
    Transform* a = Tree();
    // D and F are at the same depth, and D comes first from the left. Tagging C and then A moves
    // the match up a level each time, as nearer nodes win and the start counts.
    nodes["D"]->gameObject()->tag = "Boss";
    nodes["F"]->gameObject()->tag = "Boss";
    EXPECT_EQ(NameOf(TransformHelper::FindChild_ByTag(a, "Boss")), "D");
    nodes["C"]->gameObject()->tag = "Boss";
    EXPECT_EQ(NameOf(TransformHelper::FindChild_ByTag(a, "Boss")), "C");
    a->gameObject()->tag = "Boss";
    EXPECT_EQ(NameOf(TransformHelper::FindChild_ByTag(a, "Boss")), "A");
}

TEST_F(TransformHelperTest, ParentSearchTakesTheNodesOwnThenTheNearestAncestors) {
    // Mid and Leaf carry no Marker, so the search from Leaf has to climb two levels to Top.
    // Despite the plural in its name, the helper returns one component or null.
    Transform* top = Node("Top", nullptr);
    Transform* mid = Node("Mid", top, false);
    Transform* leaf = Node("Leaf", mid, false);
    Transform* marked = Node("Marked", mid);
    EXPECT_EQ(NameOf(TransformHelper::GetComponentsInParent<Marker>(marked)), "Marked");
    EXPECT_EQ(NameOf(TransformHelper::GetComponentsInParent<Marker>(leaf)), "Top");
    EXPECT_EQ(TransformHelper::GetComponentsInParent<Marker>(Node("Loose", nullptr, false)), nullptr);
    EXPECT_EQ(TransformHelper::GetComponentsInParent<Marker>(nullptr), nullptr);
}

TEST_F(TransformHelperTest, PlacementChangesTouchOnlyWhatTheyName) {
    Transform* parent = Node("Parent", nullptr);
    parent->SetPosition({10, 20, 30});
    Transform* a = Node("a", parent);
    Transform* b = Node("b", parent);
    a->SetLocalPosition({1, 2, 3});
    b->SetLocalPosition({4, 5, 6});
    b->SetLocalAngle(30);
    b->SetLocalScale({2, 3, 1});
    // The first argument receives the second's local position, angle and scale; the second must
    // come out unchanged.
    TransformHelper::CopyTransform(a, b);
    EXPECT_EQ(a->localPosition(), (Vector3{4, 5, 6}));
    EXPECT_EQ(a->localAngle(), 30);
    EXPECT_EQ(a->localScale(), (Vector3{2, 3, 1}));
    EXPECT_EQ(b->localPosition(), (Vector3{4, 5, 6}));
    TransformHelper::InitTransformLocal(a);
    EXPECT_EQ(a->localPosition(), (Vector3{}));
    EXPECT_EQ(a->localAngle(), 0);
    EXPECT_EQ(a->localScale(), (Vector3{1, 1, 1}));

    // The setters are held as plain function pointers, so each must keep the exact signature
    // (Transform*, float). The first three set a world coordinate: x = 1 under a parent at 10
    // becomes local 1 - 10 = -9, while the local setters store 1 as it is.
    struct AxisCase {
        void (*set)(Transform*, float);
        Vector3
            local;  // a's local position afterwards, from local (1, 2, 3) under the parent at (10, 20, 30)
    } cases[] = {
        {TransformHelper::SetPositionX, {-9, 2, 3}},     {TransformHelper::SetPositionY, {1, -19, 3}},
        {TransformHelper::SetPositionZ, {1, 2, -29}},    {TransformHelper::SetLocalPositionX, {1, 2, 3}},
        {TransformHelper::SetLocalPositionY, {1, 1, 3}}, {TransformHelper::SetLocalPositionZ, {1, 2, 1}},
    };
    for (const AxisCase& c : cases) {
        // Each case starts again from (1, 2, 3), so a setter that touches a second axis shows up.
        a->SetLocalPosition({1, 2, 3});
        c.set(a, 1);
        EXPECT_EQ(a->localPosition(), c.local);
    }
}

TEST_F(TransformHelperTest, FollowingTheMouseKeepsTheDepthBeforeTheCamera) {
    // The renderer fixes the screen at 540 by 960 pixels, on which the conversion from mouse to
    // world depends.
    rt.Get<engine::RenderModule>().SetRenderer(std::make_unique<engine::NullRenderer>(540, 960));
    GameObject* camera = GameObject::Create("Main Camera");
    // FollowMouseMove is given no camera, so the scene's camera has to be found by this tag.
    camera->tag = "MainCamera";
    camera->transform()->SetPosition({0, 0, -10});
    // Half the view height is 4.8 units, so 960 pixels cover 9.6 units, or 100 pixels to a unit.
    camera->AddComponent<engine::Camera>()->orthographicSize = 4.8f;
    Transform* piece = Node("Piece", nullptr);
    // The piece lies 15 units in front of the camera at z = -10. That depth must survive the move,
    // or the piece would jump in front of or behind others.
    piece->SetPosition({-1, -1, 5});
    rt.Get<engine::InputSystem>().InjectMouseMove({370, 430});
    // The injected move is taken in during a frame, so one has to run before the helper reads the
    // mouse.
    rt.RunFrames(1);
    TransformHelper::FollowMouseMove(piece);
    // 100 pixels a unit from the screen's centre at (270, 480).
    Vector3 p = piece->position();
    // From the centre, x = (370 - 270) / 100 = 1 and y = (430 - 480) / 100 = -0.5. The small
    // tolerance allows for float rounding in the conversion.
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, -0.5f, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
}

}  // namespace
