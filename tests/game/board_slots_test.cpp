/*
 * Checks that board slots and their stored ids stay in step through restoring, placing, refusing,
 * destroying and level switches. A test builds a level of slots, saves ids under the slots' keys
 * where it needs some, and hands the level to SwitchLevel, which fills the slots from the store.
 * After that the board's trigger list, the slot's Effect, the stored number and sometimes a search
 * of the whole scene are compared. Keys combine level and slot number, so 0-4 is the fifth slot of
 * level 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoardScene.h"
#include "ETManualManager.h"

namespace board_test {
namespace {

using engine::LogType;
using engine::Vector2;

const std::vector<Vector2> kEight = {{-2, 3}, {-1, 3}, {0, 3}, {1, 3}, {-2, 1}, {-1, 1}, {0, 1}, {1, 1}};

class SlotsTest : public BoardTest {};

TEST_F(SlotsTest, RestoresEachSlotFromItsSavedIdAndLeavesBadOnesAlone) {
    struct Case {
        const char* saved;  // nullptr: no key
        bool placed;
        std::int32_t id;
    };
    // Id 0 is a real rune and must not be taken for an empty slot; a missing key, a negative value
    // and an id past the catalogue all leave the slot empty. The six cases use keys 0-0 to 0-5,
    // and runes appear in slots 0, 4 and 5.
    const Case cases[] = {
        {"0", true, 0},      {"-5", false, 0}, {"9999", false, 0},
        {nullptr, false, 0}, {"3", true, 3},   {"18", true, 18},
    };
    std::vector<Vector2> at(kEight.begin(), kEight.begin() + std::size(cases));
    engine::GameObject* level = MakeLevel(0, at);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].saved) PlayerPrefsExtend::SaveInt("0-" + std::to_string(i), std::stoi(cases[i].saved));

    board->SwitchLevel(level);
    rt.RunFrames(1);

    ASSERT_EQ(board->slots.size(), std::size(cases));
    std::vector<std::int32_t> listed;
    for (auto& t : board->effectTriggers) listed.push_back(t->ID);
    EXPECT_EQ(listed, (std::vector<std::int32_t>{0, 3, 18})) << "creation order follows the slots";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        EffectTriggerSlot* slot = Slot(i);
        EffectTrigger* t = slot->Effect();
        ASSERT_EQ(t != nullptr, cases[i].placed);
        // The marker stands in for a rune, so it must show on exactly the slots that got none.
        EXPECT_EQ(MarkerShown(slot), !cases[i].placed);
        if (t) {
            EXPECT_EQ(t->ID, cases[i].id);
            EXPECT_EQ(t->slot.get(), slot);
            EXPECT_EQ(t->transform()->parent(), board->transform());
            EXPECT_EQ(Pos(t).x, at[i].x);
            EXPECT_EQ(Pos(t).y, at[i].y);
        }
    }
    // A negative value and an id the catalogue lacks stay stored as they were.
    EXPECT_EQ(Saved("0-1"), -5);
    EXPECT_EQ(Saved("0-2"), 9999);
    EXPECT_FALSE(PlayerPrefsExtend::HasKey("0-3"));
    EXPECT_TRUE(log.Contains(LogType::Error, "9999"));
}

// A slot's key is the level, a dash and the slot number, in ASCII digits, and nothing else.
TEST(SlotKey, IsLevelDashNumberAndNothingElse) {
    // Leading zeros and several digits pass. A sign, a space, a trailing line break or a second
    // dash fails, so the whole text has to match and not just a part of it.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"0-1", true},   {"12-345", true}, {"007-0", true}, {"", false},     {"-", false},
        {"-1", false},   {"1-", false},    {"1", false},    {"1-2-3", false}, {"1--2", false},
        {"a-1", false},  {"1-b", false},   {" 1-2", false}, {"1-2 ", false}, {"1-2\n", false},
        {"+1-2", false}, {"1_2", false},   {"\xef\xbc\x91-2", false},  // a full-width one
    };
    for (const auto& [key, valid] : cases) EXPECT_EQ(EffectTriggerSlot::IsValidKey(key), valid) << key;
}

TEST_F(SlotsTest, AMalformedKeyIsReportedAndStillRestores) {
    engine::GameObject* level = MakeLevel(0, {});
    MakeSlot(level, "a-1", {0, 0});
    PlayerPrefsExtend::SaveInt("a-1", 2);
    board->SwitchLevel(level);
    // No frame has run yet: both the report and the restore happen inside SwitchLevel itself.
    EXPECT_TRUE(log.Contains(LogType::Error, "错误的存储key格式！"));
    ASSERT_NE(Slot(0)->Effect(), nullptr);
    EXPECT_EQ(Slot(0)->Effect()->ID, 2);
}

TEST_F(SlotsTest, TheFirstEmptySlotInListOrderWhateverTheKeys) {
    engine::GameObject* level = MakeLevel(0, {});
    const char* keys[] = {"0-7", "0-3", "0-0", "0-5"};
    for (std::size_t i = 0; i < std::size(keys); ++i) MakeSlot(level, keys[i], kEight[i]);
    PlayerPrefsExtend::SaveInt("0-7", 1);
    PlayerPrefsExtend::SaveInt("0-0", 1);
    board->SwitchLevel(level);
    // The stored ids fill list positions 0 and 2, which leaves position 1, keyed 0-3, as the first
    // empty one and position 3 as the last.
    EXPECT_EQ(board->GetEmptySlot(), Slot(1));
    EXPECT_TRUE(board->IsCanGetEffectTrigger());

    board->GetEffectTrigger(4, Slot(1));
    board->GetEffectTrigger(4, Slot(3));
    EXPECT_EQ(board->GetEmptySlot(), nullptr);
    EXPECT_FALSE(board->IsCanGetEffectTrigger());
    EXPECT_EQ(board->GetEffectTrigger_RandomUnlock(), nullptr);
    EXPECT_EQ(board->effectTriggers.size(), 4u);
}

TEST_F(SlotsTest, PlacingIntoAnOccupiedSlotIsRefusedAndChangesNothing) {
    board->SwitchLevel(MakeLevel(0, kEight));
    EffectTrigger* first = board->GetEffectTrigger(5, Slot(2));
    ASSERT_NE(first, nullptr);
    // Emptied so that the message looked for below can only come from the refused call.
    log.Clear();

    EXPECT_EQ(board->GetEffectTrigger(7, Slot(2)), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "GetEffectTrigger：不能挤占有effect的EffectTriggerSlot"));
    EXPECT_EQ(Slot(2)->Effect(), first);
    EXPECT_EQ(Saved("0-2"), 5);
    EXPECT_EQ(board->effectTriggers.size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<EffectTrigger>().size(), 1u) << "no stray copy was made";
}

TEST_F(SlotsTest, AnIdOutsideTheCatalogueMakesNothing) {
    board->SwitchLevel(MakeLevel(0, kEight));
    // Valid ids run from 0 to Count() - 1, so these two calls are the nearest misses on either
    // side. No key may be written either, or the bad id would be met again on the next restore.
    EXPECT_EQ(board->GetEffectTrigger(catalogue->Count(), Slot(0)), nullptr);
    EXPECT_EQ(board->GetEffectTrigger(-1, Slot(0)), nullptr);
    EXPECT_EQ(Slot(0)->Effect(), nullptr);
    EXPECT_FALSE(PlayerPrefsExtend::HasKey("0-0"));
    EXPECT_TRUE(board->effectTriggers.empty());
}

TEST_F(SlotsTest, ARandomUnlockGoesIntoTheFirstEmptySlotWithAnUnlockedId) {
    board->SwitchLevel(MakeLevel(0, kEight));
    board->GetEffectTrigger(0, Slot(0));
    EffectTrigger* t = board->GetEffectTrigger_RandomUnlock();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->slot.get(), Slot(1));
    EXPECT_EQ(Saved("0-1"), t->ID);
    const auto& unlocked = ETManualManager::Instance()->unlock_IDs();
    EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), t->ID), unlocked.end());
}

TEST_F(SlotsTest, DestroyingEmptiesTheSlotAndDeletesTheKeyOnlyWhenAsked) {
    // Each pass takes its own level number, so the keys are 0-3 and 1-3 and neither pass sees the
    // other's stored id.
    for (bool deleteKey : {true, false}) {
        SCOPED_TRACE(deleteKey ? "delete the key" : "keep the key");
        board->SwitchLevel(MakeLevel(deleteKey ? 0 : 1, kEight));
        EffectTrigger* t = board->GetEffectTrigger(6, Slot(3));
        // The raw pointer cannot tell that its object is gone; this reference turns false, which
        // is checked after the frame that follows the destruction.
        engine::Ref<EffectTrigger> held(t);
        board->DestroyEffectTrigger(t, deleteKey);
        rt.RunFrames(1);
        EXPECT_FALSE(held);
        EXPECT_EQ(Slot(3)->Effect(), nullptr);
        EXPECT_TRUE(MarkerShown(Slot(3)));
        EXPECT_TRUE(board->effectTriggers.empty());
        std::string key = Slot(3)->saveKey;
        EXPECT_EQ(PlayerPrefsExtend::HasKey(key), !deleteKey);
    }
}

TEST_F(SlotsTest, ALevelSwitchKeepsTheOldKeysSoSwitchingBackRestores) {
    engine::GameObject* a = MakeLevel(0, kEight);
    engine::GameObject* b = MakeLevel(1, kEight, false);
    board->SwitchLevel(a);
    board->GetEffectTrigger(2, Slot(4));
    a->SetActive(false);
    b->SetActive(true);
    board->SwitchLevel(b);
    rt.RunFrames(1);
    EXPECT_TRUE(board->effectTriggers.empty());
    EXPECT_EQ(Saved("0-4"), 2);
    b->SetActive(false);
    a->SetActive(true);
    board->SwitchLevel(a);
    ASSERT_NE(Slot(4)->Effect(), nullptr);
    EXPECT_EQ(Slot(4)->Effect()->ID, 2);
    // Searching the scene, not the board's list, also catches the first rune lingering beside the
    // restored one.
    EXPECT_EQ(engine::FindObjectsOfType<EffectTrigger>().size(), 1u);
}

TEST_F(SlotsTest, TypeAndRarityQueriesFollowTheBoard) {
    board->SwitchLevel(MakeLevel(0, kEight));
    // Each rune goes to the next empty slot, so the board order is 13, 0, 1, 14, 10. The rarity
    // query answers in that order, 1, 14, 10, and not sorted by id; None matches no rune.
    for (int id : {13, 0, 1, 14, 10}) board->GetEffectTrigger(id, board->GetEmptySlot());
    auto ids = [](const std::vector<EffectTrigger*>& ts) {
        std::vector<std::int32_t> out;
        for (auto* t : ts) out.push_back(t->ID);
        return out;
    };
    EXPECT_EQ(ids(board->GetEffectTriggers(EffectTriggerType::Person | EffectTriggerType::Monster)),
              (std::vector<std::int32_t>{13}));
    EXPECT_EQ(ids(board->GetEffectTriggers(EffectTriggerType::None)), (std::vector<std::int32_t>{}));
    EXPECT_EQ(ids(board->GetEffectTriggers(EffectTriggerRarity::Rare)),
              (std::vector<std::int32_t>{1, 14, 10}));
}

TEST_F(SlotsTest, EveryPlayEndRestoresTheTriggersUses) {
    board->SwitchLevel(MakeLevel(0, kEight));
    EffectTrigger* t = board->GetEffectTrigger(0, Slot(0));
    rt.RunFrames(1);
    StartPlay();
    // Uses up the trigger in the middle of a play, so the full count seen afterwards must have
    // come back with the end of that play.
    t->Invalidate();
    EXPECT_EQ(t->currentUseNumber(), 0);
    EndPlay();
    EXPECT_EQ(t->currentUseNumber(), t->MaxUseNumber);
}

}  // namespace
}  // namespace board_test
