/*
 * Checks how scene objects behave through their life: parenting, world poses, activation, deferred
 * destruction, cloning and component lookup. A test builds a small hierarchy from static
 * factories, changes it and reads the result back through transforms, Refs or lookups, running
 * frames on the fixture's Runtime where the effect needs them. Destroy is such a case, while
 * DestroyImmediate works without a frame. The small Behaviours defined here are instruments: they
 * journal callbacks, count awakenings or carry a number that identifies them in a result. Where
 * answers are remembered, tests read before a change or ask repeatedly, so a stale answer would
 * show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Writes every callback it receives into a shared journal.
class Probe : public Behaviour {
    ZORBEL_COMPONENT(Probe)
public:
    // Not owned: the vector must outlive the probe's last callback. Callbacks that arrive while
    // this is still null are dropped, so a test sees nothing from before it assigns the journal.
    std::vector<std::string>* journal = nullptr;
    std::string tagName = "p";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    // Entries take the form tag, colon, callback name, so the default tag gives "p:OnDisable".
    // Probes sharing one journal can be told apart by giving them different tags.
    void Note(const char* what) {
        if (journal) journal->push_back(tagName + ":" + what);
    }
};

class SceneModel : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    // Built anew for each test along with the fixture, and still alive when the test body's locals
    // are gone. Anything on the stack that the scene points to must therefore be detached before
    // the body ends.
    Runtime rt;
};

TEST_F(SceneModel, ChildrenKeepOrderAndSiblingIndex) {
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* c = GameObject::Create("c");
    for (auto* g : {a, b, c}) g->transform()->SetParent(root->transform());
    ASSERT_EQ(root->transform()->childCount(), 3);
    EXPECT_EQ(root->transform()->GetChild(1), b->transform());
    // The order goes from a, b, c to b, c, a, so the remaining children close up and a ends at
    // index 2. Moving c to index 0 below then gives c, b, a.
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 2);
    c->transform()->SetSiblingIndex(0);
    EXPECT_EQ(root->transform()->GetChild(0), c->transform());
    // Valid indices are 0 to 2 here; an index equal to the child count answers null.
    EXPECT_EQ(root->transform()->GetChild(3), nullptr);
    EXPECT_EQ(root->transform()->Find("b"), b->transform());
}

TEST_F(SceneModel, SetParentKeepsWorldOrLocalPose) {
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalAngle(90);
    parent->transform()->SetLocalScale({2, 2, 1});
    auto* kept = GameObject::Create("kept");
    kept->transform()->SetPosition({10, 2, 0});
    // With true the world pose is kept and the local one is worked out: the offset from the parent
    // is (0, 2), turning it back by 90 degrees gives (2, 0), and dividing by the scale of 2 gives
    // (1, 0).
    kept->transform()->SetParent(parent->transform(), true);
    EXPECT_NEAR(kept->transform()->position().x, 10, 1e-4);
    EXPECT_NEAR(kept->transform()->position().y, 2, 1e-4);
    // Rotated a quarter turn and scaled by 2: world (10, 2) is local (1, 0).
    EXPECT_NEAR(kept->transform()->localPosition().x, 1, 1e-4);
    EXPECT_NEAR(kept->transform()->localPosition().y, 0, 1e-4);

    auto* local = GameObject::Create("local");
    local->transform()->SetLocalPosition({1, 0, 0});
    // With false the local pose is kept and the world one changes: (1, 0) is scaled to (2, 0),
    // turned to (0, 2) and added to the parent's (10, 0), which gives (10, 2).
    local->transform()->SetParent(parent->transform(), false);
    EXPECT_EQ(local->transform()->localPosition(), (Vector3{1, 0, 0}));
    EXPECT_NEAR(local->transform()->position().y, 2, 1e-4);
}

// World poses are remembered between reads: a change anywhere above must show in the next read.
TEST_F(SceneModel, AWorldPoseFollowsEveryChangeAboveIt) {
    auto* root = GameObject::Create("root");
    auto* other = GameObject::Create("other");
    auto* mid = GameObject::Create("mid");
    auto* leaf = GameObject::Create("leaf");
    mid->transform()->SetParent(root->transform(), false);
    leaf->transform()->SetParent(mid->transform(), false);
    // Each link adds one unit along x, so the leaf starts at world (2, 0).
    mid->transform()->SetLocalPosition({1, 0, 0});
    leaf->transform()->SetLocalPosition({1, 0, 0});
    Transform* t = leaf->transform();
    struct Step {
        const char* what;
        std::function<void()> change;
        Vector3 position;
        float angle, scale;
    };
    // The steps build on each other, so their order matters. With the root at x 10 the leaf is at
    // 12; the quarter turn swings its offset of 2 up to (10, 2), and the doubled scale makes that
    // (10, 4). Under the unturned other root it is back at (2, 0). Turning the middle, at (1, -5),
    // by 180 degrees puts the leaf at (0, -5).
    const Step steps[] = {
        {"the root moved", [&] { root->transform()->SetPosition({10, 0, 0}); }, {12, 0, 0}, 0, 1},
        {"the root turned", [&] { root->transform()->SetLocalAngle(90); }, {10, 2, 0}, 90, 1},
        {"the root scaled", [&] { root->transform()->SetLocalScale({2, 2, 1}); }, {10, 4, 0}, 90, 2},
        {"the middle moved to another root", [&] { mid->transform()->SetParent(other->transform(), false); },
         {2, 0, 0}, 0, 1},
        {"the new root moved", [&] { other->transform()->SetLocalPosition({0, -5, 0}); }, {2, -5, 0}, 0, 1},
        {"the middle turned", [&] { mid->transform()->SetAngle(180); }, {0, -5, 0}, 180, 1},
        {"the leaf left, keeping its pose", [&] { t->SetParent(nullptr); }, {0, -5, 0}, 180, 1},
        {"the old chain moved without it", [&] { other->transform()->SetLocalPosition({0, 0, 0}); }, {0, -5, 0},
         180, 1},
    };
    for (const Step& step : steps) {
        (void)t->position(), (void)t->angle(), (void)t->lossyScale();  // remembered before the change
        step.change();
        EXPECT_NEAR(t->position().x, step.position.x, 1e-4) << step.what;
        EXPECT_NEAR(t->position().y, step.position.y, 1e-4) << step.what;
        EXPECT_NEAR(t->angle(), step.angle, 1e-4) << step.what;
        EXPECT_NEAR(t->lossyScale().x, step.scale, 1e-4) << step.what;
    }
}

// Physics writes a moved body's pose back as one change: the same local pose as the two separate
// writes, under a moved, turned and scaled parent, and one report to those watching.
TEST_F(SceneModel, PositionAndAngleSetTogetherAreOneChangeToTheSamePose) {
    // Counts reports instead of checking a pose, since two writes and one combined write end in
    // the same place and differ just in how often watchers hear of them.
    struct Counter final : TransformWatcher {
        int heard = 0;
        void OnWorldPoseChanged() override { ++heard; }
    };
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({3, -1, 0});
    parent->transform()->SetLocalAngle(37);
    parent->transform()->SetLocalScale({2, 2, 1});
    auto* apart = GameObject::Create("apart");
    auto* together = GameObject::Create("together");
    auto* below = GameObject::Create("below");
    apart->transform()->SetParent(parent->transform(), false);
    together->transform()->SetParent(parent->transform(), false);
    below->transform()->SetParent(together->transform(), false);
    below->transform()->SetLocalPosition({1, 0, 0});
    Counter watcher;
    together->transform()->AddWatcher(&watcher);
    (void)below->transform()->position();  // remembered before the change

    // The two separate writes give the reference pose. Both objects start with the same local pose
    // under the same parent, so their local results can be compared directly without working out
    // the expected numbers.
    apart->transform()->SetPosition({5.25f, 4.5f, 0});
    apart->transform()->SetAngle(121.5f);
    together->transform()->SetPositionAndAngle({5.25f, 4.5f, 0}, 121.5f);

    EXPECT_EQ(together->transform()->localPosition(), apart->transform()->localPosition());
    EXPECT_EQ(together->transform()->localAngle(), apart->transform()->localAngle());
    EXPECT_NEAR(together->transform()->position().x, 5.25f, 1e-4);
    EXPECT_NEAR(together->transform()->position().y, 4.5f, 1e-4);
    EXPECT_NEAR(together->transform()->angle(), 121.5f, 1e-4);
    EXPECT_EQ(watcher.heard, 1);
    // What hangs below follows at once: one unit along the turned x axis.
    EXPECT_NEAR(below->transform()->position().x, 5.25f + 2 * std::cos(121.5f * Mathf::Deg2Rad), 1e-4);
    EXPECT_NEAR(below->transform()->position().y, 4.5f + 2 * std::sin(121.5f * Mathf::Deg2Rad), 1e-4);
    // The watcher lives on the stack while the watched transform lives on in the fixture's
    // Runtime. Without this call the transform would keep a pointer to a dead object.
    together->transform()->RemoveWatcher(&watcher);
}

TEST_F(SceneModel, ActiveSelfAndInHierarchy) {
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child");
    child->transform()->SetParent(root->transform());
    // Switching the root off leaves the child's own flag on and changes just the combined answer,
    // which is why switching the root on again is enough to bring the child back.
    root->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    root->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(SceneModel, RefReadsNullAfterTheFrameOfDestroyAndNeverMatchesANewObject) {
    auto* go = GameObject::Create("doomed");
    Ref<GameObject> ref = go;
    // A Ref to a component goes null together with its object, without the component being
    // destroyed by name.
    Ref<Transform> tref = go->transform();
    Destroy(go);
    ASSERT_TRUE(ref);  // still answers until the end of the frame
    EXPECT_TRUE(ref->IsDestroyPending());
    rt.RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(tref);
    // A new object may take the old address; the old Ref still reads null.
    for (int i = 0; i < 50; ++i) {
        auto* fresh = GameObject::Create("fresh");
        EXPECT_FALSE(ref);
        EXPECT_FALSE(ref == fresh);
        // Freed inside the loop so that the next Create has a chance to get the same memory again.
        // Fifty rounds make it likelier that an address-based comparison would be caught.
        DestroyImmediate(fresh);
    }
}

TEST_F(SceneModel, DestroyingAParentTakesItsChildren) {
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child");
    child->transform()->SetParent(root->transform());
    std::vector<std::string> journal;
    auto* probe = child->AddComponent<Probe>();
    // Assigned after AddComponent, so callbacks made during that call are not in the journal.
    probe->journal = &journal;
    Ref<Probe> pr = probe;
    Destroy(root);
    rt.RunFrames(1);
    EXPECT_FALSE(pr);
    EXPECT_EQ(rt.world().roots().size(), 0u);
    // Must stop the test when it fails: with fewer than two entries the unsigned index size() - 2
    // below would wrap around.
    ASSERT_GE(journal.size(), 2u);
    // The last two entries are checked rather than the whole journal, because callbacks of the
    // frame that was run may come before them. What counts is that OnDisable precedes OnDestroy at
    // the end.
    EXPECT_EQ(journal[journal.size() - 2], "p:OnDisable");
    EXPECT_EQ(journal.back(), "p:OnDestroy");
}

class Holder : public Behaviour {
    ZORBEL_COMPONENT(Holder)
public:
    Ref<Transform> inside;
    Ref<GameObject> outside;
    int value = 0;
    int awakes = 0;
    void Awake() override { ++awakes; }
    // Offers both Refs to the map in the same way. The map decides: a target that was cloned along
    // is exchanged for its copy, and one outside the cloned hierarchy is left as it was.
    void OnCloned(const CloneMap& map) override {
        map.Remap(inside);
        map.Remap(outside);
    }
};

TEST_F(SceneModel, InstantiateDeepCopiesAndWakesAnActiveCopyAtOnce) {
    auto* other = GameObject::Create("other");
    auto* tmpl = GameObject::CreatePrefab("coin");
    auto* part = GameObject::Create("part");
    part->transform()->SetParent(tmpl->transform());
    part->transform()->SetLocalPosition({0, 1, 0});
    auto* h = tmpl->AddComponent<Holder>();
    h->inside = part->transform();
    h->outside = other;
    h->value = 7;
    EXPECT_EQ(h->awakes, 0);  // templates never wake
    EXPECT_EQ(GameObject::Find("coin"), nullptr);

    auto* copy = Instantiate(*tmpl, Vector3{5, 5, 0}, 0);
    auto* hc = copy->GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_NE(hc, h);
    // The template's own count is 0, so a copy that starts from it reaches 1 through a single
    // Awake, before any frame has been run.
    EXPECT_EQ(hc->awakes, 1);
    EXPECT_EQ(hc->value, 7);
    EXPECT_EQ(copy->name, "coin(Clone)");
    ASSERT_EQ(copy->transform()->childCount(), 1);
    EXPECT_EQ(hc->inside.get(), copy->transform()->GetChild(0));  // moved to the copy's own child
    EXPECT_EQ(hc->outside.get(), other);                            // outside references stay
    // The part keeps its local (0, 1) under a copy placed at (5, 5), hence 5 + 1 = 6.
    EXPECT_NEAR(copy->transform()->GetChild(0)->position().y, 6, 1e-5);

    // Cloning through a component copies its object and returns the matching component on the new
    // object, not the GameObject.
    auto* byComponent = Instantiate(*h);
    EXPECT_EQ(byComponent->value, 7);
    EXPECT_NE(byComponent->gameObject(), copy);
}

TEST_F(SceneModel, InstantiatingAnInactiveTemplateGivesASleepingCopy) {
    auto* tmpl = GameObject::Create("t");
    // Switched off before the component is added; otherwise the Holder could wake in the template
    // and the counts below would not start from 0.
    tmpl->SetActive(false);
    auto* h = tmpl->AddComponent<Holder>();
    EXPECT_EQ(h->awakes, 0);
    auto* copy = Instantiate(*tmpl);
    EXPECT_EQ(copy->GetComponent<Holder>()->awakes, 0);
    copy->SetActive(true);
    EXPECT_EQ(copy->GetComponent<Holder>()->awakes, 1);
}

class A : public Behaviour {
    ZORBEL_COMPONENT(A)
public:
    // A label set by the tests, so that results can be compared as a list of numbers.
    int n = 0;
};
class B : public A {
    ZORBEL_COMPONENT(B)
};

TEST_F(SceneModel, ComponentLookupsArePreOrderAndHonourInactive) {
    auto* root = GameObject::Create("root");
    auto* c1 = GameObject::Create("c1");
    auto* c11 = GameObject::Create("c11");
    auto* c2 = GameObject::Create("c2");
    c1->transform()->SetParent(root->transform());
    c11->transform()->SetParent(c1->transform());
    c2->transform()->SetParent(root->transform());
    root->AddComponent<A>()->n = 0;
    c1->AddComponent<A>()->n = 1;
    c11->AddComponent<B>()->n = 2;
    c2->AddComponent<A>()->n = 3;

    auto ns = [](const std::vector<A*>& v) {
        std::vector<int> out;
        for (auto* a : v) out.push_back(a->n);
        return out;
    };
    // Depth first with the parent before its children: c11 (2) comes before c2 (3), where a
    // level-by-level walk would give 0, 1, 3, 2. The B on c11 is found as well because it derives
    // from A.
    EXPECT_EQ(ns(root->GetComponentsInChildren<A>()), (std::vector<int>{0, 1, 2, 3}));
    c1->SetActive(false);
    EXPECT_EQ(ns(root->GetComponentsInChildren<A>()), (std::vector<int>{0, 3}));
    EXPECT_EQ(ns(root->GetComponentsInChildren<A>(true)), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(c1->GetComponentsInChildren<A>().empty());  // inactive root, inactive excluded
    // The upward search starts at the object itself and accepts a derived class, so it returns the
    // B with 2 and not the A with 1 on c1. It does so although c11 is inactive through its parent.
    EXPECT_EQ(c11->GetComponentInParent<A>()->n, 2);        // itself first
    EXPECT_EQ(root->GetComponentInChildren<B>(true)->n, 2);
    EXPECT_EQ(root->GetComponentInChildren<B>(), nullptr);
    EXPECT_EQ(FindObjectOfType<B>(), nullptr);  // active only
    EXPECT_EQ(FindObjectOfType<B>(true)->n, 2);
    // Just root and c2 count: c1 is switched off, and c11 is inactive with it.
    EXPECT_EQ(FindObjectsOfType<A>().size(), 2u);
    EXPECT_EQ(GameObject::Find("c2"), c2);
    EXPECT_EQ(GameObject::Find("c11"), nullptr);
    EXPECT_EQ(GameObject::Find("root/c2"), c2);
}

// An interface that sits after the behaviour in its implementers' layout, so a cast moves the pointer.
class ITagged {
public:
    virtual ~ITagged() = default;
    virtual int tagged() const = 0;
};
// Not added to any object, so the lookup for it must answer null in each round, including when
// that negative answer has been remembered.
class Absent : public Behaviour {
    ZORBEL_COMPONENT(Absent)
};
class Tagged : public A, public ITagged {
    ZORBEL_COMPONENT(Tagged)
public:
    // Reads a field of the A part through the interface, so a pointer that was not adjusted
    // between the two parts would not give 3 * 10 = 30.
    int tagged() const override { return n * 10; }
};

// Lookups remember what each class converts to: the answers stay those of dynamic_cast, for every
// class, base and interface, however often and in whatever order they are asked.
TEST_F(SceneModel, ComponentLookupsByClassBaseAndInterfaceGiveTheRightPart) {
    auto* go = GameObject::Create("mixed");
    A* a = go->AddComponent<A>();
    B* b = go->AddComponent<B>();
    Tagged* t = go->AddComponent<Tagged>();
    a->n = 1;
    b->n = 2;
    t->n = 3;
    // The first round may fill what the lookups remember; the later rounds ask again and must get
    // the same pointers.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(go->GetComponent<A>(), a);
        EXPECT_EQ(go->GetComponents<A>(), (std::vector<A*>{a, b, t}));
        EXPECT_EQ(go->GetComponent<B>(), b);
        EXPECT_EQ(go->GetComponents<B>(), (std::vector<B*>{b}));
        ITagged* i = go->GetComponent<ITagged>();
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i, dynamic_cast<ITagged*>(t));
        EXPECT_NE(static_cast<void*>(i), static_cast<void*>(t));  // the interface part, not the start
        EXPECT_EQ(i->tagged(), 30);
        EXPECT_EQ(go->GetComponent<Tagged>(), t);
        EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
        EXPECT_EQ(go->GetComponent<Absent>(), nullptr);
        EXPECT_EQ(FindObjectOfType<ITagged>(), i);
        EXPECT_EQ(FindObjectsOfType<Behaviour>().size(), 3u);
    }
    // A copy is found through the same remembered answers.
    GameObject* copy = Instantiate(*go);
    EXPECT_EQ(copy->GetComponent<ITagged>()->tagged(), 30);
    EXPECT_EQ(copy->GetComponents<B>().size(), 1u);
}

// Every component answers its object's current transform: after the transform is swapped for a
// rectangle, and in a copy (where it is the copy's own).
TEST_F(SceneModel, ComponentsAnswerTheirObjectsCurrentTransform) {
    auto* go = GameObject::Create("holder");
    A* a = go->AddComponent<A>();
    B* b = go->AddComponent<B>();
    EXPECT_EQ(a->transform(), go->transform());
    auto* rect = go->ReplaceTransform<RectTransform>();
    // The vector's element type is spelled out because the three pointers have different types,
    // from which a braced list could not deduce one. The rectangle itself is included: it too must
    // answer with itself.
    for (Component* c : std::vector<Component*>{a, b, rect}) EXPECT_EQ(c->transform(), rect);
    A* later = go->AddComponent<A>();
    EXPECT_EQ(later->transform(), rect);
    GameObject* copy = Instantiate(*go);
    for (auto& c : copy->components()) EXPECT_EQ(c->transform(), copy->transform());
    EXPECT_NE(copy->transform(), rect);
}

}  // namespace
