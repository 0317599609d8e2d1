// Solid contacts reach the behaviours of bodies that ask for them, once per touch, after the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "support/PhysicsScene.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class CollisionProbe : public Behaviour {
    ZORBEL_COMPONENT(CollisionProbe)
  public:
    std::vector<Collision2D> heard;
    std::vector<std::string> others;
    std::vector<std::string>* journal = nullptr;  // "<self> <other>"
    bool destroySelf = false;
    GameObject* freeAtOnce = nullptr;  // freed on the first touch heard, there and then
    void OnCollisionEnter2D(const Collision2D& c) override {
        heard.push_back(c);
        others.push_back(c.otherCollider->gameObject()->name);
        if (journal) journal->push_back(gameObject()->name + " " + c.otherCollider->gameObject()->name);
        if (destroySelf) Destroy(gameObject());
        if (GameObject* go = std::exchange(freeAtOnce, nullptr)) DestroyImmediate(go);
    }
};

class Collisions : public PhysicsTest {
  protected:
    // A body that asks to hear its touches, with a probe writing them to `journal`.
    static CollisionProbe* Hearing(GameObject* go, std::vector<std::string>& journal) {
        Body(go)->SetCollisionEvents(true);
        auto* p = go->AddComponent<CollisionProbe>();
        p->journal = &journal;
        return p;
    }
};

TEST_F(Collisions, ABodyThatAsksHearsEachSolidTouchOnceWithHowHardItMet) {
    GameObject* floor = Box("floor", {0, 0}, {4, 0.5f}, false);
    auto* floorProbe = floor->AddComponent<CollisionProbe>();
    GameObject* asking = Coin("asking", {-1, 3});
    Body(asking)->SetCollisionEvents(true);
    auto* askingProbe = asking->AddComponent<CollisionProbe>();
    GameObject* quiet = Coin("quiet", {1, 3});
    auto* quietProbe = quiet->AddComponent<CollisionProbe>();
    Steps(150);  // fallen, landed and come to rest

    ASSERT_EQ(askingProbe->heard.size(), 1u);
    EXPECT_EQ(askingProbe->others, std::vector<std::string>{"floor"});
    const Collision2D& c = askingProbe->heard[0];
    // Dropped 2.5 units under gravity 9.81: it met the floor at about 7 units a second, downwards.
    EXPECT_LT(c.relativeVelocity.y, -5.0f);
    EXPECT_NEAR(c.relativeVelocity.x, 0.0f, 0.01f);
    EXPECT_TRUE(quietProbe->heard.empty()) << "a body that did not ask hears nothing";
    EXPECT_TRUE(floorProbe->heard.empty()) << "a collider without a body of its own asking hears nothing";
    // It rests on the floor: still touching, not touching anew.
    EXPECT_NEAR(asking->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(Collisions, AHearerMayDestroyItselfAndTheOtherSideStillHearsTheTouch) {
    Box("floor", {0, 0}, {4, 0.5f}, false);
    GameObject* a = Coin("a", {0, 1});
    GameObject* b = Coin("b", {0, 3});
    std::vector<std::string> heard;
    Hearing(a, heard);
    Hearing(b, heard)->destroySelf = true;  // b goes on its first touch, a's top
    Steps(150);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0], "a floor");
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"a b", "a floor", "b a"}));
    EXPECT_EQ(FindObjectsOfType<CollisionProbe>().size(), 1u);
}

// Two coins and the floor begin touching in one step: the first coin to hear a touch frees the other
// at once, and the touches still to come that name the freed one are dropped, whichever side they were
// for.
TEST_F(Collisions, ABodyFreedWhileTouchesAreDeliveredHearsNoMoreAndIsNamedInNoMore) {
    Box("floor", {0, 0}, {4, 0.5f}, false);
    // Both coins overlap the floor and each other from the start.
    GameObject* a = Coin("a", {0, 0.45f});
    GameObject* b = Coin("b", {0.3f, 0.45f});
    std::vector<std::string> heard;
    Hearing(a, heard)->freeAtOnce = b;
    Hearing(b, heard)->freeAtOnce = a;
    Steps(1);
    // Four touches began: a and b each with the floor and with each other. The first one heard frees
    // the other coin, and with it its own two touches and the survivor's touch of it, unless that was
    // the one heard.
    ASSERT_FALSE(heard.empty());
    const std::string survivor = heard[0].substr(0, 1), freed = survivor == "a" ? "b" : "a";
    const std::vector<std::string> expected =
        heard[0] == survivor + " floor"
            ? std::vector<std::string>{survivor + " floor"}
            : std::vector<std::string>{survivor + " " + freed, survivor + " floor"};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(FindObjectsOfType<CollisionProbe>().size(), 1u);
}

// The behaviours that hear a touch are those on the object when it happens: one added since an earlier
// touch hears it, one taken off does not, and a copy's touches reach the copy's own.
TEST_F(Collisions, TouchesReachTheBehavioursTheObjectHasWhenTheyHappen) {
    Box("floor", {0, 0}, {4, 0.5f}, false);
    GameObject* coin = Coin("coin", {0, 3});
    Body(coin)->SetCollisionEvents(true);
    auto probe = [](GameObject* go, const char* name) {
        auto* p = go->AddComponent<CollisionProbe>();
        p->name = name;
        return p;
    };
    auto lift = [](GameObject* go, float x) {
        go->transform()->SetPosition({x, 3});
        Body(go)->SetVelocity({0, 0});
    };
    CollisionProbe* first = probe(coin, "first");
    Steps(150);
    ASSERT_EQ(first->heard.size(), 1u);

    probe(coin, "second");
    lift(coin, -1);
    Steps(150);
    EXPECT_EQ(first->heard.size(), 2u);
    Destroy(first);
    lift(coin, -1.5f);
    Steps(150);
    GameObject* copy = Instantiate(*coin);
    copy->name = "copy";
    copy->GetComponent<CollisionProbe>()->others.clear();  // the copy starts with what the original heard
    lift(copy, 1);
    Steps(150);
    std::vector<std::string> said;
    for (auto* p : FindObjectsOfType<CollisionProbe>())
        for (const auto& other : p->others)
            said.push_back(p->gameObject()->name + "/" + p->name + " " + other);
    std::sort(said.begin(), said.end());
    EXPECT_EQ(said,
              (std::vector<std::string>{"coin/second floor", "coin/second floor", "copy/second floor"}));
}

}  // namespace
