/*
 * Drives the board with simulated touches and checks where a dragged trigger ends up, together
 * with its saved key, slot markers, dustbin and hidden interface. A gesture is given as a start
 * and an end point, with an optional callback that runs while the finger is still down. Tests read
 * the passing state inside that callback and the lasting state after release. Dustbin questions
 * and info requests are gathered in lists, so a test can answer a question late or count the
 * requests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardScene.h"

namespace board_test {
namespace {

using engine::TouchPhase;
using engine::Vector2;

// Slots one unit apart; the dustbin stands at (2, -4).
const std::vector<Vector2> kSlots = {{-1, 2}, {0, 2}, {1, 2}, {-1, 0}};
constexpr Vector2 kBin{2, -4};

class DragTest : public BoardTest {
  protected:
    // The base set-up must come first, as it provides the board used here. Ids 0 and 1 go into
    // slots 0 and 2, which leaves slots 1 and 3 empty and stores "0-0" = 0 and "0-2" = 1.
    void SetUp() override {
        BoardTest::SetUp();
        board->SwitchLevel(MakeLevel(0, kSlots));
        moved = board->GetEffectTrigger(0, Slot(0));
        other = board->GetEffectTrigger(1, Slot(2));
        rt.RunFrames(1);  // the board's start wires the gestures and hides the dustbin
    }
    EffectTrigger* moved = nullptr;
    EffectTrigger* other = nullptr;
};

// A drop 0.25 beside slot 1 is close enough to take it. The trigger then snaps to the slot's exact
// position, and its id moves from key "0-0" to "0-1".
TEST_F(DragTest, ADropNearAnEmptySlotMovesTheTriggerAndItsKey) {
    bool heldHidesInterface = false, heldShowsBin = false;
    EXPECT_FALSE(dustbin->gameObject()->activeSelf());
    Drag(kSlots[0], {kSlots[1].x + 0.25f, kSlots[1].y}, [&] {
        heldHidesInterface = mainGroup->alpha == 0;
        heldShowsBin = dustbin->gameObject()->activeSelf();
        EXPECT_NEAR(Pos(moved).x, kSlots[1].x + 0.25f, 1e-3) << "the trigger follows the finger";
    });
    EXPECT_TRUE(heldHidesInterface);
    EXPECT_TRUE(heldShowsBin);
    EXPECT_EQ(moved->slot.get(), Slot(1));
    EXPECT_EQ(Slot(1)->Effect(), moved);
    EXPECT_EQ(Slot(0)->Effect(), nullptr);
    EXPECT_FALSE(PlayerPrefsExtend::HasKey("0-0"));
    EXPECT_EQ(Saved("0-1"), 0);
    EXPECT_TRUE(MarkerShown(Slot(0)));
    EXPECT_FALSE(MarkerShown(Slot(1)));
    EXPECT_EQ(Pos(moved).x, kSlots[1].x);
    EXPECT_EQ(Pos(moved).y, kSlots[1].y);
    EXPECT_EQ(mainGroup->alpha, 1);
    EXPECT_FALSE(dustbin->gameObject()->activeSelf());
    EXPECT_EQ(board->dragGO.get(), nullptr);
}

TEST_F(DragTest, ADropWithoutAnEmptySlotNearPutsTheTriggerBack) {
    struct Case {
        const char* name;
        Vector2 to;
    };
    // Slot 3 is empty, yet a drop 0.35 away from it is too far, whereas 0.25 was accepted in the
    // test above; the reach lies between the two.
    const Case cases[] = {
        {"on an occupied slot", kSlots[2]},
        {"0.35 from an empty slot", {kSlots[3].x + 0.35f, kSlots[3].y}},
        {"in open space", {-2, -2}},
    };
    // The cases share one trigger, so each drag from slot 0 depends on the case before it having
    // put the trigger back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drag(kSlots[0], c.to);
        EXPECT_EQ(moved->slot.get(), Slot(0));
        EXPECT_EQ(Slot(0)->Effect(), moved);
        EXPECT_EQ(Slot(2)->Effect(), other);
        EXPECT_EQ(Saved("0-0"), 0);
        EXPECT_EQ(Saved("0-2"), 1);
        EXPECT_FALSE(PlayerPrefsExtend::HasKey("0-3"));
        EXPECT_EQ(Pos(moved).x, kSlots[0].x);
        EXPECT_EQ(Pos(moved).y, kSlots[0].y);
    }
    EXPECT_TRUE(tips.empty());
}

TEST_F(DragTest, TheDustbinAsksAndOnlyAYesDestroysTheTriggerAndItsKey) {
    // A release 0.3 beside the dustbin still counts as a hit. The trigger returns to its slot
    // while the question is open, so a "no" has nothing to undo.
    Drag(kSlots[0], {kBin.x + 0.3f, kBin.y});
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].message, "Throw this rune away? It cannot be recovered.");
    EXPECT_EQ(Pos(moved).x, kSlots[0].x) << "back in its slot before the answer";
    EXPECT_FALSE(dustbin->gameObject()->activeSelf());

    tips[0].answer(false);
    rt.RunFrames(1);
    EXPECT_EQ(Slot(0)->Effect(), moved);
    EXPECT_EQ(Saved("0-0"), 0);

    Drag(kSlots[0], kBin);
    ASSERT_EQ(tips.size(), 2u);
    // The raw pointer would dangle once the trigger is destroyed, so a Ref is taken first; it
    // turns false when its object is gone.
    engine::Ref<EffectTrigger> held(moved);
    tips[1].answer(true);
    rt.RunFrames(1);
    EXPECT_FALSE(held);
    EXPECT_EQ(Slot(0)->Effect(), nullptr);
    EXPECT_FALSE(PlayerPrefsExtend::HasKey("0-0"));
    EXPECT_EQ(board->effectTriggers.size(), 1u);
    EXPECT_EQ(Saved("0-2"), 1) << "the other trigger keeps its key";
}

TEST_F(DragTest, AnAnswerAfterTheTriggerIsGoneDoesNothing) {
    Drag(kSlots[0], kBin);
    ASSERT_EQ(tips.size(), 1u);
    // Passing false keeps the saved key although the trigger goes. The late "yes" must then
    // neither touch the destroyed trigger nor delete that key.
    board->DestroyEffectTrigger(moved, false);
    rt.RunFrames(1);
    tips[0].answer(true);
    EXPECT_EQ(Saved("0-0"), 0);
    EXPECT_EQ(board->effectTriggers.size(), 1u);
}

TEST_F(DragTest, ADragBegunAwayFromATriggerMovesAndHidesNothing) {
    bool hidden = false;
    // The drag ends on an empty slot, so a trigger picked up by mistake would show as an effect in
    // slot 1.
    Drag({-2, -1}, kSlots[1], [&] { hidden = mainGroup->alpha == 0 || dustbin->gameObject()->activeSelf(); });
    EXPECT_FALSE(hidden);
    EXPECT_EQ(Slot(1)->Effect(), nullptr);
    EXPECT_EQ(Pos(moved).x, kSlots[0].x);
    EXPECT_EQ(Pos(other).x, kSlots[2].x);
}

TEST_F(DragTest, TheRangeMarkerShowsWhileATriggerWithARadiusIsHeld) {
    moved->effectRadius = 1.5f;
    engine::GameObject* marker = moved->rangeShow->gameObject();
    bool shown = false;
    engine::Vector2 size{};
    // The marker is read while the finger is down because it is hidden again on release. Its size
    // is the diameter, 2 x 1.5 = 3.
    Drag(kSlots[0], {-2, -2}, [&] {
        shown = marker->activeSelf();
        size = moved->rangeShow->size;
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(size.x, 3.0f);
    EXPECT_FALSE(marker->activeSelf());
}

TEST_F(DragTest, AClickOpensTheInfoOfTheTriggerUnderIt) {
    Tap(kSlots[2]);
    // The second tap hits open space and must add nothing, so the list holds just id 1 from the
    // first.
    Tap({-2, -1});
    EXPECT_EQ(opened, (std::vector<int>{1}));
}

TEST_F(DragTest, ClicksAndDragsDuringAPlayDoNothing) {
    StartPlay();
    bool hidden = false;
    Drag(kSlots[0], kSlots[1], [&] { hidden = dustbin->gameObject()->activeSelf(); });
    Tap(kSlots[2]);
    EXPECT_FALSE(hidden);
    EXPECT_EQ(moved->slot.get(), Slot(0));
    EXPECT_EQ(Saved("0-0"), 0);
    EXPECT_FALSE(PlayerPrefsExtend::HasKey("0-1"));
    EXPECT_TRUE(opened.empty());
    EndPlay();
    // The same tap that was ignored during the play now opens the info, which shows that the play
    // blocked it and not the position.
    Tap(kSlots[2]);
    EXPECT_EQ(opened, (std::vector<int>{1})) << "after the play the board answers again";
}

}  // namespace
}  // namespace board_test
