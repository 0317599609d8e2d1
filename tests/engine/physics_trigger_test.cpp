/*
 * Pins down when trigger callbacks run, in which order, and what a callback may do to the scene. A
 * coin usually falls from y = 3 through triggers at the origin; probes on the objects write each
 * enter and exit to the shared journal, and a probe's onEnter hook runs after its line is written.
 * Callbacks are delivered after the physics step, trigger side first in these scenes, so a hook
 * can create, move or remove objects. Whatever it does, an opened pair must be closed once and
 * none may be left touching.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/LogCapture.h"
#include "support/PhysicsScene.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::TriggerProbe;

namespace {

using Lines = std::vector<std::string>;

class Triggers : public PhysicsTest {};

enum class TriggerShape { Box, Decagon, Concave };
std::string ShapeName(const ::testing::TestParamInfo<TriggerShape>& info) {
    // Indexed by the enum's value, so the order here must match the declaration of TriggerShape.
    static const char* names[] = {"Box", "Decagon", "Concave"};
    return names[static_cast<int>(info.param)];
}
class TriggerShapes : public Triggers, public ::testing::WithParamInterface<TriggerShape> {};

TEST_P(TriggerShapes, CoinFallingThroughEntersAndExitsOnceAndBothObjectsHear) {
    GameObject* trigger = nullptr;
    switch (GetParam()) {
        case TriggerShape::Box:
            trigger = Box("trigger", {0, 0}, {2, 0.5f}, true);
            break;
        case TriggerShape::Decagon:
        case TriggerShape::Concave: {
            trigger = GameObject::Create("trigger");
            auto* poly = trigger->AddComponent<PolygonCollider2D>();
            std::vector<Vector2> pts;
            if (GetParam() == TriggerShape::Decagon) {
                // Ten corners are more than one Box2D polygon holds by default, so even this
                // convex outline is split.
                for (int i = 0; i < 10; ++i)
                    pts.push_back({std::cos(i * Mathf::PI / 5), std::sin(i * Mathf::PI / 5)});
            } else {  // a U whose floor the coin crosses while it still overlaps triangles of both arms
                // The slot between the arms is 0.4 wide and the coin 0.5 across, so it touches
                // both arms on its way down to the floor. Counting each shape on its own would
                // report several enters.
                pts = {{-1, -0.5f}, {1, -0.5f}, {1, 1},     {0.2f, 1},
                       {0.2f, 0},   {-0.2f, 0}, {-0.2f, 1}, {-1, 1}};
            }
            poly->SetPoints(pts);
            poly->SetIsTrigger(true);
            EXPECT_GT(poly->shapeCount(), 1u);  // several Box2D shapes, one pair
            // This trigger is not built by the Box helper, so it needs its own probe to take part
            // in the journal.
            trigger->AddComponent<TriggerProbe>()->journal = &journal;
            break;
        }
    }
    auto* coin = Coin("coin", {0, 3});  // falls through the trigger at the origin
    Steps(150);
    EXPECT_LT(coin->transform()->position().y, -5);
    // One enter when the first shape is touched and one exit when the last is left, however many
    // shapes lie between.
    EXPECT_EQ(journal,
              (Lines{"trigger enter coin", "coin enter trigger", "trigger exit coin", "coin exit trigger"}));
    EXPECT_EQ(physics().touchingTriggerPairs(), 0u);
}
INSTANTIATE_TEST_SUITE_P(Shapes, TriggerShapes,
                         ::testing::Values(TriggerShape::Box, TriggerShape::Decagon, TriggerShape::Concave),
                         ShapeName);

TEST_F(Triggers, CallbacksComeAfterTheStepWithPosesWrittenBack) {
    auto* trigger = Box("trigger", {0, 0}, {2, 0.5f}, true);
    auto* coin = Coin("coin", {0, 3});
    // Starts far above the limit checked below, so the test also fails if the callback never runs.
    float seenY = 100;
    bool inFixed = false;
    Probe(trigger)->onEnter = [&](Collider2D& other) {
        seenY = other.transform()->position().y;
        inFixed = Time::inFixedTimeStep();
    };
    Steps(60);
    // The transform already shows a pose overlapping the box (half height 0.25 plus the radius).
    EXPECT_LT(seenY, 0.5f + 0.05f);
    EXPECT_TRUE(inFixed);
    (void)coin;
}

TEST_F(Triggers, CallbackMayCreateABodyThatThenEntersTheSameTrigger) {
    auto* trigger = Box("trigger", {0, 0}, {2, 0.5f}, true);
    auto* coin = Coin("coin", {0, 3});
    // The prefab serves as the template for the copy; only the instance made in the callback takes
    // part in the scene, as the journal shows.
    auto* prefab = GameObject::CreatePrefab("copy");
    prefab->AddComponent<Rigidbody2D>();
    prefab->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    prefab->AddComponent<TriggerProbe>()->journal = &journal;
    Ref<GameObject> made;
    Probe(trigger)->onEnter = [&](Collider2D& other) {
        // The check for the coin stops the copy's own enter from making another copy. At x = 0.6
        // the copy is inside the trigger but 0.1 clear of the coin, so the two do not push each
        // other. Box2D does not allow bodies to be created during its step, so this relies on
        // callbacks running after it.
        if (other.gameObject() == coin) made = Instantiate(*prefab, Vector3{0.6f, 0, 0}, 0);
    };
    Steps(150);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "copy(Clone)");
    EXPECT_LT(made->transform()->position().y, -5);  // it fell like any body
    // Both sides of the coin's enter are finished before the copy's begins, as the copy's contact
    // is found in a later step. The coin leaves first because it is already falling fast while the
    // copy starts from rest.
    EXPECT_EQ(journal, (Lines{"trigger enter coin", "coin enter trigger", "trigger enter copy(Clone)",
                              "copy(Clone) enter trigger", "trigger exit coin", "coin exit trigger",
                              "trigger exit copy(Clone)", "copy(Clone) exit trigger"}));
}

TEST_F(Triggers, CallbackMayTeleportTheBodyIntoAnotherTrigger) {
    auto* door = Box("door", {0, 0}, {2, 0.5f}, true);
    Box("exit", {10, 0}, {2, 0.5f}, true);
    auto* coin = Coin("coin", {0, 3});
    Vector2 velocityBefore;
    Probe(door)->onEnter = [&](Collider2D& other) {
        velocityBefore = other.attachedRigidbody()->velocity();
        // Moves the coin right out of the door and into the other trigger. The coin's own enter
        // for the door was already queued and is still delivered, followed by the door's exits.
        other.transform()->SetPosition({10, 0});
    };
    Steps(150);
    EXPECT_NEAR(coin->transform()->position().x, 10, 1e-3);
    EXPECT_LT(coin->transform()->position().y, -5);
    // Falling about 2.5 units before contact gives roughly 7 units a second, so the hook sees the
    // real speed of the fall.
    EXPECT_LT(velocityBefore.y, -5);
    // It kept falling at its speed: from 0 with about -7.6 for the rest of the 3 seconds.
    EXPECT_EQ(journal, (Lines{"door enter coin", "coin enter door", "door exit coin", "coin exit door",
                              "exit enter coin", "coin enter exit", "exit exit coin", "coin exit exit"}));
}

enum class Removal {
    Destroy,
    DestroyImmediate,
    Deactivate,
    DisableCollider,
    DestroyCollider,
    StopSimulating
};
struct RemovalCase {
    Removal how;
    // False only for Destroy, which is deferred: the coin is still there when the call returns,
    // and the exit follows later.
    bool exitAtOnce;  // heard before the call that removes it returns
};
std::string RemovalName(const ::testing::TestParamInfo<RemovalCase>& info) {
    // Must stay in the order of the Removal enum, whose value is the index.
    static const char* names[] = {"Destroy",         "DestroyImmediate", "Deactivate",
                                  "DisableCollider", "DestroyCollider",  "StopSimulating"};
    return names[static_cast<int>(info.param.how)];
}
class RemovedInCallback : public Triggers, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovedInCallback, TriggerHearsOneExitAndNothingBreaks) {
    auto* trigger = Box("trigger", {0, 0}, {2, 0.5f}, true);
    auto* coin = Coin("coin", {0, 3});
    // A Ref tests false once its object is destroyed, which a plain pointer could not tell us at
    // the end of the test.
    Ref<GameObject> coinRef = coin;
    bool exitHeardInside = false;
    Probe(trigger)->onEnter = [&](Collider2D& other) {
        GameObject* go = other.gameObject();
        switch (GetParam().how) {
            case Removal::Destroy:
                Destroy(go);
                break;
            case Removal::DestroyImmediate:
                DestroyImmediate(go);
                break;
            case Removal::Deactivate:
                go->SetActive(false);
                break;
            case Removal::DisableCollider:
                other.SetEnabled(false);
                break;
            case Removal::DestroyCollider:
                // Takes away the collider alone, so the coin object lives on and still counts as
                // not gone below.
                DestroyImmediate(&other);
                break;
            case Removal::StopSimulating:
                go->GetComponent<Rigidbody2D>()->SetSimulated(false);
                break;
        }
        // Reads only the journal, since other and its object may no longer exist at this point.
        // The journal cannot be empty, because the enter line was written before this hook ran.
        exitHeardInside = journal.back() == "trigger exit coin";
    };
    Steps(150);
    EXPECT_EQ(exitHeardInside, GetParam().exitAtOnce);
    // The coin hears nothing: it left before its turn came.
    EXPECT_EQ(journal, (Lines{"trigger enter coin", "trigger exit coin"}));
    // The exit in the journal is not enough: the pair must also have left the system's own
    // bookkeeping.
    EXPECT_EQ(physics().touchingTriggerPairs(), 0u);
    bool gone = GetParam().how == Removal::Destroy || GetParam().how == Removal::DestroyImmediate;
    EXPECT_EQ(static_cast<bool>(coinRef), !gone);
}
INSTANTIATE_TEST_SUITE_P(Ways, RemovedInCallback,
                         ::testing::Values(RemovalCase{Removal::Destroy, false},
                                           RemovalCase{Removal::DestroyImmediate, true},
                                           RemovalCase{Removal::Deactivate, true},
                                           RemovalCase{Removal::DisableCollider, true},
                                           RemovalCase{Removal::DestroyCollider, true},
                                           RemovalCase{Removal::StopSimulating, true}),
                         RemovalName);

TEST_F(Triggers, DeactivatedWhileInsideThenBackEntersAgain) {
    auto* trigger = Box("trigger", {0, 0}, {2, 2}, true);
    auto* coin = Coin("coin", {0, 0});
    Body(coin)->SetGravityScale(0);
    Steps(2);
    ASSERT_EQ(journal, (Lines{"trigger enter coin", "coin enter trigger"}));
    coin->SetActive(false);
    // The coin's own behaviours are already off when its collider leaves; the trigger hears the exit.
    EXPECT_EQ(journal, (Lines{"trigger enter coin", "coin enter trigger", "trigger exit coin"}));
    coin->SetActive(true);
    // Coming back inside the trigger counts as a new contact, so both sides hear a second enter.
    Steps(2);
    EXPECT_EQ(journal.back(), "coin enter trigger");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "trigger enter coin"), 2);
    // Destroying the trigger itself closes the pair from its side.
    Destroy(trigger);
    // Destroy is deferred, so the pair closes only as the runtime moves on.
    Steps(1);
    EXPECT_EQ(journal.back(), "coin exit trigger");
    EXPECT_EQ(physics().touchingTriggerPairs(), 0u);
}

TEST_F(Triggers, ADeferredDestroySkipsTheQueuedCallbacksOfItsObject) {
    // Two triggers entered in the same step: the first destroys the coin, the second must not hear it.
    auto* a = Box("a", {0, 0}, {2, 0.5f}, true);
    auto* b = Box("b", {0, 0}, {2, 0.5f}, true);
    Coin("coin", {0, 3});
    Probe(a)->onEnter = [](Collider2D& other) { Destroy(other.gameObject()); };
    // Both hooks destroy the coin because the order of two triggers entered in one step is not
    // fixed; whichever comes first must silence the other.
    Probe(b)->onEnter = [](Collider2D& other) { Destroy(other.gameObject()); };
    Steps(150);
    ASSERT_EQ(journal.size(), 2u);
    // Compares everything after the one-letter name, then requires the exit to come from that same
    // trigger.
    EXPECT_EQ(journal[0].substr(1), " enter coin");
    EXPECT_EQ(journal[1], journal[0].substr(0, 1) + " exit coin");
}

TEST_F(Triggers, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    test::LogCapture log;
    auto* trigger = Box("trigger", {0, 0}, {2, 0.5f}, true);
    Coin("coin", {0, 3});
    // The probe has already written its enter line when this throws, so the journal reads just as
    // in an undisturbed fall.
    Probe(trigger)->onEnter = [](Collider2D&) { throw std::runtime_error("boom in enter"); };
    Steps(150);
    EXPECT_TRUE(log.Contains("boom in enter"));
    EXPECT_EQ(journal,
              (Lines{"trigger enter coin", "coin enter trigger", "trigger exit coin", "coin exit trigger"}));
}

TEST_F(Triggers, SolidCollidersRaiseNoTriggerCallbacks) {
    Box("floor", {0, 0}, {4, 0.5f}, false);
    auto* coin = Coin("coin", {0, 2});
    Steps(100);
    // Resting at 0.25 + 0.25 proves that the contact happened, so the empty journal cannot be due
    // to a coin that missed the floor.
    EXPECT_NEAR(coin->transform()->position().y, 0.5f, 0.03f);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
