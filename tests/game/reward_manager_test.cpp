/*
 * Follows a granted reward from its name and number to the part of the game that owns it: money,
 * chests, the drop-coin stock or a trigger on the board. Most tests call
 * RewardManager::ClaimReward on a small live board and then look at the owner's state, the saved
 * value and the log. Trigger rewards that find no empty slot go into a saved list, and the later
 * tests follow that list through freed slots, a newly shown level and a restart of the program.
 * The last test covers how a reward is read from JSON.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BoardScene.h"
#include "ChestManager.h"
#include "Currency/GoldCoinManager.h"
#include "ETManualManager.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "RewardData.h"
#include "RewardManager.h"
#include "TipsManager.h"
#include "UI/TipWindow.h"
#include "UI/UIWindowBuilder.h"
#include "engine/app/Application.h"
#include "engine/store/Prefs.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

namespace board_test {
namespace {

using engine::LogType;

// Two empty slots, the unlock list 0 to 18, the real money, chests and drop-coin stock, and the tips.
class RewardTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        // Two slots are enough to tell the first empty one from the next, and two claims fill the
        // board. They save under "0-0" and "0-1".
        board->SwitchLevel(MakeLevel(0, {{-2, 3}, {-1, 3}}));
        money = engine::GameObject::Create("GoldCoinManager")->AddComponent<GoldCoinManager>();
        chests = ChestManager::Instance();
        manual = ETManualManager::Instance();
        auto* canvasGo = engine::GameObject::Create("TipCanvas");
        canvasGo->ReplaceTransform<engine::RectTransform>();
        canvasGo->AddComponent<engine::Canvas>();
        // A single tip window is built, so a second tip raised while the first still shows would
        // find none free.
        tips = UIWindowBuilder::BuildTipsManager(canvasGo->transform(), 1);
        rt.RunFrames(1);
    }
    bool Unlocked(int id) const {
        const auto& ids = manual->unlock_IDs();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // at(0) throws when no tip window was built, instead of reading past the end.
    TipWindow* Tip() const { return tips->uiTips.at(0).get(); }

    GoldCoinManager* money = nullptr;
    ChestManager* chests = nullptr;
    ETManualManager* manual = nullptr;
    TipsManager* tips = nullptr;
};

TEST_F(RewardTest, EachNameGrantsItsOwnGoodAndOnlyExactNamesCount) {
    // stock, chests and money are the expected changes, not totals, because the rows run one after
    // another on the same board and their grants add up.
    struct Case {
        RewardData data;
        std::int32_t stock, chests, money;
        bool placed;
    };
    // For EffectTrigger the number is the id of the trigger to place, not an amount. Names match
    // by exact case and spacing: "money" and "Rune " grant nothing.
    const Case cases[] = {
        {{"Zorbel", 5}, 5, 0, 0, false},
        {{"DropCoin", 5}, 5, 0, 0, false},
        {{"ETChest", 2}, 0, 2, 0, false},
        {{"RuneChest", 10}, 0, 10, 0, false},
        {{"Money", 1000}, 0, 0, 1000, false},
        {{"Money", -50}, 0, 0, -50, false},
        {{"EffectTrigger", 20}, 0, 0, 0, true},
        {{"money", 7}, 0, 0, 0, false},
        {{"MONEY", 7}, 0, 0, 0, false},
        {{"Rune ", 3}, 0, 0, 0, false},
        {{"", 3}, 0, 0, 0, false},
        {{"dropcoin", 5}, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.data.name + "\" " + std::to_string(c.data.number));
        // Taken before the claim, so each row is judged by its own difference.
        std::int32_t stock = loop->currentDropCoinAmount(), owned = chests->currentChestNumber(),
                     cash = money->GetValue();
        std::size_t placed = board->effectTriggers.size();
        int errors = log.Count(LogType::Error);
        RewardManager::ClaimReward(c.data);
        EXPECT_EQ(loop->currentDropCoinAmount() - stock, c.stock);
        EXPECT_EQ(chests->currentChestNumber() - owned, c.chests);
        EXPECT_EQ(money->GetValue() - cash, c.money);
        EXPECT_EQ(board->effectTriggers.size() - placed, c.placed ? 1u : 0u);
        // A row that expects no change at all is an unknown name, which must log exactly one error
        // carrying the name and number, such as "money : 7".
        bool known = c.stock || c.chests || c.money || c.placed;
        EXPECT_EQ(log.Count(LogType::Error) - errors, known ? 0 : 1);
        if (!known) {
            EXPECT_TRUE(log.Contains(LogType::Error, c.data.name + " : " + std::to_string(c.data.number)));
        }
    }
    // What was granted was saved by its owner.
    EXPECT_EQ(Saved(ChestManager::saveKey_ChestNumber), 12);
    EXPECT_EQ(Saved(DropCoinManager::saveKey_DropCoinAmount), 10);
}

TEST_F(RewardTest, AnUnknownNameInTheMiddleOfAReplyLeavesTheOthersGranted) {
    const std::vector<RewardData> reply = {{"Money", 300}, {"Gems", 9}, {"RuneChest", 4}};
    std::int32_t cash = money->GetValue();
    // The unknown name is logged and not thrown, so the loop reaches the chests behind it.
    for (const RewardData& r : reply) RewardManager::ClaimReward(r);
    EXPECT_EQ(money->GetValue(), cash + 300);
    EXPECT_EQ(chests->currentChestNumber(), 4);
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(log.Contains(LogType::Error, "Gems : 9"));
}

TEST_F(RewardTest, DropCoinsAboveTheCapacityAreLost) {
    // Far more than fits, so the amount left is the capacity itself and the test needs no fixed
    // number for it.
    loop->AddDropCoin(1000);
    const std::int32_t capacity = loop->currentDropCoinAmount();
    loop->AddDropCoin(-3);
    // With 3 places free and 5 coins granted, 3 are taken and 2 are lost.
    RewardManager::ClaimReward({"Zorbel", 5});
    EXPECT_EQ(loop->currentDropCoinAmount(), capacity);
}

TEST_F(RewardTest, ATriggerRewardFillsTheFirstEmptySlotAndUnlocksItsIdOnce) {
    // With the saved list gone, the text checked at the end can only have been written by the
    // claims below.
    PlayerPrefsExtend::DeleteKey(ETManualManager::Save_UnlockIDs);
    ASSERT_FALSE(Unlocked(21));
    RewardManager::ClaimReward({"Rune", 21});
    ASSERT_NE(Slot(0)->Effect(), nullptr);
    EXPECT_EQ(Slot(0)->Effect()->ID, 21);
    EXPECT_EQ(Saved("0-0"), 21);
    EXPECT_TRUE(Unlocked(21));
    // Copied after the first claim; the second places another trigger 21 but must leave this list
    // as it is.
    const std::vector<int> after = manual->unlock_IDs();

    RewardManager::ClaimReward({"Rune", 21});
    ASSERT_NE(Slot(1)->Effect(), nullptr);
    EXPECT_EQ(Slot(1)->Effect()->ID, 21);
    EXPECT_EQ(manual->unlock_IDs(), after);
    EXPECT_EQ(PlayerPrefsExtend::GetString(ETManualManager::Save_UnlockIDs),
              "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,21");
}

TEST_F(RewardTest, ATriggerIdOutsideTheCatalogueIsRefusedBeforeAnythingChanges) {
    // The fallback "none" tells a key that was not written apart from one holding an empty list.
    const std::string unlockedBefore = PlayerPrefsExtend::GetString(ETManualManager::Save_UnlockIDs, "none");
    // Ids run from 0 to Count() - 1, so -1 and Count() are the nearest values outside on either
    // side. Both slots are empty here, so a refusal is due to the id and not to a lack of room.
    for (std::int32_t id : {-1, catalogue->Count(), 99999}) {
        SCOPED_TRACE(id);
        RewardManager::ClaimReward({"EffectTrigger", id});
        EXPECT_TRUE(board->effectTriggers.empty());
        EXPECT_TRUE(log.Contains(LogType::Error, "refused trigger id " + std::to_string(id)));
        EXPECT_FALSE(Unlocked(id));
    }
    EXPECT_EQ(PlayerPrefsExtend::GetString(ETManualManager::Save_UnlockIDs, "none"), unlockedBefore);
    EXPECT_FALSE(Tip()->IsRunning());
}

// Answers "none" when the key is absent, so a test can tell that an emptied list was deleted and
// not saved as an empty string.
std::string Kept() { return PlayerPrefsExtend::GetString(RewardManager::saveKey_KeptRunes, "none"); }

// Nothing granted is dropped: a trigger reward for a full board waits in the save, and takes the next
// slot that empties, oldest first; it is unlocked when it is placed.
TEST_F(RewardTest, ATriggerRewardOnAFullBoardIsKeptAndTakesTheNextSlotThatEmpties) {
    RewardManager::ClaimReward({"Rune", 3});
    RewardManager::ClaimReward({"Rune", 4});
    ASSERT_EQ(board->effectTriggers.size(), 2u);
    ASSERT_FALSE(Tip()->IsRunning());

    // The two names lead to the same list, which keeps the order of the claims.
    RewardManager::ClaimReward({"Rune", 22});
    RewardManager::ClaimReward({"EffectTrigger", 23});
    EXPECT_EQ(board->effectTriggers.size(), 2u);
    EXPECT_EQ(Kept(), "22,23");
    // Waiting is not enough to unlock an id; that happens on placement, checked further down.
    EXPECT_FALSE(Unlocked(22));
    EXPECT_TRUE(log.Contains(LogType::Warning, "no empty slot for trigger 22; it is kept"));
    EXPECT_EQ(log.Count(LogType::Error), 0) << "one tip for both, not a tip window short";
    EXPECT_TRUE(Tip()->IsRunning());
    EXPECT_EQ(Tip()->message_Text->text, Common::LanguageManager::GetStringByKey("RuneKeptTips"));

    // Slot 1 is freed before slot 0, which shows that the oldest reward takes whichever slot
    // opens: 22 lands in slot 1 and 23 later in slot 0.
    board->DestroyEffectTrigger(Slot(1)->Effect(), true);
    // The freed slot is filled by the time this frame has run, so the check waits for it.
    rt.RunFrames(1);
    ASSERT_NE(Slot(1)->Effect(), nullptr);
    EXPECT_EQ(Slot(1)->Effect()->ID, 22);
    EXPECT_EQ(Saved("0-1"), 22);
    EXPECT_TRUE(Unlocked(22));
    EXPECT_EQ(Kept(), "23");
    EXPECT_TRUE(log.Contains(LogType::Log, "the kept trigger 22 is placed in slot 0-1"));

    board->DestroyEffectTrigger(Slot(0)->Effect(), true);
    rt.RunFrames(1);
    EXPECT_EQ(Slot(0)->Effect()->ID, 23);
    EXPECT_EQ(Kept(), "none");
}

// Shown again (as at start-up), the board gives its empty slots to the kept rewards; a damaged list
// places what it still names rightly.
TEST_F(RewardTest, ShowingALevelPlacesTheKeptRewardsAndRefusesDamagedOnes) {
    // Split at the commas this gives six entries. "x7", 99999 and the empty one are refused, 5 and
    // 6 take the two slots, and 8 finds no room and stays in the list.
    PlayerPrefsExtend::SaveString(RewardManager::saveKey_KeptRunes, "x7,5,99999,,6,8");
    board->SwitchLevel(MakeLevel(0, {{-2, 3}, {-1, 3}}));
    rt.RunFrames(1);
    EXPECT_EQ(Slot(0)->Effect()->ID, 5);
    EXPECT_EQ(Slot(1)->Effect()->ID, 6);
    EXPECT_EQ(Kept(), "8");
    // The message quotes the raw entry, so even the empty one can be recognised in the log.
    for (const char* bad : {"\"x7\"", "\"99999\"", "\"\""})
        EXPECT_TRUE(log.Contains(LogType::Error, std::string("refused the kept trigger ") + bad)) << bad;
}

// The real program, started on a save whose board is full with two kept rewards, then again once a
// slot was emptied.
TEST(KeptRewards, SurviveARestartAndTakeTheSlotThatWasEmptied) {
    engine::Debug::SetConsoleEcho(false);
    test::ScratchFolder dir;
    const std::string data = dir.file("data");
    std::filesystem::create_directories(data);
    // The test and the program use the same data folder in turn. Closing first makes the next
    // access open the store under data; closing afterwards leaves no store open in this process
    // while the program runs, and makes the next visit read what the program saved.
    auto store = [&](const std::function<void()>& change) {
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(data);
        change();
        engine::Prefs::Close();
    };
    store([] {
        // Fills the eight slots of level 0, keys "0-0" to "0-7", with trigger 1.
        for (int i = 0; i < 8; ++i) PlayerPrefsExtend::SaveInt("0-" + std::to_string(i), 1);
        PlayerPrefsExtend::SaveString(RewardManager::saveKey_KeptRunes, "7,9");
    });
    test::ProgramRun run = test::RunZorbel({"--headless", "--frames", "10", "--data-dir", data});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string kept;
    store([&] { kept = PlayerPrefsExtend::GetString(RewardManager::saveKey_KeptRunes); });
    // With no slot free, a whole run must leave the list exactly as it was.
    EXPECT_EQ(kept, "7,9");

    // Deleting its key empties slot 2, so the next start finds one place for two waiting rewards.
    store([] { PlayerPrefsExtend::DeleteKey("0-2"); });
    run = test::RunZorbel({"--headless", "--frames", "10", "--data-dir", data});
    ASSERT_EQ(run.status, 0) << run.err;
    // -1 is no trigger id, so it stands for a slot that is still empty.
    std::int32_t slot = -1;
    store([&] {
        kept = PlayerPrefsExtend::GetString(RewardManager::saveKey_KeptRunes, "none");
        slot = PlayerPrefsExtend::GetInt("0-2", -1);
    });
    // 7 was first in the list and takes the slot; 9 goes on waiting.
    EXPECT_EQ(slot, 7);
    EXPECT_EQ(kept, "9");
}

TEST(RewardDataTest, ReadsNameAndNumberAndLeavesWhatIsMissingOrMistypedEmpty) {
    struct Case {
        const char* json;
        std::string name;
        std::int32_t number;
    };
    // A field that is missing or of the wrong type falls back to "" or 0 without spoiling the
    // other one. Numbers that do not fit are dropped, not wrapped: 18446744073709551615 cut to 32
    // bits would read as -1, and 1.5 is not rounded to 1. An array or null gives an empty reward
    // and no exception.
    const Case cases[] = {
        {R"({"name": "Money", "number": 1000})", "Money", 1000},
        {R"({"number": 5, "name": "Rune", "extra": true})", "Rune", 5},
        {R"({"name": "Money"})", "Money", 0},
        {R"({"number": -7})", "", -7},
        {R"({"name": 3, "number": "12"})", "", 0},
        {R"({"name": "Money", "number": 4294967296})", "Money", 0},
        {R"({"name": "Money", "number": 18446744073709551615})", "Money", 0},
        {R"({"name": "Money", "number": 1.5})", "Money", 0},
        {R"(["Money", 5])", "", 0},
        {R"(null)", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        RewardData d = RewardData::FromJson(nlohmann::json::parse(c.json));
        EXPECT_EQ(d.name, c.name);
        EXPECT_EQ(d.number, c.number);
    }
}

}  // namespace
}  // namespace board_test
