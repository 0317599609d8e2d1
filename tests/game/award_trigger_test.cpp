/*
 * Checks how award zones multiply a coin's income and how the manager deals out multiples when a
 * play starts. Tests usually build zones and labels under an inactive manager, wake it, and then
 * drive plays through the base fixture. Zones are entered by calling their trigger callback
 * directly, so no coin has to fall. Which zone gets the high multiple or a raise is random, so the
 * tests compare counts, sums or label texts instead of expecting a fixed zone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "AwardTrigger/AwardTrigger.h"
#include "AwardTrigger/AwardTriggerManager.h"
#include "AwardTrigger/AwardTriggerSO/Multiple_AwardSO.h"
#include "BoardScene.h"
#include "PlayerDataManager.h"

namespace board_test {
namespace {

using engine::LogType;

class AwardTest : public BoardTest {
  protected:
    // `zones` zones under the manager and `labels` labels on its canvas, then the manager wakes.
    void Build(int zones, int labels) {
        // The manager's object stays inactive while zones and labels are added, so both lists are
        // filled by the time SetActive(true) wakes it. Activating it earlier would let it wake
        // with empty lists.
        auto* go = engine::GameObject::Create("AwardTrigger");
        go->SetActive(false);
        awards = go->AddComponent<AwardTriggerManager>();
        auto* canvasGo = engine::GameObject::Create("AwardCanvas");
        canvasGo->ReplaceTransform<engine::RectTransform>();
        awards->CanvasRoot = canvasGo->AddComponent<engine::Canvas>();
        labelGroup = canvasGo->AddComponent<engine::CanvasGroup>();
        // Zones stand one unit apart from x = -2 and are 0.9 wide, which leaves a gap of 0.1
        // between neighbours.
        for (int i = 0; i < zones; ++i) {
            auto* z = engine::GameObject::Create("Award" + std::to_string(i));
            z->transform()->SetParent(go->transform(), false);
            z->transform()->SetPosition(engine::Vector3{-2.0f + i, -3, 0});
            auto* box = z->AddComponent<engine::BoxCollider2D>();
            box->SetSize({0.9f, 0.5f});
            box->SetIsTrigger(true);
            awards->awards.emplace_back(z->AddComponent<AwardTrigger>());
        }
        for (int i = 0; i < labels; ++i) {
            auto* l = engine::GameObject::Create("Label" + std::to_string(i));
            l->ReplaceTransform<engine::RectTransform>();
            l->transform()->SetParent(canvasGo->transform(), false);
            awards->awardTexts.emplace_back(l->AddComponent<engine::Text>());
        }
        go->SetActive(true);
        rt.RunFrames(1);  // the zones' start builds their actions
    }
    AwardTrigger* Zone(std::size_t i) const { return awards->awards.at(i).get(); }
    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (auto& t : awards->awardTexts) out.push_back(t->text);
        return out;
    }
    DropCoin* Coin(std::int32_t income) {
        auto* go = engine::GameObject::Create("coin");
        go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.1f);
        auto* coin = go->AddComponent<DropCoin>();
        coin->SetTotalIncome(income);
        return coin;
    }
    // Looks the collider up by its base type, which finds the circle that Coin added. A coin
    // without a collider would give a null pointer to dereference here.
    static void Enter(AwardTrigger* zone, DropCoin* coin) {
        zone->OnTriggerEnter2D(*coin->gameObject()->GetComponent<engine::Collider2D>());
    }
    static std::shared_ptr<const AwardTriggerSO> Multiple(std::int32_t value) {
        auto a = std::make_shared<Multiple_AwardSO>();
        a->Value = value;
        return a;
    }

    // Both pointers stay null until Build runs; a test that assembles its own zone leaves them
    // null.
    AwardTriggerManager* awards = nullptr;
    engine::CanvasGroup* labelGroup = nullptr;
};

// The normal multiple follows 1 + (level + 1) / 2 and the high one 2 + level / 2, both in integer
// division. Level 4 gives 3 and 4, while level 5 gives 4 and 4: the two differ by one at even
// levels and agree at odd ones.
TEST_F(AwardTest, MultiplesFollowTheAwardLevel) {
    Build(3, 3);
    const int normal[] = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
    const int high[] = {2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7};
    for (int level = 0; level <= 10; ++level) {
        PlayerDataManager::Instance()->currentAwardLevel(level);
        EXPECT_EQ(awards->GetMultiple(), normal[level]) << "level " << level;
        EXPECT_EQ(awards->GetHighMultiple(), high[level]) << "level " << level;
    }
}

TEST_F(AwardTest, APlayStartGivesOneZoneTheHighMultipleAndShowsTheLabels) {
    Build(3, 3);
    labelGroup->alpha = 0;
    StartPlay();
    // The labels are kept as the record of which zone was drawn. The loop below takes its expected
    // income from them, 20 for the "x2" zone and 10 for the others, and the last check compares
    // them again after the play.
    std::vector<std::string> labels = Labels();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "x2"), 1);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "x1"), 2);
    EXPECT_EQ(labelGroup->alpha, 1);
    for (std::size_t i = 0; i < 3; ++i) {
        DropCoin* coin = Coin(10);
        Enter(Zone(i), coin);
        EXPECT_EQ(coin->TotalIncome(), labels[i] == "x2" ? 20 : 10) << "zone " << i;
    }
    EndPlay();
    EXPECT_EQ(labelGroup->alpha, 0);
    EXPECT_EQ(Labels(), labels) << "the multiples stay until the next start";
}

// Level 3 yields 3 for both the normal and the high multiple, so the random choice of zone cannot
// show and all four labels can be compared exactly.
TEST_F(AwardTest, AtAnOddLevelEveryZoneGetsTheSameMultiple) {
    Build(4, 4);
    PlayerDataManager::Instance()->currentAwardLevel(3);
    StartPlay();
    EXPECT_EQ(Labels(), (std::vector<std::string>(4, "x3")));
}

TEST_F(AwardTest, ASingleZoneAlwaysGetsTheHighMultiple) {
    Build(1, 1);
    // Three plays are run because the zone is drawn anew at each start; with one zone the draw
    // must land on it.
    for (int play = 0; play < 3; ++play) {
        StartPlay();
        EXPECT_EQ(Zone(0)->multiple, 2);
        EndPlay();
    }
}

TEST_F(AwardTest, AZoneMultipliesThenRunsItsAssetsAndSaturates) {
    struct Case {
        std::int32_t income, multiple, value, expected;
    };
    // Income is multiplied by the zone's multiple, then by the asset's value: 5 x 2 x 3 = 30. Half
    // the largest int32 times 3 is 3221225469, past the limit of 2147483647, so it stops there. 9
    // x 2 x -1 would be -18 and is held at 0.
    const Case cases[] = {
        {5, 2, 3, 30},
        {0, 7, 3, 0},
        {std::numeric_limits<std::int32_t>::max() / 2, 3, 1, std::numeric_limits<std::int32_t>::max()},
        {9, 2, -1, 0},
    };
    // The zone is assembled by hand because its authored assets must be set before its first
    // frame, when Start turns them into working copies. Build would run that frame too early.
    auto* go = engine::GameObject::Create("AwardTrigger");
    go->AddComponent<AwardTriggerManager>();
    auto* z = engine::GameObject::Create("Award");
    z->transform()->SetParent(go->transform(), false);
    z->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
    auto* zone = z->AddComponent<AwardTrigger>();
    zone->_awards_Original = {Multiple(1)};
    rt.RunFrames(1);
    // Changing this working copy's value between cases takes effect at the next entry, so one zone
    // can serve the whole table.
    auto* clone = dynamic_cast<Multiple_AwardSO*>(zone->awards().at(0).get());
    ASSERT_NE(clone, nullptr);
    for (const Case& c : cases) {
        zone->multiple = c.multiple;
        clone->Value = c.value;
        DropCoin* coin = Coin(c.income);
        Enter(zone, coin);
        EXPECT_EQ(coin->TotalIncome(), c.expected) << c.income << " x" << c.multiple << " x" << c.value;
    }
    EXPECT_FALSE(log.Contains(LogType::Error, "必须被创建在AwardTrigger对象下"));
    zone->multiple = 2;
    clone->Value = 3;
    // The first entry makes 1 x 2 x 3 = 6 and the second 6 x 2 x 3 = 36, so a zone keeps no memory
    // of the coins it has already paid.
    DropCoin* again = Coin(1);
    Enter(zone, again);
    Enter(zone, again);
    EXPECT_EQ(again->TotalIncome(), 36) << "a second entry multiplies again";
}

TEST_F(AwardTest, AZoneWorksOnItsOwnCloneOfTheAuthoredAsset) {
    auto shared = Multiple(3);
    Build(2, 2);
    Zone(0)->_awards_Original = {shared};
    Zone(1)->_awards_Original = {shared};
    // Build's frame has already started the zones, so Start is called again by hand to rebuild
    // their actions from the assets assigned just above.
    Zone(0)->Start();
    Zone(1)->Start();
    dynamic_cast<Multiple_AwardSO*>(Zone(0)->awards().at(0).get())->Value = 10;
    EXPECT_EQ(dynamic_cast<const Multiple_AwardSO*>(shared.get())->Value, 3);
    EXPECT_EQ(dynamic_cast<Multiple_AwardSO*>(Zone(1)->awards().at(0).get())->Value, 3);
}

TEST_F(AwardTest, ARaiseDuringAPlayLastsUntilTheNextStart) {
    Build(3, 3);
    StartPlay();
    std::vector<std::int32_t> before;
    // The multiples before the raise are kept per zone, since either a normal zone (1 to 3) or the
    // high one (2 to 4) may be drawn.
    for (auto& z : awards->awards) before.push_back(z->multiple);
    awards->AddAwardTrigger_Random(2);
    int raised = 0;
    for (std::size_t i = 0; i < 3; ++i)
        if (Zone(i)->multiple == before[i] + 2) {
            ++raised;
            EXPECT_EQ(Labels()[i], "x" + std::to_string(before[i] + 2));
        } else {
            EXPECT_EQ(Zone(i)->multiple, before[i]);
        }
    EXPECT_EQ(raised, 1);
    EndPlay();
    StartPlay();
    int total = 0;
    for (auto& z : awards->awards) total += z->multiple;
    // At level 0 a start deals out 1, 1 and 2 in some order. A raise that survived would make the
    // sum 6 instead of 4.
    EXPECT_EQ(total, 1 + 1 + 2);
}

TEST_F(AwardTest, MissingZonesOrLabelsAreReportedAndThePlayGoesOn) {
    struct Case {
        int zones, labels;
        bool mismatch;
    };
    for (const Case& c : {Case{0, 0, false}, Case{3, 2, true}, Case{2, 3, true}}) {
        SCOPED_TRACE(std::to_string(c.zones) + " zones, " + std::to_string(c.labels) + " labels");
        log.Clear();
        // The previous round's manager is removed at once so that the next Build does not wake
        // beside it. In the first round there is none yet.
        if (awards) engine::DestroyImmediate(awards->gameObject());
        Build(c.zones, c.labels);
        EXPECT_EQ(log.Contains(LogType::Error, "奖励区域和奖励区域UI显示不匹配"), c.mismatch);
        StartPlay();
        awards->AddAwardTrigger_Random(1);
        // Only pairs that have both a zone and a label can show a text, so the smaller count
        // bounds the loop; with no zones it does not run.
        for (int i = 0; i < std::min(c.zones, c.labels); ++i) EXPECT_NE(Labels()[i], "");
        EndPlay();
    }
}

}  // namespace
}  // namespace board_test
