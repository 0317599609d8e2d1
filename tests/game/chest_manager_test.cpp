/*
 * Tests how chests are counted, saved and spent on a real board. The fixture builds a chest
 * manager with its button and label; opening a chest puts an unlocked trigger in an empty slot,
 * saves its id under the slot's key and takes one from the count. The saved count, the label and
 * the button's visibility must follow each change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "BoardScene.h"
#include "ChestManager.h"
#include "ETManualManager.h"

namespace board_test {
namespace {

using engine::LogType;

// The chest manager with its main-interface button and label, woken after they are wired.
class ChestTest : public BoardTest {
  protected:
    // The object stays inactive while its fields are filled, because the manager uses the button
    // and label when it wakes. A saved count has to be stored before this call to be picked up.
    ChestManager* MakeChests() {
        auto* go = engine::GameObject::Create("ChestManager");
        go->SetActive(false);
        auto* chests = go->AddComponent<ChestManager>();
        auto* buttonGo = engine::GameObject::Create("Chest_Button");
        buttonGo->ReplaceTransform<engine::RectTransform>();
        chests->chest_Button = buttonGo->AddComponent<engine::Button>();
        auto* labelGo = engine::GameObject::Create("ChestNumber_Text");
        labelGo->ReplaceTransform<engine::RectTransform>();
        labelGo->transform()->SetParent(buttonGo->transform(), false);
        chests->chestNumber_Text = labelGo->AddComponent<engine::Text>();
        go->SetActive(true);
        return chests;
    }
    bool ButtonShown(ChestManager* c) const { return c->chest_Button->gameObject()->activeSelf(); }
    const std::string& Label(ChestManager* c) const { return c->chestNumber_Text->text; }
};

TEST_F(ChestTest, ASavedCountShowsAndEachOpeningPlacesAnUnlockedTriggerAndCostsOneChest) {
    PlayerPrefsExtend::SaveString(ETManualManager::Save_UnlockIDs, "3,7,11");
    PlayerPrefsExtend::SaveInt(ChestManager::saveKey_ChestNumber, 3);
    // Four slots for three chests, so no opening can fail for lack of room.
    board->SwitchLevel(MakeLevel(0, {{-2, 3}, {-1, 3}, {0, 3}, {1, 3}}));
    ChestManager* chests = MakeChests();
    EXPECT_TRUE(ButtonShown(chests));
    EXPECT_EQ(Label(chests), "x3");

    for (int left : {2, 1, 0}) {
        EffectTrigger* t = chests->OpenChest();
        ASSERT_NE(t, nullptr);
        // Any of the three unlocked ids is accepted, since the test does not fix which one is
        // picked.
        EXPECT_TRUE(t->ID == 3 || t->ID == 7 || t->ID == 11) << t->ID;
        EXPECT_EQ(chests->currentChestNumber(), left);
        EXPECT_EQ(Label(chests), "x" + std::to_string(left));
        EXPECT_EQ(Saved(ChestManager::saveKey_ChestNumber), left);
        // Placed in the first empty slot, its id saved under that slot's key.
        EXPECT_EQ(t->slot.get(), Slot(2 - left));
        EXPECT_EQ(Saved("0-" + std::to_string(2 - left)), t->ID);
    }
    EXPECT_FALSE(ButtonShown(chests));
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(ChestTest, OpeningOnAFullBoardPlacesNothingAndKeepsTheCount) {
    // One slot and two chests: the first opening fills the board, so the second has a chest to
    // spend but nowhere to put the trigger.
    board->SwitchLevel(MakeLevel(0, {{-2, 3}}));
    ChestManager* chests = MakeChests();
    chests->AddChest(2);
    ASSERT_NE(chests->OpenChest(), nullptr);
    ASSERT_EQ(chests->currentChestNumber(), 1);

    EXPECT_EQ(chests->OpenChest(), nullptr);
    EXPECT_EQ(chests->currentChestNumber(), 1);
    EXPECT_EQ(Saved(ChestManager::saveKey_ChestNumber), 1);
    EXPECT_EQ(board->effectTriggers.size(), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "OpenChest失败"));
}

TEST_F(ChestTest, TheCountNeverGoesBelowZeroNorWrapsPastTheTop) {
    struct Case {
        std::int32_t start, add, expected;
    };
    // The sum is held between 0 and INT_MAX: 2 - 5 would be -3 and gives 0, while INT_MAX - 1 + 5
    // does not fit in 32 bits and gives INT_MAX.
    const Case cases[] = {{2, -5, 0}, {2, 10, 12}, {0, 0, 0}, {INT_MAX - 1, 5, INT_MAX}, {0, INT_MIN, 0}};
    ChestManager* chests = MakeChests();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.add));
        // One manager serves all cases, so each sets its own starting count first.
        chests->currentChestNumber(c.start);
        chests->AddChest(c.add);
        EXPECT_EQ(chests->currentChestNumber(), c.expected);
        EXPECT_EQ(Saved(ChestManager::saveKey_ChestNumber), c.expected);
        EXPECT_EQ(ButtonShown(chests), c.expected > 0);
    }
}

// The manager itself does not refuse an opening at zero; the count is held at 0 and does not
// become -1. Callers that need a chest to be owned must check for it, as the chest window's open
// button does.
TEST_F(ChestTest, OpeningWithNoChestStillPlacesATriggerAndTheCountStaysZero) {
    board->SwitchLevel(MakeLevel(0, {{-2, 3}}));
    ChestManager* chests = MakeChests();
    EXPECT_NE(chests->OpenChest(), nullptr);
    EXPECT_EQ(chests->currentChestNumber(), 0);
    EXPECT_EQ(Saved(ChestManager::saveKey_ChestNumber), 0);
}

}  // namespace
}  // namespace board_test
