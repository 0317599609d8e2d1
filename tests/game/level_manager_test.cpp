/*
 * Tests how the level manager picks, shows and switches levels, and how it turns walls on and off
 * around a play. A test usually writes saved values first, then calls Build, because the manager
 * reads them as it wakes. Results are read back from three places: the active state of the level
 * objects, the triggers placed on the board, and the saved keys. StartPlay and EndPlay bracket the
 * cases where a running play matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardScene.h"
#include "LevelManager.h"

namespace board_test {
namespace {

using engine::LogType;
using engine::Vector2;

// Slot positions shared by the levels. A slot's index here is the number after the dash in its
// key, so {1, 2} is "0-3" on level 0 and "1-3" on level 1.
const std::vector<Vector2> kSix = {{-2, 2}, {-1, 2}, {0, 2}, {1, 2}, {2, 2}, {0, 0}};

class LevelTest : public BoardTest {
  protected:
    // Two levels of six slots and `wallsOn` walls under the wall root, then the manager wakes.
    void Build(std::vector<bool> wallsOn = {false, false, false}, int levelCount = 2) {
        auto* go = engine::GameObject::Create("LevelManager");
        // Kept inactive until the levels and wall root are set, since waking is when the manager
        // restores the saved level and its triggers.
        go->SetActive(false);
        levels = go->AddComponent<LevelManager>();
        for (int i = 0; i < levelCount; ++i) levels->levels.emplace_back(MakeLevel(i, kSix));
        auto* root = engine::GameObject::Create("WallRoot");
        levels->wallRoot = root->transform();
        for (std::size_t i = 0; i < wallsOn.size(); ++i) {
            auto* w = engine::GameObject::Create("Wall" + std::to_string(i));
            w->transform()->SetParent(root->transform(), false);
            w->SetActive(wallsOn[i]);
        }
        go->SetActive(true);
        rt.RunFrames(1);
    }
    engine::GameObject* Level(int i) const { return levels->levels.at(static_cast<std::size_t>(i)).get(); }
    // Build only sets wallRoot, so the list read here is the one the manager gathered itself from
    // the root's children.
    std::vector<bool> WallsOn() const {
        std::vector<bool> out;
        for (auto& w : levels->walls) out.push_back(w->activeSelf());
        return out;
    }
    // Gives "slot key=trigger ID" in the board's own order, so comparisons against it check the
    // order of the triggers as well.
    std::vector<std::string> PlacedKeys() const {
        std::vector<std::string> out;
        for (auto& t : board->effectTriggers) out.push_back(t->slot->saveKey + "=" + std::to_string(t->ID));
        return out;
    }

    // Null until Build runs, which the clamping test uses to tell its first round from later ones.
    LevelManager* levels = nullptr;
};

// With no saved level the manager starts on 0. Only the shown level's trigger is placed: the value
// saved under "1-2" does not reach the board.
TEST_F(LevelTest, AFreshStartShowsLevelZeroAndRestoresItsSlots) {
    PlayerPrefsExtend::SaveInt("0-1", 3);
    PlayerPrefsExtend::SaveInt("1-2", 4);
    Build();
    EXPECT_EQ(levels->currentLevel(), 0);
    EXPECT_TRUE(Level(0)->activeSelf());
    EXPECT_FALSE(Level(1)->activeSelf());
    EXPECT_EQ(board->slots.size(), kSix.size());
    EXPECT_EQ(PlacedKeys(), (std::vector<std::string>{"0-1=3"}));
    // The message reads "attempting SwitchLevel"; the first display goes through the same call as
    // later switches, with the init flag true.
    EXPECT_TRUE(log.Contains(LogType::Log, "尝试SwitchLevel：0; IsInit:：True"));
}

TEST_F(LevelTest, TheSavedLevelIsShownAndOneOutsideTheListIsClampedIntoIt) {
    struct Case {
        std::int32_t saved, shown;
    };
    for (const Case& c : {Case{1, 1}, Case{7, 1}, Case{-3, 0}}) {
        SCOPED_TRACE("saved " + std::to_string(c.saved));
        PlayerPrefsExtend::DeleteAll();
        PlayerPrefsExtend::SaveInt(LevelManager::saveKey_CurrentLevel, c.saved);
        PlayerPrefsExtend::SaveInt("0-0", 1);
        PlayerPrefsExtend::SaveInt("1-3", 2);
        // From the second case on, the previous levels and manager are destroyed before building
        // again, so their slots and triggers do not mix with the new ones.
        if (levels) {
            for (auto& l : levels->levels) engine::DestroyImmediate(l.get());
            engine::DestroyImmediate(levels->gameObject());
            rt.RunFrames(1);
        }
        Build();
        EXPECT_EQ(levels->currentLevel(), c.shown);
        // The clamped number is also written back, so a saved 7 becomes 1 with two levels, and -3
        // becomes 0.
        EXPECT_EQ(PlayerPrefsExtend::GetInt(LevelManager::saveKey_CurrentLevel), c.shown);
        EXPECT_EQ(Level(c.shown)->activeSelf(), true);
        EXPECT_EQ(Level(1 - c.shown)->activeSelf(), false);
        EXPECT_EQ(PlacedKeys(), (std::vector<std::string>{c.shown == 1 ? "1-3=2" : "0-0=1"}));
        // Starting on level 1 moves no key: level 0 was switched off.
        EXPECT_EQ(Saved("0-0"), 1);
    }
}

// Slots are twins when the numbers after the dash match. The 5 under "0-1" moves to the free "1-1"
// and its old key is deleted, while a trigger whose twin is taken or absent keeps its level-0 key.
TEST_F(LevelTest, MovingToLevelOneTakesTheTriggersToTheirFreeTwins) {
    PlayerPrefsExtend::SaveInt("0-1", 5);
    PlayerPrefsExtend::SaveInt("0-4", 6);
    PlayerPrefsExtend::SaveInt("1-4", 7);
    Build();
    // A level-0 slot whose number level 1 lacks.
    EffectTriggerSlot* extra = MakeSlot(Level(0), "0-9", {2, 0});
    PlayerPrefsExtend::SaveInt("0-9", 8);

    levels->SwitchNextLevel();
    EXPECT_EQ(levels->currentLevel(), 1);
    EXPECT_FALSE(Level(0)->activeSelf());
    EXPECT_TRUE(Level(1)->activeSelf());
    EXPECT_FALSE(PlayerPrefsExtend::HasKey("0-1"));
    EXPECT_EQ(Saved("1-1"), 5);
    EXPECT_EQ(Saved("0-4"), 6) << "the twin already held a trigger";
    EXPECT_EQ(Saved("1-4"), 7);
    EXPECT_EQ(Saved("0-9"), 8) << "no level-1 slot to move to";
    EXPECT_FALSE(PlayerPrefsExtend::HasKey("1-9"));
    EXPECT_EQ(PlacedKeys(), (std::vector<std::string>{"1-1=5", "1-4=7"}));
    // Runs a frame before counting, so that pending removals are finished; the two left are those
    // on "1-1" and "1-4".
    rt.RunFrames(1);
    EXPECT_EQ(engine::FindObjectsOfType<EffectTrigger>().size(), 2u) << "level 0's triggers are gone";
    (void)extra;
}

TEST_F(LevelTest, RefusedSwitchesOnlyLogTheAttempt) {
    PlayerPrefsExtend::SaveInt("0-0", 1);
    Build();
    struct Case {
        const char* name;
        std::int32_t target;
        bool duringPlay;
    };
    // Level 1 is a valid target, so in the last case only the running play can be the cause of the
    // refusal.
    const Case cases[] = {{"the shown level", 0, false}, {"below the list", -1, false},
                          {"past the list", 2, false},   {"during a play", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.duringPlay) StartPlay();
        // Drops earlier messages, so the one found below must come from this call.
        log.Clear();
        levels->SwitchLevel(c.target, false);
        EXPECT_TRUE(log.Contains(LogType::Log, "尝试SwitchLevel：" + std::to_string(c.target) + "; IsInit:：False"));
        EXPECT_EQ(levels->currentLevel(), 0);
        EXPECT_TRUE(Level(0)->activeSelf());
        EXPECT_FALSE(Level(1)->activeSelf());
        EXPECT_EQ(PlacedKeys(), (std::vector<std::string>{"0-0=1"}));
        EXPECT_EQ(Saved("0-0"), 1);
        if (c.duringPlay) EndPlay();
    }
}

// With no levels there is no valid index, yet currentLevel still reads 0, so that value alone does
// not mean a level is shown.
TEST_F(LevelTest, AnEmptyLevelListRefusesEverySwitch) {
    Build({}, 0);
    levels->SwitchLevel(0, false);
    levels->SwitchNextLevel();
    EXPECT_EQ(levels->currentLevel(), 0);
    EXPECT_TRUE(board->slots.empty());
}

// The threshold is inclusive: 100 opens the next level and 99 does not. From level 1, the last
// here, even 500 is refused.
TEST_F(LevelTest, TheNextLevelOpensAtOneHundredOnLevelZeroOnly) {
    Build();
    EXPECT_TRUE(levels->IsNextLevel(100));
    EXPECT_FALSE(levels->IsNextLevel(99));
    levels->SwitchNextLevel();
    EXPECT_FALSE(levels->IsNextLevel(500));
}

TEST_F(LevelTest, WallsGoOnOneByOneAndAllGoOffAtThePlaysEnd) {
    // The first wall starts on and is left so by the manager. AddWalls(2) then lights the next two
    // that are off, and AddWalls(5) the single one remaining. The play's end turns off all four,
    // including the one that was on from the start.
    Build({true, false, false, false});
    levels->AddWalls(0);
    levels->AddWalls(-2);
    EXPECT_EQ(WallsOn(), (std::vector<bool>{true, false, false, false}));
    StartPlay();
    levels->AddWalls(2);
    EXPECT_EQ(WallsOn(), (std::vector<bool>{true, true, true, false}));
    levels->AddWalls(5);
    EXPECT_EQ(WallsOn(), (std::vector<bool>{true, true, true, true}));
    EndPlay();
    EXPECT_EQ(WallsOn(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(LevelTest, WallsAndUsesAreResetByTheTimeThePlaysEndIsHeard) {
    Build({false, false});
    std::vector<std::string> order;
    EffectTrigger* t = board->GetEffectTrigger(0, board->GetEmptySlot());
    rt.RunFrames(1);
    // A listener added now runs after the board's: it sees every reset done.
    loop->OnGameEnd += [&] {
        // The text is built inside the listener, so it holds the values at the moment the end is
        // heard, not those after EndPlay returns. Comparing the whole list also proves that the
        // listener ran exactly once.
        order.push_back("walls " + std::to_string(WallsOn()[0]) + " uses " + std::to_string(t->currentUseNumber()));
    };
    StartPlay();
    levels->AddWalls(1);
    t->Invalidate();
    EndPlay();
    EXPECT_EQ(order, (std::vector<std::string>{"walls 0 uses 3"}));
}

}  // namespace
}  // namespace board_test
