/*
 * Holds the content files to design rules that loading alone does not enforce. BrokenRules walks a
 * trigger list and the level layouts and returns a text for each breach, so an empty result means
 * that the rules hold. The fixture loads the shipped catalogue and the layouts of levels 0 and 1;
 * one test expects no breach from them, another pins ids, unlock limits and rewards, and the last
 * feeds deliberately bad entries through the same function to show that each rule can fail. A
 * message reworded in the function must be reworded in that last test too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ETManualData.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerSO/Attack_ByEType.h"
#include "EffectTrigger/EffectTriggerSO/ChangeGravityScale_ETSO.h"
#include "EffectTrigger/EffectTriggerSO/Monster/FinalityCoin_Monster.h"
#include "EffectTrigger/EffectTriggerSO/Monster/Monster_EffectTriggerSO.h"
#include "EffectTrigger/EffectTriggerSO/NearbyCall/Police_NearbyCaller.h"
#include "EffectTrigger/EffectTriggerSO/NearbyCall/Thief_NearbyCalled.h"
#include "EffectTrigger/EffectTriggerTypeExtend.h"
#include "Scene/LevelLayout.h"
#include "support/BoardFixture.h"

namespace {

using nlohmann::json;

// The rules every catalogue and its boards must keep; each broken one is named once per trigger.
std::vector<std::string> BrokenRules(const EffectTriggerListSO& list, const std::vector<LevelLayout>& levels) {
    std::vector<std::string> broken;
    // The farthest any slot stands from its nearest neighbour: a reaching trigger must reach that far.
    float neighbour = 0;
    // For slots at x 0, 1 and 3 in a row the nearest distances are 1, 1 and 2, so this gives 2.
    // With that reach a trigger covers at least one neighbour from any slot that has one. Without
    // layouts it stays 0, and a radius of 0 passes.
    for (const LevelLayout& l : levels)
        for (const auto& a : l.slots) {
            float nearest = 1e9f;
            for (const auto& b : l.slots)
                if (&a != &b) nearest = std::min(nearest, std::hypot(a.position.x - b.position.x, a.position.y - b.position.y));
            // A lone slot has no neighbour and would leave the 1e9 start value as the distance,
            // which no sensible reach could meet.
            if (l.slots.size() > 1) neighbour = std::max(neighbour, nearest);
        }
    bool upward = false;
    for (int id = 0; id < list.Count(); ++id) {
        const EffectTrigger* t = list.GetETData(id);
        const auto& effects = t->_effects_Original;
        auto has = [t](EffectTriggerType type) { return EffectTriggerTypeExtend::IsContain(t->Type, type); };
        for (std::size_t i = 0; i < effects.size(); ++i) {
            const EffectTriggerSO* e = effects[i].get();
            // Order counts for effects that end the coin: thief then money is a breach, money then
            // thief is not.
            bool last = i + 1 == effects.size();
            // The cast also matches types derived from the monster base, so a new kind of monster
            // is covered without a change here.
            if (dynamic_cast<const Monster_EffectTriggerSO*>(e) && !has(EffectTriggerType::Monster))
                broken.push_back(t->Name + ": a monster without the Monster type");
            if (auto* a = dynamic_cast<const Attack_ByEType*>(e)) {
                if (!EffectTriggerTypeExtend::IsContain(a->EType, EffectTriggerType::Monster))
                    broken.push_back(t->Name + ": an attack that aims at no Monster");
                if (t->effectRadius < neighbour) broken.push_back(t->Name + ": a reach short of the neighbouring slots");
            }
            if (dynamic_cast<const Police_NearbyCaller*>(e) && t->effectRadius < neighbour)
                broken.push_back(t->Name + ": a reach short of the neighbouring slots");
            if (dynamic_cast<const Thief_NearbyCalled*>(e) && !has(EffectTriggerType::Person))
                broken.push_back(t->Name + ": a thief without the Person type");
            if ((dynamic_cast<const Thief_NearbyCalled*>(e) || dynamic_cast<const FinalityCoin_Monster*>(e)) && !last)
                broken.push_back(t->Name + ": an effect after the one that ends the coin");
            // Only noted here, since the breach belongs to the boards: one upward trigger anywhere
            // makes each board without a zone fail, once per board.
            if (auto* g = dynamic_cast<const ChangeGravityScale_ETSO*>(e); g && g->Value < 0) upward = true;
        }
    }
    // A coin sent upward must meet a zone that turns it back on every board.
    if (upward)
        for (const LevelLayout& l : levels)
            if (l.gravityZones.empty()) broken.push_back("level " + std::to_string(l.level) + ": no gravity zone");
    return broken;
}

class CatalogueRules : public test::BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the list
        // and both levels without checking them again.
        list = EffectTriggerListSO::LoadFile(std::string(ZORBEL_CONTENT_DIR) + "/" + EffectTriggerListSO::kContentKey);
        ASSERT_TRUE(list);
        // Loaded in order, so an index into levels is also the level number.
        for (int i = 0; i < 2; ++i) {
            auto l = LevelLayout::LoadFile(std::string(ZORBEL_CONTENT_DIR) + "/" + LevelLayout::ContentKey(i));
            ASSERT_TRUE(l);
            levels.push_back(*l);
        }
    }
    std::shared_ptr<EffectTriggerListSO> list;
    std::vector<LevelLayout> levels;
};

TEST_F(CatalogueRules, TheShippedCatalogueKeepsEveryRuleAndHoldsEveryKind) {
    // Comparing with an empty vector rather than testing its size makes a failure print the broken
    // rules.
    EXPECT_EQ(BrokenRules(*list, levels), std::vector<std::string>{});
    std::set<std::string> kinds;
    for (int id = 0; id < list->Count(); ++id)
        for (const auto& e : list->GetETData(id)->_effects_Original) kinds.insert(e->typeName());
    // The rules say nothing when a kind is absent: a catalogue without thieves would keep the
    // thief rules. This list makes sure that each of these kinds is there to be judged.
    for (const char* kind : {"Attack_ByEType", "FinalityCoin_Monster", "HurtAddMoney_Monster", "Rob_Monster",
                             "Police_NearbyCaller", "Thief_NearbyCalled", "AddForce_Mover", "DimensionDoor_ETSO",
                             "Portal_EffectSO", "ChangeGravityScale_ETSO", "Copy_EffectSO", "AddAwardMultiple_ETSO",
                             "AddLevelWall_ETSO"})
        EXPECT_TRUE(kinds.count(kind)) << kind << " is in no trigger";
}

TEST_F(CatalogueRules, TheCatalogueFollowsThePlannedIdsAndUnlocks) {
    const std::vector<std::string> planned = {
        "Rune_Push_Left", "Rune_Push_Right", "Rune_Door",   "Rune_Twin",     "Rune_Portal",  "Rune_Anvil",
        "Rune_Slime",     "Rune_Ogre",       "Rune_Archer", "Rune_Mage",     "Rune_Goblin",  "Rune_Thief",
        "Rune_Police",    "Rune_Devourer",   "Rune_Healer", "Rune_Bounty",   "Rune_Trumpet", "Rune_Rampart",
        "Rune_Mirror",    "Rune_Crown",      "Rune_Comet"};
    // The 21 planned names take ids 15 to 35, so 36 entries are needed; checked first because the
    // next line reads all of them.
    ASSERT_GE(list->Count(), 36);
    for (std::size_t i = 0; i < planned.size(); ++i) EXPECT_EQ(list->GetETData(15 + static_cast<int>(i))->Name, planned[i]);
    engine::DataErrors errors("unlocks");
    std::ifstream in(std::string(ZORBEL_CONTENT_DIR) + "/progression/ETManualManager.json");
    ETManualData data;
    data.FromJson(json::parse(in), errors);
    ASSERT_TRUE(errors.ok()) << errors.Join();
    EXPECT_EQ(data.UnlockLimit, (std::vector<int>{60, 120, 200, 300, 450, 650, 900, 1200, 1600, 2200, 3000, 4000, 5500,
                                                  7500, 10000, 14000, 20000}));
    // Every id past the starter set is reached by a threshold, once; the families the starter set lacks
    // (a monster and its attacker, a board-wide rune, a caller, a portal) come first, and the other two
    // board-wide runes and the thief soon after, so a new player's chests meet them in the first plays.
    EXPECT_EQ(data.UnlockReward,
              (std::vector<int>{21, 23, 32, 27, 19, 20, 26, 31, 24, 22, 25, 29, 30, 28, 33, 34, 35}));
    // A copy is sorted, so a missing or doubled id shows as a difference from the plain run of 19
    // to 35.
    std::vector<int> rewards = data.UnlockReward, later;
    std::sort(rewards.begin(), rewards.end());
    for (int id = 19; id <= 35; ++id) later.push_back(id);
    EXPECT_EQ(rewards, later);
    EXPECT_FALSE(levels[1].gravityZones.empty()) << "level 1 holds a gravity zone";
}

TEST_F(CatalogueRules, ACatalogueBreakingARuleIsCaught) {
    auto trigger = [](json type, json effects, float radius = 0) {
        return json{{"ID", 0},        {"Name", "Rune_Bad"}, {"Type", type}, {"effectRadius", radius},
                    {"sound", "none"}, {"sprite", {{"shape", "circle"}, {"size", 8}}}, {"effects", effects}};
    };
    json slime = {{"type", "HurtAddMoney_Monster"}, {"MaxHP", 5}};
    json thief = {{"type", "Thief_NearbyCalled"}};
    json money = {{"type", "AddMoney_EffectSO"}, {"Value", 1}};
    struct Case {
        json entry;
        std::string rule;
    };
    // The misdirected attack gets radius 9 so that its reach is not what fails. The reach cases,
    // with radii 0.5 and 1, need the shipped slots to give a neighbour distance above 1, and the
    // gravity case needs the shipped level 0 to have no zone; a layout change can therefore break
    // this test.
    const std::vector<Case> cases = {
        {trigger(json::array(), {slime}), "Rune_Bad: a monster without the Monster type"},
        {trigger({"Monster"}, {{{"type", "Attack_ByEType"}, {"atk", 1}, {"EType", "Person"}}}, 9),
         "Rune_Bad: an attack that aims at no Monster"},
        {trigger({"Person"}, {{{"type", "Attack_ByEType"}, {"atk", 1}, {"EType", "Monster"}}}, 0.5f),
         "Rune_Bad: a reach short of the neighbouring slots"},
        {trigger({"Person"}, {{{"type", "Police_NearbyCaller"}}}, 1), "Rune_Bad: a reach short of the neighbouring slots"},
        {trigger(json::array(), {thief}), "Rune_Bad: a thief without the Person type"},
        {trigger({"Person"}, {thief, money}), "Rune_Bad: an effect after the one that ends the coin"},
        {trigger(json::array(), {{{"type", "ChangeGravityScale_ETSO"}, {"Value", -1}}}), "level 0: no gravity zone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        json doc = {{"rangeSprite", {{"shape", "ring"}, {"size", 8}}}, {"soundFolder", dir.path().string() + "/"},
                    {"effects", json::array({c.entry})}};
        EffectTriggerListSO bad;
        engine::DataErrors errors("bad");
        bad.FromJson(doc, errors);
        // The entry must load without errors, or the rule would be tested on a half-read trigger.
        ASSERT_TRUE(errors.ok()) << errors.Join();
        std::vector<std::string> broken = BrokenRules(bad, levels);
        // Searched for, not compared whole, so an entry that also breaks another rule still
        // passes.
        EXPECT_NE(std::find(broken.begin(), broken.end(), c.rule), broken.end()) << ::testing::PrintToString(broken);
    }
}

}  // namespace
