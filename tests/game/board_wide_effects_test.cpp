/*
 * Checks effects that act on the whole board instead of on the coin that sets them off: raising an
 * award zone's multiple and raising the level's walls. A trigger is built from a small JSON
 * effect, a frame lets it start, and coins are then made to enter it. The change is read from the
 * manager that owns the zones or walls. Random draws are scripted where a zone is chosen, so the
 * raised zone is known in advance.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AwardTrigger/AwardTrigger.h"
#include "AwardTrigger/AwardTriggerManager.h"
#include "LevelManager.h"
#include "support/EffectBoardFixture.h"
#include "support/LogCapture.h"

namespace {

class BoardWideEffects : public test::EffectBoardFixture {
  protected:
    std::vector<int> Multiples() const {
        std::vector<int> out;
        for (const auto& z : awards->awards) out.push_back(z->multiple);
        return out;
    }
    // Null until a test fetches the manager; Multiples must not be called before that.
    AwardTriggerManager* awards = nullptr;
};

TEST_F(BoardWideEffects, AnAwardRaiseGoesToTheDrawnZoneForEveryEntering) {
    awards = AwardTriggerManager::Instance();
    for (int i = 0; i < 3; ++i) {
        auto* z = engine::GameObject::Create("zone" + std::to_string(i))->AddComponent<AwardTrigger>();
        z->multiple = 1;
        awards->awards.emplace_back(z);
    }
    EffectTrigger* t = AddTrigger({Effect({{"type", "AddAwardMultiple_ETSO"}, {"Value", 2}})});
    rt.RunFrames(1);
    struct Case {
        std::vector<int> draws;
        std::vector<int> multiples;
    };
    // Each entering draws a zone and adds 2 to it. Draws 1 and 1 hit the same zone, 1 + 2 + 2 = 5,
    // while draws 0 and 2 raise two zones to 3.
    for (const Case& c : {Case{{1, 1}, {1, 5, 1}}, Case{{0, 2}, {3, 1, 3}}}) {
        for (const auto& z : awards->awards) z->multiple = 1;
        test::ScriptedRandom random(c.draws);
        DropCoin* coin = AddCoin(4);
        Enter(t, coin);
        Enter(t, AddCoin());
        EXPECT_EQ(Multiples(), c.multiples);
        EXPECT_EQ(coin->TotalIncome(), 4) << "the coin itself is left alone";
        // Two enterings mean two draws, both bounded by the zone count of 3.
        EXPECT_EQ(random.ranges, (std::vector<std::pair<int, int>>{{0, 3}, {0, 3}}));
        t->ResetDataAllSO();
    }
}

TEST_F(BoardWideEffects, AnAwardRaiseWithoutZonesSaysSoAndDoesNothing) {
    awards = AwardTriggerManager::Instance();
    ASSERT_TRUE(awards->awards.empty());
    EffectTrigger* t = AddTrigger({Effect({{"type", "AddAwardMultiple_ETSO"}, {"Value", 2}})});
    rt.RunFrames(1);
    test::LogCapture log;
    test::ScriptedRandom random;
    Enter(t, AddCoin());
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no award zone"));
    // An empty record shows that the effect stops before drawing, as there is no zone to draw
    // from.
    EXPECT_TRUE(random.ranges.empty());
}

TEST_F(BoardWideEffects, WallsRiseInListOrderUntilAllStand) {
    LevelManager* levels = LevelManager::Instance();
    std::vector<engine::GameObject*> walls;
    for (int i = 0; i < 3; ++i) {
        walls.push_back(engine::GameObject::Create("wall" + std::to_string(i)));
        walls.back()->SetActive(false);
        levels->walls.emplace_back(walls.back());
    }
    struct Case {
        int value;
        std::vector<bool> up;  // after each of three enterings
    };
    const std::vector<Case> cases = {
        {2, {true, true, false}},
        {0, {false, false, false}},
        {-1, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Lowers the walls raised by the case before, since all cases share the same three.
        levels->ResetWalls();
        EffectTrigger* t = AddTrigger({Effect({{"type", "AddLevelWall_ETSO"}, {"Value", c.value}})});
        rt.RunFrames(1);
        Enter(t, AddCoin());
        // These are the states of the three walls after the first entering alone. With a value of
        // 2 the first two stand; the second entering raises the third and finds no further wall,
        // and the third entering changes nothing.
        std::vector<bool> up;
        for (auto* w : walls) up.push_back(w->activeSelf());
        EXPECT_EQ(up, c.up);
        Enter(t, AddCoin());
        Enter(t, AddCoin());
        for (auto* w : walls) EXPECT_EQ(w->activeSelf(), c.value > 0) << "a wall beyond the list's end changes nothing";
    }
}

}  // namespace
