/*
 * Drives the rune chest through its buttons, from opening a chest to keeping, giving up or
 * upgrading the rune it gives. An opened chest puts its rune on the board and into the save at
 * once; the reward window then only points at that rune, so the tests compare the window, the slot
 * and the saved key with one another. Upgrades wait on a fake advert whose mode decides whether
 * and when the result arrives. The fixture extends the shared economy scene with a small board,
 * and its helpers read the reward window's state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomyScene.h"
#include "EffectTrigger/EffectTriggerRarityExtend.h"
#include "RewardManager.h"

namespace economy_test {
namespace {

using engine::LogType;
using Mode = FakeAdvert::Mode;

// Two slots; the unlock list holds only the copper rune (id 0, upgrades to 1, which upgrades to 2).
class ChestWindowTest : public EconomyTest {
  protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // Saved keys join the level and the slot index, so on this level 0 the second slot saves
        // under "0-1".
        board->SwitchLevel(MakeLevel(0, {{-2, 3}, {-1, 3}}));
    }
    // The count is set before the press, so the window opens with it: 3 owned reads "x3".
    void OpenWindow(std::int32_t owned) {
        chests->currentChestNumber(owned);
        Press(chestWindow->open_Button.get());
        ASSERT_TRUE(chestWindow->IsRunning());
    }
    EffectTrigger* Shown() const { return reward->rewardET.get(); }
    bool UpgradeShown() const { return reward->Upgrade_Button->gameObject()->activeSelf(); }
    bool ParticlesOn() const { return reward->RaritySFXGO->activeSelf(); }
};

TEST_F(ChestWindowTest, OpeningPlacesARuneShowsTheRewardAndAFullBoardIsTold) {
    OpenWindow(3);
    EXPECT_EQ(chestWindow->chestETNumber_Text->text, "x3");
    // With slot 0 taken, the chest's rune can only land in slot 1, and the next chest finds no
    // room.
    board->GetEffectTrigger(5, Slot(0));  // one slot left

    Press(chestWindow->OpenET_Button.get());
    ASSERT_TRUE(reward->IsRunning());
    EffectTrigger* placed = Slot(1)->Effect();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->ID, 0);
    EXPECT_EQ(Shown(), placed);
    EXPECT_EQ(Saved("0-1"), 0) << "saved the moment the chest opened";
    EXPECT_EQ(chestWindow->chestETNumber_Text->text, "x2");
    EXPECT_EQ(chests->currentChestNumber(), 2);
    EXPECT_EQ(reward->RewardShow_Image->sprite, placed->spriteRenderer->sprite);
    // Over the chest window.
    EXPECT_GT(reward->transform()->GetSiblingIndex(), chestWindow->transform()->GetSiblingIndex());

    Press(reward->Retention_Button.get());
    EXPECT_FALSE(reward->IsRunning());
    // Keeping only lets go of the window's reference; the rune itself stays in its slot.
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(Slot(1)->Effect(), placed);

    Press(chestWindow->OpenET_Button.get());
    EXPECT_EQ(TipsShown(), std::vector<std::string>{Text("SlotFullTips")});
    EXPECT_FALSE(reward->IsRunning());
    // A refused opening costs nothing: the count stays 2 on the label and in the save.
    EXPECT_EQ(chestWindow->chestETNumber_Text->text, "x2");
    EXPECT_EQ(Saved(ChestManager::saveKey_ChestNumber), 2);
}

TEST_F(ChestWindowTest, WithNoChestTheOpenButtonDoesNothing) {
    OpenWindow(0);
    Press(chestWindow->OpenET_Button.get());
    EXPECT_TRUE(board->effectTriggers.empty());
    // Having no chest is silent, unlike a full board, which shows a tip.
    EXPECT_TRUE(TipsShown().empty());
    EXPECT_FALSE(reward->IsRunning());
}

TEST_F(ChestWindowTest, ForgoingEmptiesTheSlotAndDeletesItsKeyAndTheChestIsSpent) {
    OpenWindow(1);
    Press(chestWindow->OpenET_Button.get());
    ASSERT_TRUE(reward->IsRunning());
    Press(reward->Forgo_Button.get());
    // The slot, key and list are read a frame after the press, so clearing them need not finish
    // within it.
    rt.RunFrames(1);
    EXPECT_FALSE(reward->IsRunning());
    EXPECT_EQ(Slot(0)->Effect(), nullptr);
    EXPECT_FALSE(Common::PlayerPrefsExtend::HasKey("0-0"));
    EXPECT_TRUE(board->effectTriggers.empty());
    EXPECT_EQ(chests->currentChestNumber(), 0);
}

TEST_F(ChestWindowTest, TheInfoButtonAndTheRuneIconTellWhatTheyShow) {
    OpenWindow(1);
    Press(chestWindow->OpenInfo_Button.get());
    EXPECT_EQ(TipsShown(), std::vector<std::string>{Text("RuneChestTips")});
    CloseTips();

    Press(chestWindow->OpenET_Button.get());
    Press(reward->RewardShow_Image.get());
    ASSERT_TRUE(info->IsRunning());
    EXPECT_EQ(info->name_Text->text, Text("Rune_Copper"));
    EXPECT_GT(info->transform()->GetSiblingIndex(), reward->transform()->GetSiblingIndex());
}

TEST_F(ChestWindowTest, AWatchedUpgradeReplacesTheRuneInItsSlotOneStepAtATime) {
    OpenWindow(1);
    Press(chestWindow->OpenET_Button.get());
    ASSERT_EQ(Shown()->ID, 0);
    EXPECT_TRUE(UpgradeShown());
    EXPECT_FALSE(ParticlesOn()) << "a common rune shows no rarity particles";

    // Copper (common) -> silver (rare) -> gold (epic, no upgrade further).
    struct Step {
        std::int32_t id;
        EffectTriggerRarity rarity;
        bool upgradeAgain;
    };
    // Each pass upgrades the rune the previous one left, so the order matters: 0 becomes 1 with
    // the button still offered, then 1 becomes 2 and the button goes.
    for (const Step& s :
         {Step{1, EffectTriggerRarity::Rare, true}, Step{2, EffectTriggerRarity::Epic, false}}) {
        SCOPED_TRACE(s.id);
        Press(reward->Upgrade_Button.get());
        rt.RunFrames(1);
        ASSERT_TRUE(reward->IsRunning());
        ASSERT_NE(Shown(), nullptr);
        EXPECT_EQ(Shown()->ID, s.id);
        EXPECT_EQ(Slot(0)->Effect(), Shown());
        EXPECT_EQ(Saved("0-0"), s.id);
        // The old rune must leave the list as the new one enters, or two would share the slot.
        EXPECT_EQ(board->effectTriggers.size(), 1u);
        EXPECT_EQ(UpgradeShown(), s.upgradeAgain);
        EXPECT_TRUE(ParticlesOn());
        EXPECT_EQ(reward->RaritySFX->startColor, EffectTriggerRarityExtend::GetColor(s.rarity));
    }
    EXPECT_EQ(video.played(), 2);
}

TEST_F(ChestWindowTest, AnUpgradeVideoNotWatchedChangesNothing) {
    OpenWindow(1);
    Press(chestWindow->OpenET_Button.get());
    EffectTrigger* placed = Shown();
    // The second mode presses the same button, so it also relies on the first having left the
    // window open.
    for (Mode mode : {Mode::Skip, Mode::Fail}) {
        SCOPED_TRACE(ModeName(mode));
        video.SetMode(mode);
        Press(reward->Upgrade_Button.get());
        EXPECT_TRUE(reward->IsRunning());
        // Comparing pointers also rules out a swap for a fresh rune of the same id.
        EXPECT_EQ(Shown(), placed);
        EXPECT_EQ(Slot(0)->Effect(), placed);
        EXPECT_EQ(Saved("0-0"), 0);
    }
}

TEST_F(ChestWindowTest, AnUpgradeThatArrivesAfterTheRuneWasKeptOrGivenUpDoesNothing) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "given up");
        // Loops over a copy, because destroying a rune may change the board's list. The clearing
        // matters on the second pass, where the rune kept in the first still fills a slot.
        for (auto& ref : std::vector<engine::Ref<EffectTrigger>>(board->effectTriggers))
            if (ref) board->DestroyEffectTrigger(ref.get(), true);
        OpenWindow(1);
        Press(chestWindow->OpenET_Button.get());
        ASSERT_NE(Shown(), nullptr);
        // A held video gives its result only at FinishHeldVideos, which leaves time to close the
        // reward first.
        video.SetMode(Mode::Hold);
        Press(reward->Upgrade_Button.get());
        Press(keep ? reward->Retention_Button.get() : reward->Forgo_Button.get());
        rt.RunFrames(1);
        std::vector<std::int32_t> before;
        for (auto& t : board->effectTriggers) before.push_back(t->ID);
        // The log still holds the first pass's warning, so finding the text is not enough on the
        // second; the count has to rise too.
        int warnings = log.Count(LogType::Warning);

        FinishHeldVideos();
        std::vector<std::int32_t> after;
        for (auto& t : board->effectTriggers) after.push_back(t->ID);
        // Kept, the ids stay {0}, where a late upgrade would make them {1}; given up, the list
        // stays empty.
        EXPECT_EQ(after, before);
        EXPECT_EQ(before.size(), keep ? 1u : 0u);
        EXPECT_TRUE(log.Contains(LogType::Warning, "no longer shown"));
        EXPECT_GT(log.Count(LogType::Warning), warnings);
        EXPECT_FALSE(reward->IsRunning());
        video.SetMode(Mode::Grant);
        Press(Close(chestWindow));
    }
}

// A rune reward that found the board full waits for a free slot: an upgrade keeps its chest rune's slot,
// and giving that rune up frees the slot for the kept one.
TEST_F(ChestWindowTest, AKeptRuneTakesTheSlotOfAGivenUpChestRuneButNotOfAnUpgradedOne) {
    board->GetEffectTrigger(5, Slot(0));
    OpenWindow(1);
    Press(chestWindow->OpenET_Button.get());
    ASSERT_EQ(Shown(), Slot(1)->Effect());
    // Runes 5 and 0 fill both slots, so rune 7 has to wait in the save.
    RewardManager::ClaimReward({"Rune", 7});
    ASSERT_EQ(TipsShown(), std::vector<std::string>{Text("RuneKeptTips")});
    CloseTips();
    // The fallback "none" tells a missing key from a stored list.
    auto kept = [] { return Common::PlayerPrefsExtend::GetString(RewardManager::saveKey_KeptRunes, "none"); };
    EXPECT_EQ(kept(), "7");

    Press(reward->Upgrade_Button.get());
    rt.RunFrames(1);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->ID, 1);
    // Replacing rune 0 with 1 must not open slot 1 to the waiting rune, even for a moment.
    EXPECT_EQ(Slot(1)->Effect(), Shown());
    EXPECT_EQ(kept(), "7");

    Press(reward->Forgo_Button.get());
    rt.RunFrames(1);
    ASSERT_NE(Slot(1)->Effect(), nullptr);
    EXPECT_EQ(Slot(1)->Effect()->ID, 7);
    // The key the given-up rune used is not left deleted here: it now holds the 7 that moved in.
    EXPECT_EQ(Saved("0-1"), 7);
    EXPECT_EQ(kept(), "none");
}

}  // namespace
}  // namespace economy_test
