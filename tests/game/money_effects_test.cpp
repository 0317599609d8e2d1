/*
 * Checks how money effects change a coin's income, from single triggers up to effects that look at
 * the whole board. Most tests build effects from JSON, put them on triggers, run a frame, send
 * coins in and read TotalIncome; the floated numbers arrive in the fixture's shown list. The
 * weighted choice behind the random effects is also tested alone, without a board. The last tests
 * cover the content side: bad assets must be refused with a useful message, and each introduction
 * must show the asset's own values.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "EffectTrigger/EffectTriggerSO/AddMoney/Lottery_AddMoney.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/MoneyMath.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/MultipleMoney_Random.h"
#include "engine/app/Settings.h"
#include "engine/assets/DataAsset.h"
#include "support/BoardFixture.h"
#include "support/LogCapture.h"

namespace {

using nlohmann::json;

// The runtime, the shown list and the helpers Effect, AddTrigger, AddCoin and Enter come from
// BoardFixture; nothing is added here.
class MoneyEffects : public test::BoardFixture {};

// One trigger (base earning `earn`) with the listed effects; coins enter it one after another, each
// with its own starting income. Checks each coin's income and the floated number of each entry.
struct EntryCase {
    const char* what;
    // Order matters, since the effects run one after another on the same coin.
    std::vector<json> effects;
    int earn;
    // One element per coin, so the length also decides how many coins enter.
    std::vector<int> startIncomes;
    // The coin's whole income after its entry, with the starting income included.
    std::vector<int> incomes;
    // The change the entry asked for, which can differ from the real change when the income stops
    // at 0: a start of 30 with -50 ends at 0 yet floats -50.
    std::vector<int> floated;
};

// The base earning is added before the effects. With earn 5, doubling and then adding 10 gives 5 *
// 2 + 10 = 20, while the other order gives (5 + 10) * 2 = 30. A multiplier floats the product
// minus the income before it, so -1 on 5 floats -5 - 5 = -10 although the income ends at 0.
// Products past the int range are cut to the maximum before that subtraction.
TEST_F(MoneyEffects, EachEffectChangesTheIncomeAndTheFloatedNumber) {
    const int kMax = std::numeric_limits<int>::max();
    const std::vector<EntryCase> cases = {
        {"a negative fixed amount stops the income at 0 but floats in full",
         {{{"type", "AddMoney_EffectSO"}, {"Value", -50}}}, 0, {30}, {0}, {-50}},
        {"a fixed amount after a multiplier", {{{"type", "MultipleMoney_ETSO"}, {"Value", 2}}, {{"type", "AddMoney_EffectSO"}, {"Value", 10}}},
         5, {0}, {20}, {20}},
        {"a multiplier after a fixed amount", {{{"type", "AddMoney_EffectSO"}, {"Value", 10}}, {{"type", "MultipleMoney_ETSO"}, {"Value", 2}}},
         5, {0}, {30}, {30}},
        {"1.5 on 7 truncates to 10", {{{"type", "MultipleMoney_ETSO"}, {"Value", 1.5}}}, 0, {7}, {10}, {3}},
        {"0.5 on 3 gives 1", {{{"type", "MultipleMoney_ETSO"}, {"Value", 0.5}}}, 0, {3}, {1}, {-2}},
        {"a negative multiple leaves 0", {{{"type", "MultipleMoney_ETSO"}, {"Value", -1}}}, 0, {5}, {0}, {-10}},
        {"a product past the int32 range saturates", {{{"type", "MultipleMoney_ETSO"}, {"Value", 4}}}, 0,
         {1 << 30}, {kMax}, {kMax - (1 << 30)}},
        {"a fixed amount past the int32 range saturates", {{{"type", "AddMoney_EffectSO"}, {"Value", kMax}}}, 0,
         {10}, {kMax}, {kMax}},
        {"two-stage pays earn_0 for amount + 1 coins, then earn_1",
         {{{"type", "AddMoney_TwoStage"}, {"amount", 2}, {"earn_0", 1}, {"earn_1", 8}}}, 0, {0, 0, 0, 0, 0},
         {1, 1, 1, 8, 8}, {1, 1, 1, 8, 8}},
        {"growth pays, then grows, over the coins of a play",
         {{{"type", "AddMoney_Growth"}, {"initEarn", 10}, {"Growth", 5}}}, 0, {0, 0, 0}, {10, 15, 20}, {10, 15, 20}},
        {"a random multiplier with one weighted entry",
         {{{"type", "MultipleMoney_Random"}, {"multiples", {0.5, 3, 9}}, {"probabilitys", {0, 10, 0}}}}, 1, {1},
         {6}, {5}},
        {"a lottery with one weighted entry",
         {{{"type", "Lottery_AddMoney"}, {"amounts", {5, 20, 7}}, {"probabilitys", {0, 0, 4}}}}, 0, {0}, {7}, {7}},
        {"a lottery whose weights are all 0 picks the first",
         {{{"type", "Lottery_AddMoney"}, {"amounts", {5, 20}}, {"probabilitys", {0, 0}}}}, 0, {0}, {5}, {5}},
        {"an entry that earns nothing floats 0", {{{"type", "AddMoney_EffectSO"}, {"Value", -3}}}, 3, {4}, {4}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<const EffectTriggerSO>> effects;
        for (const auto& j : c.effects) effects.push_back(Effect(j));
        EffectTrigger* t = AddTrigger(effects, c.earn);
        // Raised to the number of coins in the case, so that later coins, such as the fifth of the
        // two-stage case, can still use the trigger.
        t->MaxUseNumber = static_cast<int>(c.startIncomes.size());
        rt.RunFrames(1);
        // All cases share one fixture, so floats left by the previous case have to go before this
        // one is counted.
        shown.clear();
        std::vector<int> incomes, floated;
        for (int start : c.startIncomes) {
            DropCoin* coin = AddCoin(start);
            Enter(t, coin);
            // Read right after the entry, with no frame in between: the income is already settled
            // when Enter returns.
            incomes.push_back(coin->TotalIncome());
        }
        for (const auto& s : shown) floated.push_back(s.earn);
        EXPECT_EQ(incomes, c.incomes);
        // Comparing whole lists also proves one float per entry, including the entry whose float
        // is 0.
        EXPECT_EQ(floated, c.floated);
    }
}

// Growth and two-stage effects count the coins of a play. After two coins growth would pay 20
// next, and the two-stage effect, with amount 0, would pay 9; after the reset they pay 10 and 1
// again.
TEST_F(MoneyEffects, PerPlayStateStartsAgainAfterTheReset) {
    EffectTrigger* growth = AddTrigger({Effect({{"type", "AddMoney_Growth"}, {"initEarn", 10}, {"Growth", 5}})});
    EffectTrigger* stage =
        AddTrigger({Effect({{"type", "AddMoney_TwoStage"}, {"amount", 0}, {"earn_0", 1}, {"earn_1", 9}})});
    rt.RunFrames(1);
    for (EffectTrigger* t : {growth, stage}) {
        Enter(t, AddCoin());
        Enter(t, AddCoin());
        // Reset per trigger, right after its own two coins.
        t->ResetDataAllSO();
    }
    DropCoin* a = AddCoin();
    Enter(growth, a);
    DropCoin* b = AddCoin();
    Enter(stage, b);
    EXPECT_EQ(a->TotalIncome(), 10);
    EXPECT_EQ(b->TotalIncome(), 1);
}

TEST_F(MoneyEffects, ChainLengthCountsTheTriggersEnteredBeforeThisOne) {
    EffectTrigger* a = AddTrigger({});
    EffectTrigger* b = AddTrigger({});
    EffectTrigger* all = AddTrigger({Effect({{"type", "AddMoney_ChainLength"}, {"Value", 10}})});
    EffectTrigger* distinct =
        AddTrigger({Effect({{"type", "AddMoney_ChainLength"}, {"Value", 10}, {"isRemoveDuplicates", true}})});
    rt.RunFrames(1);

    // With nothing passed before, the effect pays 10 * 0, which also shows that the trigger does
    // not count itself.
    DropCoin* fresh = AddCoin();
    Enter(all, fresh);
    EXPECT_EQ(fresh->TotalIncome(), 0) << "the first trigger sees an empty chain";

    DropCoin* c1 = AddCoin();
    DropCoin* c2 = AddCoin();
    // Both coins take the same path a, b, a, so only the duplicate flag can make their incomes
    // differ: 3 entries times 10 against 2 different triggers times 10.
    for (EffectTrigger* t : {a, b, a}) {
        Enter(t, c1);
        Enter(t, c2);
    }
    Enter(all, c1);
    Enter(distinct, c2);
    EXPECT_EQ(c1->TotalIncome(), 30);
    EXPECT_EQ(c2->TotalIncome(), 20);
    // Then the chain-length trigger itself joins the chain, after its effects ran.
    ASSERT_EQ(c1->chainET.size(), 4u);
    // The chain is now a, b, a, all. Had the trigger joined before its effects ran, the income
    // above would have been 40.
    EXPECT_EQ(c1->chainET.back().get(), all);
}

// Three triggers carry the Person type (person, both and byPerson itself), so byPerson pays 3 * 3
// = 9. Two are Rare (person and byRare), so byRare pays 2 * 4 = 8.
TEST_F(MoneyEffects, ByTypeAndByRarityCountThePlacedTriggersIncludingTheirOwner) {
    EffectTrigger* person = AddTrigger({});
    person->Type = EffectTriggerType::Person;
    person->Rarity = EffectTriggerRarity::Rare;
    EffectTrigger* both = AddTrigger({});
    // Types are bit flags, and a trigger with several counts as soon as one of them matches.
    both->Type = EffectTriggerType::Person | EffectTriggerType::Monster;
    // EType is given as a list here, as the number 0 for byNone and as a single name in the test
    // without a board; the content format takes all three.
    EffectTrigger* byPerson =
        AddTrigger({Effect({{"type", "AddMoney_ByEType"}, {"perAmount", 3}, {"EType", json::array({"Person"})}})});
    byPerson->Type = EffectTriggerType::Person;
    // An empty set of types matches no trigger, so this one pays 0 and not the count of the whole
    // board.
    EffectTrigger* byNone = AddTrigger({Effect({{"type", "AddMoney_ByEType"}, {"perAmount", 3}, {"EType", 0}})});
    EffectTrigger* byRare = AddTrigger({Effect({{"type", "AddMoney_ByRarity"}, {"perAmount", 4}, {"Rarity", "Rare"}})});
    byRare->Rarity = EffectTriggerRarity::Rare;
    EffectTrigger* byLimited =
        AddTrigger({Effect({{"type", "AddMoney_ByRarity"}, {"perAmount", 4}, {"Rarity", "Limited"}})});
    // Types and rarities are all assigned before this frame, ahead of any counting.
    rt.RunFrames(1);

    struct Row {
        EffectTrigger* t;
        int income;
    };
    // A new coin for each row keeps the incomes apart, so each total comes from one trigger alone.
    for (const Row& r : {Row{byPerson, 9}, Row{byNone, 0}, Row{byRare, 8}, Row{byLimited, 0}}) {
        DropCoin* coin = AddCoin();
        Enter(r.t, coin);
        EXPECT_EQ(coin->TotalIncome(), r.income) << r.t->Name;
    }
}

TEST_F(MoneyEffects, AnEffectWithNoBoardCountsNothingAndSaysSo) {
    // The last argument, false, leaves the trigger outside the EffectTriggerManager object, which
    // the error text below says it must be created under.
    EffectTrigger* loose =
        AddTrigger({Effect({{"type", "AddMoney_ByEType"}, {"perAmount", 3}, {"EType", "Person"}})}, 1, {}, false);
    loose->Type = EffectTriggerType::Person;
    // Opened before the frame, because the error is logged while that frame runs.
    test::LogCapture log;
    rt.RunFrames(1);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "必须被创建在EffectTriggerManager对象下"));
    DropCoin* coin = AddCoin();
    Enter(loose, coin);
    // Only the base earning of 1 arrives; the effect adds nothing, although the trigger has the
    // type it asks for.
    EXPECT_EQ(coin->TotalIncome(), 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "AddMoney_ByEType"));
}

// The pick is the first index whose running sum is greater than r. For weights 10, 10, 0 the sums
// are 10, 20, 20: r = 9 gives index 0, while r = 10 and r = 19 give index 1. A leading zero weight
// is passed over because 0 is not greater than r = 0.
TEST(MoneyMath, WeightedPickWalksTheRunningSum) {
    struct Case {
        std::vector<int> weights;
        // The roll, from 0 up to the total minus 1; a larger one falls back to index 0.
        std::int64_t r;
        std::size_t index;
    };
    const std::vector<Case> cases = {
        {{10, 10, 0}, 0, 0},  {{10, 10, 0}, 9, 0}, {{10, 10, 0}, 10, 1}, {{10, 10, 0}, 19, 1},
        {{0, 0}, 0, 0},       {{0, 5, 5}, 0, 1},   {{3}, 2, 0},          {{1, 1}, 2, 0},  // past the end: the first
    };
    for (const auto& c : cases) EXPECT_EQ(MoneyMath::WeightedIndex(c.weights, c.r), c.index) << c.r;
}

TEST(MoneyMath, AZeroWeightIsNeverPickedWhileTheTotalIsPositive) {
    engine::Runtime rt;
    // A fixed seed makes the draws the same in every run.
    engine::Random::InitState(7);
    std::vector<int> counts(3, 0);
    for (int i = 0; i < 2000; ++i) ++counts[MoneyMath::PickWeighted({10, 10, 0})];
    EXPECT_EQ(counts[2], 0);
    // Equal weights give about 1000 of the 2000 draws each, with a standard deviation near 22, so
    // 800 leaves a wide margin while still catching a lopsided pick.
    EXPECT_GT(counts[0], 800);
    EXPECT_GT(counts[1], 800);
}

TEST_F(MoneyEffects, EmptyWeightedListsChangeNothingAndSaySo) {
    // Content refuses such lists; an asset made in code can still have them.
    EffectTrigger* t = AddTrigger({std::make_shared<Lottery_AddMoney>(), std::make_shared<MultipleMoney_Random>()}, 2);
    rt.RunFrames(1);
    // Opened after the start-up frame, so the warnings found below come from the coin's entry.
    test::LogCapture log;
    DropCoin* coin = AddCoin(5);
    Enter(t, coin);
    // The starting 5 plus the base earning of 2: the empty lottery adds nothing and the empty
    // multiplier leaves the money as it is.
    EXPECT_EQ(coin->TotalIncome(), 7);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Lottery_AddMoney"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "MultipleMoney_Random"));
}

// The cases are lists of unequal length, empty lists, an unknown type name and a rarity number
// outside the known ones.
TEST(MoneyEffectContent, PairedListsOfDifferentLengthsAreRefusedNamingTheField) {
    engine::Runtime rt;
    engine::Debug::SetConsoleEcho(false);
    struct Case {
        json asset;
        // The name of the field that the error text has to mention.
        std::string message;
    };
    const std::vector<Case> cases = {
        {{{"type", "Lottery_AddMoney"}, {"amounts", {1, 2}}, {"probabilitys", {1}}}, "probabilitys"},
        {{{"type", "MultipleMoney_Random"}, {"multiples", json::array()}, {"probabilitys", json::array()}}, "multiples"},
        {{{"type", "AddMoney_ByEType"}, {"perAmount", 1}, {"EType", "Dragon"}}, "EType"},
        {{{"type", "AddMoney_ByRarity"}, {"perAmount", 1}, {"Rarity", 9}}, "Rarity"},
    };
    for (const auto& c : cases) {
        // The collector is given the file name, and the joined text must repeat it so that a
        // content author can find the asset.
        engine::DataErrors errors("content/x.json");
        engine::ParseDataAsset(c.asset, errors);
        EXPECT_FALSE(errors.ok()) << c.asset.dump();
        EXPECT_NE(errors.Join().find("content/x.json"), std::string::npos) << errors.Join();
        EXPECT_NE(errors.Join().find(c.message), std::string::npos) << errors.Join();
    }
}

TEST_F(MoneyEffects, IntroductionsFillTheirTextsWithEditorValues) {
    engine::Settings::Set("locale", "en");
    // The texts are reset after the locale is set, so that the English ones are used below.
    engine::Localization::Reset();
    struct Case {
        json asset;
        std::string text;
    };
    // Numbers are written with up to seven significant digits and turn to exponent form for very
    // large or small values: 1/3 becomes 0.3333333, 1e7 becomes 1E+07 and 2.5e-5 becomes 2.5E-05.
    const std::vector<Case> cases = {
        {{{"type", "AddMoney_EffectSO"}, {"Value", 6}}, "Earns 6 more money"},
        {{{"type", "AddMoney_ByEType"}, {"perAmount", 4}, {"EType", json::array({"Person", "Monster"})}},
         "Earns 4 more for every <color=#B83EB9>Person,Monster</color> rune on the board"},
        {{{"type", "AddMoney_ByRarity"}, {"perAmount", 3}, {"Rarity", "Limited"}},
         "Earns 3 more for every <color=#FF2E2C>Limited</color> rune on the board"},
        {{{"type", "AddMoney_ChainLength"}, {"Value", 5}, {"isRemoveDuplicates", true}},
         "Earns 5 more for every different rune the coin passed before"},
        {{{"type", "AddMoney_ChainLength"}, {"Value", 2}}, "Earns 2 more for every rune the coin passed before"},
        {{{"type", "AddMoney_Growth"}, {"initEarn", 3}, {"Growth", 2}},
         "Earns 3 more, growing by 2 with every coin this play"},
        {{{"type", "AddMoney_TwoStage"}, {"amount", 2}, {"earn_0", 1}, {"earn_1", 8}},
         "Earns 1 more for the first 2 coins of a play, then 8"},
        {{{"type", "Lottery_AddMoney"}, {"amounts", {0, 2, 5}}, {"probabilitys", {1, 1, 1}}},
         "Earns one of 0,2,5 more at random"},
        {{{"type", "MultipleMoney_ETSO"}, {"Value", 1.0 / 3.0}}, "Multiplies the coin's money by 0.3333333"},
        {{{"type", "MultipleMoney_ETSO"}, {"Value", 2}}, "Multiplies the coin's money by 2"},
        {{{"type", "MultipleMoney_ETSO"}, {"Value", 1e7}}, "Multiplies the coin's money by 1E+07"},
        {{{"type", "MultipleMoney_Random"}, {"multiples", {0.5, 2.5e-5}}, {"probabilitys", {1, 1}}},
         "Multiplies the coin's money by one of 0.5x, 2.5E-05x at random"},
        {{{"type", "MultipleMoney_Random"}, {"multiples", {1.5, 2, 3}}, {"probabilitys", {1, 1, 1}}},
         "Multiplies the coin's money by one of 1.5x, 2x, 3x at random"},
    };
    for (const auto& c : cases) {
        auto shared = Effect(c.asset);
        ASSERT_TRUE(shared);
        // The shared asset is const, so a private copy is initialised instead. Clone returns a
        // unique_ptr to a base type; release hands the object over and the new unique_ptr owns it
        // under its effect type.
        auto e = std::unique_ptr<EffectTriggerSO>(static_cast<EffectTriggerSO*>(shared->Clone().release()));
        // No trigger is given: the introduction has to work from the asset's own values alone.
        e->Init(nullptr);
        EXPECT_EQ(e->GetIntroduce(), c.text);
    }
    // Settings outlive the test, so the English locale is removed again.
    engine::Settings::Clear();
}

}  // namespace
