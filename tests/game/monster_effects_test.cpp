/*
 * Drives attacks, robberies and coin-eating on a test board and compares the hit points, floated
 * numbers, money and coins that result. Place puts an attacking trigger and a monster within its
 * reach and stores them in attacker and target; Attack then sends a coin into the attacker, which
 * makes one hit. Layouts that need more than this pair are built by hand with AddTrigger. In both
 * ways the radius, uses and type are set first, a frame is run, and only then does a coin enter.
 * Results are read back from the effects the triggers hold, not from the assets passed in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectTrigger/EffectTriggerSO/Attack_ByEType.h"
#include "EffectTrigger/EffectTriggerSO/Monster/FinalityCoin_Monster.h"
#include "EffectTrigger/EffectTriggerSO/Monster/Rob_Monster.h"
#include "engine/app/Settings.h"
#include "support/EffectBoardFixture.h"
#include "support/LogCapture.h"

namespace {

using nlohmann::json;

class MonsterEffects : public test::EffectBoardFixture {
  protected:
    // An attacking trigger at the origin reaching 2 units, and a monster trigger 1 unit away.
    void Place(const json& attack, const json& monster, float monsterAt = 1) {
        attacker = AddTrigger({Effect(attack)});
        attacker->effectRadius = 2;
        // Leaves room for repeated Attack calls. The tests make at most three on one placement, so
        // a hit that does nothing is due to the monster and not to an attacker out of uses.
        attacker->MaxUseNumber = 10;
        target = AddTrigger({Effect(monster)}, 0, {monsterAt, 0, 0});
        // The attack assets here look for the type Monster. A trigger left at its default type is
        // passed over even when it lies in range and carries a monster effect.
        target->Type = EffectTriggerType::Monster;
        rt.RunFrames(1);
    }
    // A coin entering the attacker: one attack.
    void Attack() { Enter(attacker, AddCoin()); }
    // Looks at the first effect and no other. The cast gives null when that effect has no hit
    // points, and callers use the result unchecked, so the monster effect must come first in the
    // list.
    IHP* HP() const { return dynamic_cast<IHP*>(target->effects().at(0).get()); }

    EffectTrigger* attacker = nullptr;
    EffectTrigger* target = nullptr;
};

// A negative atk heals: -10 on 50 hit points leaves 60. The style decides which pool the visual
// comes from, so tests that count arrows or magic strikes pass one and the rest keep "None".
json AttackAsset(int atk, const char* style = "None") {
    return {{"type", "Attack_ByEType"}, {"atk", atk}, {"EType", "Monster"}, {"Style", style}};
}

// Hit after hit on one monster: its hit points, whether its trigger still takes coins, and the
// numbers each hit floated.
TEST_F(MonsterEffects, HitsHurtHealAndKillAsTheirStrengthSays) {
    // Holds the state expected after the hit, not the change the hit makes. An empty floated list
    // means that the hit must show no number at all.
    struct Hit {
        int hp;
        bool valid;
        std::vector<Number> floated;
    };
    struct Case {
        const char* what;
        int maxHP;
        int atk;
        std::vector<Hit> hits;
    };
    // The second hit of the first case floats the full -30 although 20 hit points were left, while
    // the hit points stop at 0 instead of going to -10. Healing has no such stop at the full
    // value: 50 goes to 60 and then to 70.
    const std::vector<Case> cases = {
        {"30 on 50 leaves 20, then kills, then changes nothing", 50, 30,
         {{20, true, {{"atk", "-30", 1}}}, {0, false, {{"atk", "-30", 1}}}, {0, false, {}}}},
        {"a monster of 0 hit points ignores every hit and keeps its uses", 0, 30, {{0, true, {}}, {0, true, {}}}},
        {"a heal lifts the hit points above the full ones", 50, -10,
         {{60, true, {{"healing", "+10", 1}}}, {70, true, {{"healing", "+10", 1}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With earn at 0 the hits bring no money, so the numbers floated are those of the hit
        // points alone.
        Place(AttackAsset(c.atk), {{"type", "HurtAddMoney_Monster"}, {"MaxHP", c.maxHP}, {"earn", 0}});
        for (const Hit& h : c.hits) {
            ClearNumbers();
            Attack();
            EXPECT_EQ(HP()->currentHP(), h.hp);
            EXPECT_EQ(target->IsValid(), h.valid);
            EXPECT_EQ(Numbers(), h.floated);
        }
        // The next case puts its pair on the same spots. The old triggers must be gone from the
        // board's list as well as destroyed, or they would still be there to be found in range.
        for (auto* t : {attacker, target}) engine::DestroyImmediate(t->gameObject());
        board->effectTriggers.clear();
    }
}

TEST_F(MonsterEffects, AHitOnADeadMonsterStillShowsItsVisualAndCountsInTheLine) {
    // The strength equals the full hit points, so the first attack already kills and the second
    // one meets a dead monster.
    Place(AttackAsset(30, "Arrow"), {{"type", "HurtAddMoney_Monster"}, {"MaxHP", 30}, {"earn", 0}});
    Attack();
    ASSERT_FALSE(target->IsValid());
    // Starts after the killing hit, so the log holds the lines of the second attack only. Started
    // earlier, the hurt line of the first attack would break the last check.
    test::LogCapture log;
    Attack();
    EXPECT_TRUE(log.Contains("Attack_ByEType " + attacker->Name + "：有1个目标受到攻击， 伤害 30 "));
    EXPECT_EQ(vfx->arrowPool()->CountActive(), 2) << "both arrows still fly";
    EXPECT_FALSE(log.Contains("攻击 " + target->Name)) << "the dead monster takes no hurt";
}

TEST_F(MonsterEffects, AttacksReachOnlyMatchingTypesInRangeOncePerMonsterEffect) {
    EffectTrigger* a = AddTrigger({Effect(AttackAsset(5, "Magic"))});
    a->effectRadius = 2;
    json slime = {{"type", "HurtAddMoney_Monster"}, {"MaxHP", 50}, {"earn", 0}};
    // Carries the same effect twice to show that the count goes by effect and not by trigger: this
    // one trigger gives two targets, two magic strikes and two separate drops from 50 to 45.
    EffectTrigger* twoMonsters = AddTrigger({Effect(slime), Effect(slime)}, 0, {1, 0, 0});
    twoMonsters->Type = EffectTriggerType::Monster;
    EffectTrigger* untyped = AddTrigger({Effect(slime)}, 0, {0, 1, 0});
    // Has the right type but stands 3 units from an attacker that reaches 2, so distance is the
    // one thing that keeps it out.
    EffectTrigger* far = AddTrigger({Effect(slime)}, 0, {3, 0, 0});
    far->Type = EffectTriggerType::Monster;
    rt.RunFrames(1);
    test::LogCapture log;
    Enter(a, AddCoin(7));
    EXPECT_TRUE(log.Contains("：有2个目标受到攻击， 伤害 5 "));
    EXPECT_EQ(vfx->magicPool()->CountActive(), 2) << "one strike per monster effect";
    for (const auto& e : twoMonsters->effects()) EXPECT_EQ(dynamic_cast<IHP*>(e.get())->currentHP(), 45);
    EXPECT_EQ(dynamic_cast<IHP*>(untyped->effects()[0].get())->currentHP(), 50) << "not a monster trigger";
    EXPECT_EQ(dynamic_cast<IHP*>(far->effects()[0].get())->currentHP(), 50) << "out of range";

    // Nothing in range to hit.
    log.Clear();
    // Stands far from the slimes with a radius of 1. The attack still runs and logs its line, with
    // a count of 0.
    EffectTrigger* lonely = AddTrigger({Effect(AttackAsset(5))}, 0, {20, 20, 0});
    lonely->effectRadius = 1;
    rt.RunFrames(1);
    Enter(lonely, AddCoin());
    EXPECT_TRUE(log.Contains("：有0个目标受到攻击， 伤害 5 "));
}

TEST_F(MonsterEffects, HurtMoneyPaysEveryHitAlsoAfterDeathAndAHealCosts) {
    // Each hit pays strength times earn, whatever hit points are left. A hit of 5 pays 5 * 20 =
    // 100 and the heal of -3 pays -3 * 20 = -60, so the gain goes 100, 200, 140.
    Place(AttackAsset(5), {{"type", "HurtAddMoney_Monster"}, {"MaxHP", 5}, {"earn", 20}});
    std::int32_t before = money->GetValue();
    Attack();  // the killing hit pays
    EXPECT_FALSE(target->IsValid());
    EXPECT_EQ(money->GetValue(), before + 100);
    EXPECT_EQ(loop->playTotal(), 100);
    Attack();  // a hit on the dead monster pays too
    EXPECT_EQ(money->GetValue(), before + 200);

    // Placed at (0, 1), about 1.41 from the monster at (1, 0), so a radius of 2 reaches it. It is
    // a second attacker because the strength belongs to the effect and cannot change from hit to
    // hit.
    EffectTrigger* healer = AddTrigger({Effect(AttackAsset(-3))}, 0, {0, 1, 0});
    healer->effectRadius = 2;
    rt.RunFrames(1);
    ClearNumbers();
    Enter(healer, AddCoin());
    EXPECT_EQ(money->GetValue(), before + 140) << "a heal pays -60";
    EXPECT_EQ(loop->playTotal(), 140);
    EXPECT_EQ(Numbers(), (std::vector<Number>{{"loss", "-60", 1.1f}})) << "the dead monster floats no healing";
}

TEST_F(MonsterEffects, ARobberTakesUpToItsShareAndPaysTheLootBackAtDeath) {
    Place(AttackAsset(40), {{"type", "Rob_Monster"}, {"MaxHP", 40}, {"robEarn", 100}, {"multiple", 2}});
    struct Entry {
        int income;
        int left;
        int floated;
    };
    // The robber takes the smaller of the coin's income and robEarn. From 30 it takes all 30 and
    // leaves 0; from 250 it takes 100 and leaves 150. The amount taken floats as a negative
    // number.
    for (const Entry& e : {Entry{30, 0, -30}, Entry{250, 150, -100}}) {
        shown.clear();
        DropCoin* coin = AddCoin(e.income);
        Enter(target, coin);
        EXPECT_EQ(coin->TotalIncome(), e.left);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].earn, e.floated);
    }
    auto* rob = dynamic_cast<Rob_Monster*>(target->effects()[0].get());
    // The loot adds up over coins: 30 + 100 = 130. Death pays it times multiple, 130 * 2 = 260,
    // and empties it, so that it cannot be paid twice.
    EXPECT_EQ(rob->currentRobEarn(), 130);
    std::int32_t before = money->GetValue();
    ClearNumbers();
    Attack();
    EXPECT_EQ(money->GetValue(), before + 260);
    EXPECT_EQ(rob->currentRobEarn(), 0);
    EXPECT_EQ(Numbers(), (std::vector<Number>{{"atk", "-40", 1}, {"earn", "+260", 1.2f}}));
}

TEST_F(MonsterEffects, ADevourerEndsEveryCoinAndReleasesTwoForEachAtDeath) {
    // The two flags choose where the released coins appear and whether an eaten coin's income is
    // lost. Here they appear at the monster and the income is lost; the next devourer test leaves
    // both flags out and gets the opposite.
    Place(AttackAsset(60), {{"type", "FinalityCoin_Monster"}, {"MaxHP", 60}, {"multiple", 2}, {"isCreateInThis", true},
                       {"isEarnToZero", true}});
    std::vector<engine::Ref<DropCoin>> eaten;
    for (int income : {10, 20, 30}) {
        DropCoin* coin = loop->CreateDropCoin(coinTemplate)->GetComponent<DropCoin>();
        coin->SetTotalIncome(income);
        shown.clear();
        Enter(target, coin);
        EXPECT_TRUE(coin->isDestroy) << "ended unpaid";
        EXPECT_EQ(shown.at(0).earn, -income);
        eaten.emplace_back(coin);
    }
    rt.RunFrames(1);
    std::int32_t before = money->GetValue();
    Attack();
    std::vector<DropCoin*> copies = MadeCoins();
    // Three coins were eaten and multiple is 2, so 3 * 2 = 6 are released. The coin that Attack
    // sends in is not among those MadeCoins lists.
    ASSERT_EQ(copies.size(), 6u);
    for (DropCoin* c : copies) {
        EXPECT_EQ(c->transform()->position().x, 1) << "made at the monster";
        // The copies appear right on top of the monster. Being on its tempIgnore list keeps them
        // from being taken as newly entering coins there.
        EXPECT_NE(std::find_if(target->tempIgnore.begin(), target->tempIgnore.end(),
                               [c](const auto& r) { return r.get() == c; }),
                  target->tempIgnore.end());
    }
    EXPECT_EQ(money->GetValue(), before) << "the eaten income is lost";

    // The next play: a monster killed again before any coin entered releases nothing.
    target->ResetDataAllSO();
    // The six copies of the first play are still alive, so an unchanged count of 6 means that
    // nothing was added. The reset therefore has to clear the count of eaten coins along with
    // restoring the monster.
    Attack();
    Attack();
    EXPECT_EQ(MadeCoins().size(), 6u);
}

TEST_F(MonsterEffects, ADevourerWithoutTheLossPaysTheCoinAndReleasesAtTheSpawnPoint) {
    auto* spawn = engine::GameObject::Create("spawn");
    // Four units above the monster's own height of 0, so the y of a released coin tells the spawn
    // point from the monster.
    spawn->transform()->SetPosition({0, 4, 0});
    loop->spawnTrans = spawn->transform();
    Place(AttackAsset(60), {{"type", "FinalityCoin_Monster"}, {"MaxHP", 60}, {"multiple", 3}});
    DropCoin* coin = loop->CreateDropCoin(coinTemplate)->GetComponent<DropCoin>();
    coin->SetTotalIncome(15);
    std::int32_t before = money->GetValue();
    Enter(target, coin);
    EXPECT_EQ(money->GetValue(), before + 15) << "ended paid";
    Attack();
    std::vector<DropCoin*> copies = MadeCoins();
    ASSERT_EQ(copies.size(), 3u);
    for (DropCoin* c : copies) EXPECT_EQ(c->transform()->position().y, 4);
}

TEST_F(MonsterEffects, IntroductionsReadTheirValuesAndTheBoundRadius) {
    engine::Settings::Set("locale", "en");
    engine::Localization::Reset();
    // Needs no effects of its own. It only supplies the radius of 2.5 that the text has to show.
    EffectTrigger* t = AddTrigger({});
    t->effectRadius = 2.5f;
    struct Case {
        json asset;
        const char* key;
    };
    for (const Case& c : {Case{AttackAsset(-10), "Attack_ByEType_2"}, Case{AttackAsset(8), "Attack_ByEType_1"}}) {
        auto e = Effect(c.asset);
        // The asset is shared and const, while Init ties an effect to one trigger, so the test
        // works on a clone. The pointer released by Clone's result goes straight into a new owner
        // of the type needed here.
        auto copy = std::unique_ptr<EffectTriggerSO>(static_cast<EffectTriggerSO*>(e->Clone().release()));
        copy->Init(t);
        std::string text = copy->GetIntroduce();
        // Compares with the absolute value: an atk of -10 must show as 10, and the check on '-'
        // below makes sure that no sign stands before it.
        EXPECT_NE(text.find(std::to_string(std::abs(c.asset["atk"].get<int>()))), std::string::npos) << text;
        EXPECT_NE(text.find("2.5"), std::string::npos) << text;
        EXPECT_EQ(text.find('-'), std::string::npos) << "a heal names its size: " << text;
    }
    engine::Settings::Clear();
}

}  // namespace
