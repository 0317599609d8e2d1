/*
 * Follows triggers on a board through their start, coin entries and the reset between plays. An
 * entry that counts pays the base earning, runs the effects in list order and then adds the
 * trigger to the coin's chain; it also spends a use and shows the earning as a floating number. A
 * spent trigger, a skipped coin or a coin of the wrong type stops all of this. Triggers are set up
 * first, then a frame is run so that they start, and only then do coins enter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/AddMoney_EffectSO.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/AddMoney_Growth.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/MultipleMoney_ETSO.h"
#include "support/BoardFixture.h"
#include "MyCommon/Audio/AudioManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "support/LogCapture.h"

namespace {

using nlohmann::json;

class EffectTriggerTest : public test::BoardFixture {};

TEST_F(EffectTriggerTest, ThreeUsesCountTheFirstThreeEntriesAndGreyOutUntilTheReset) {
    EffectTrigger* t = AddTrigger({}, 5);
    rt.RunFrames(1);
    DropCoin* a = AddCoin();
    DropCoin* b = AddCoin();
    std::vector<float> alphas;
    // The coins take turns: entries 1 and 3 pay the first coin 5 + 5 = 10, entry 2 pays the second
    // 5, and entry 4 finds no use left.
    for (DropCoin* coin : {a, b, a, b}) {
        Enter(t, coin);
        alphas.push_back(t->spriteRenderer->color.a);
    }
    // The third use already greys the sprite, because no use is left after it.
    EXPECT_EQ(alphas, (std::vector<float>{1, 1, 0.25f, 0.25f}));
    EXPECT_EQ(a->TotalIncome(), 10);
    EXPECT_EQ(b->TotalIncome(), 5) << "the fourth entry is ignored";
    EXPECT_EQ(b->chainET.size(), 1u) << "a spent trigger joins no chain";
    EXPECT_EQ(shown.size(), 3u);
    // Only the alpha changes with the uses.
    EXPECT_FLOAT_EQ(t->spriteRenderer->color.r, 0.2f);

    t->ResetDataAllSO();
    EXPECT_EQ(t->currentUseNumber(), 3);
    EXPECT_EQ(t->spriteRenderer->color.a, 1.0f);
    Enter(t, b);
    EXPECT_EQ(b->TotalIncome(), 10);
}

TEST_F(EffectTriggerTest, ItsSoundPlaysAtTheSavedEffectVolume) {
    // The test sets no volume on the source itself, so the 0.2 read at the end has to come from
    // this setting.
    Common::AudioManager::Instance()->SetSFXVolume(0.2f);
    EffectTrigger* t = AddTrigger({}, 1);
    auto* source = t->gameObject()->AddComponent<engine::AudioSource>();
    // Turned off so that only the entry can have started the sound.
    source->playOnAwake = false;
    t->audioSource = source;
    // The clip holds 800 samples at 8000 a second, so it lasts 0.1 seconds and is still playing
    // when it is checked straight after the entry.
    t->audioClip = engine::AudioClip::Create("chime", std::vector<float>(800, 0.1f), 1, 8000);
    rt.RunFrames(1);
    Enter(t, AddCoin());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip(), t->audioClip);
    EXPECT_FLOAT_EQ(source->volume(), 0.2f);
}

TEST_F(EffectTriggerTest, NoUsesMeansGreyFromTheStartAndNeverCounting) {
    for (int uses : {0, -4}) {
        EffectTrigger* t = AddTrigger({}, 5);
        // Set before the frame runs, because the trigger takes its number of uses when it starts.
        // A negative maximum gives 0 uses, not -4.
        t->MaxUseNumber = uses;
        rt.RunFrames(1);
        EXPECT_EQ(t->currentUseNumber(), 0);
        EXPECT_EQ(t->spriteRenderer->color.a, 0.25f);
        DropCoin* coin = AddCoin();
        Enter(t, coin);
        EXPECT_EQ(coin->TotalIncome(), 0);
        EXPECT_TRUE(coin->chainET.empty());
    }
}

TEST_F(EffectTriggerTest, AnIgnoredCoinSetsTheTriggerOffOnlyAfterLeavingItOnce) {
    EffectTrigger* t = AddTrigger({}, 4);
    rt.RunFrames(1);
    DropCoin* coin = AddCoin();
    t->AddTempIgnore(coin);
    Enter(t, coin);
    EXPECT_EQ(coin->TotalIncome(), 0);
    EXPECT_EQ(t->currentUseNumber(), 3) << "a skipped coin spends no use";
    // Leaving takes the coin off the skip list. Without this step the next entry would be skipped
    // like the first.
    Exit(t, coin);
    EXPECT_TRUE(t->tempIgnore.empty());
    Enter(t, coin);
    EXPECT_EQ(coin->TotalIncome(), 4);

    // The play's reset forgets the skip list too.
    DropCoin* other = AddCoin();
    t->AddTempIgnore(other);
    t->ResetDataAllSO();
    // This coin never left the trigger, so only the reset can have lifted the skip.
    Enter(t, other);
    EXPECT_EQ(other->TotalIncome(), 4);
}

TEST_F(EffectTriggerTest, ALimitedTriggerAnswersOnlyItsListedCoinTypes) {
    EffectTrigger* t = AddTrigger({}, 6);
    t->IsHaveLimit = true;
    t->onlyCallType = {DropCoinType::Plant};
    rt.RunFrames(1);
    test::LogCapture log;
    DropCoin* coin = AddCoin(0, DropCoinType::Coin);
    // A coin of the wrong type leaves no trace: it gets no income or chain link, spends no use and
    // logs nothing.
    Enter(t, coin);
    EXPECT_EQ(coin->TotalIncome(), 0);
    EXPECT_TRUE(coin->chainET.empty());
    EXPECT_EQ(t->currentUseNumber(), 3);
    EXPECT_FALSE(log.Contains("被触发"));
    DropCoin* plant = AddCoin(0, DropCoinType::Plant);
    Enter(t, plant);
    EXPECT_EQ(plant->TotalIncome(), 6);
    EXPECT_TRUE(log.Contains("效果区域：" + t->Name + " 被触发"));
}

TEST_F(EffectTriggerTest, TheFloatingNumberShowsTheEntrysNominalEarningAtTheTrigger) {
    EffectTrigger* loss = AddTrigger({}, -50, {1.5f, -2, 0});
    EffectTrigger* mixed = AddTrigger({Effect({{"type", "AddMoney_EffectSO"}, {"Value", 7}})}, -7);
    rt.RunFrames(1);
    DropCoin* coin = AddCoin(20);
    // The coin holds 20 and the trigger takes 50. The total stops at 0 instead of going to -30,
    // while the number shown is still the full -50.
    Enter(loss, coin);
    EXPECT_EQ(coin->TotalIncome(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].earn, -50);
    EXPECT_FLOAT_EQ(shown[0].position.x, 1.5f);
    EXPECT_FLOAT_EQ(shown[0].position.y, -2);
    EXPECT_EQ(loss->showEarn, 0) << "zeroed after the entry";

    // The base of -7 and the effect's 7 add up to 0, and that 0 is still shown.
    Enter(mixed, coin);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].earn, 0);
    EXPECT_EQ(mixed->currentUseNumber(), 2) << "an entry that earns nothing still spends its use";
    EXPECT_EQ(coin->chainET.size(), 2u);
}

TEST_F(EffectTriggerTest, EffectsRunAfterTheBaseEarningInListOrderAndTheChainGrowsAfterThem) {
    EffectTrigger* first = AddTrigger({});
    // The order decides the result. With the multiplier first, the first entry would give 1 * 2 +
    // 100 = 102 instead of 202; if the chain grew before the effects ran, its length of 2 would
    // give (1 + 200) * 2 = 402.
    EffectTrigger* t = AddTrigger(
        {Effect({{"type", "AddMoney_ChainLength"}, {"Value", 100}}), Effect({{"type", "MultipleMoney_ETSO"}, {"Value", 2}})},
        1);
    rt.RunFrames(1);
    DropCoin* coin = AddCoin();
    Enter(first, coin);
    Enter(t, coin);   // (0 + 1 + 100 * 1) * 2
    EXPECT_EQ(coin->TotalIncome(), 202);
    Enter(t, coin);   // (202 + 1 + 100 * 2) * 2: the chain holds first, t
    EXPECT_EQ(coin->TotalIncome(), 806);
    // The chain records entries, not distinct triggers, so the same trigger stands in it twice.
    ASSERT_EQ(coin->chainET.size(), 3u);
    EXPECT_EQ(coin->chainET[0].get(), first);
    EXPECT_EQ(coin->chainET[1].get(), t);
    EXPECT_EQ(coin->chainET[2].get(), t);
}

TEST_F(EffectTriggerTest, TwoTriggersOfOneTemplateCountTheirPlaysApart) {
    auto list = std::make_shared<EffectTriggerListSO>();
    engine::DataErrors errors("catalogue");
    list->FromJson({{"rangeSprite", {{"shape", "ring"}, {"size", 32}}},
                    {"soundFolder", dir.path().string() + "/"},
                    {"effects",
                     {{{"ID", 0},
                       {"Name", "Rune_Sprout"},
                       {"sprite", {{"shape", "circle"}, {"size", 16}}},
                       {"sound", "none"},
                       {"effects", {{{"type", "AddMoney_Growth"}, {"initEarn", 10}, {"Growth", 5}}}}}}}},
                   errors);
    ASSERT_TRUE(errors.ok()) << errors.Join();
    EffectTrigger* a = list->CreateEffectTrigger(0);
    EffectTrigger* b = list->CreateEffectTrigger(0);
    ASSERT_TRUE(a && b);
    // Both triggers are put on the board by hand before the frame in which they start; the last
    // check expects their effects to be bound to this board.
    for (EffectTrigger* t : {a, b}) {
        t->transform()->SetParent(board->transform());
        board->effectTriggers.emplace_back(t);
    }
    rt.RunFrames(1);
    ASSERT_EQ(a->effects().size(), 1u);
    // Each trigger runs its own copy of the effect. Sharing one would mix the growth of both and
    // write it into the template.
    EXPECT_NE(a->effects()[0].get(), b->effects()[0].get());
    EXPECT_NE(a->effects()[0].get(), list->GetETData(0)->_effects_Original[0].get());

    DropCoin* c1 = AddCoin();
    DropCoin* c2 = AddCoin();
    DropCoin* c3 = AddCoin();
    // The first trigger pays 10 and then 10 + 5 = 15. The second is entered for the first time
    // after that and must still pay 10.
    Enter(a, c1);
    Enter(a, c2);
    Enter(b, c3);
    EXPECT_EQ(c2->TotalIncome(), 15);
    EXPECT_EQ(c3->TotalIncome(), 10) << "b's growth is its own";
    auto* shared = dynamic_cast<const AddMoney_Growth*>(list->GetETData(0)->_effects_Original[0].get());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->currentEarn(), 0) << "play never touches the authored asset";
    EXPECT_EQ(a->effects()[0]->boundTrigger(), a);
    EXPECT_EQ(a->effects()[0]->boundManager(), board);
}

TEST_F(EffectTriggerTest, TriggersInRangeAreTheOthersWithinTheRadiusOnXAndY) {
    EffectTrigger* centre = AddTrigger({}, 0, {0, 0, 0});
    EffectTrigger* same = AddTrigger({}, 0, {0, 0, 5});  // z does not count
    EffectTrigger* near = AddTrigger({}, 0, {0.6f, 0.8f, 0});
    AddTrigger({}, 0, {1.0f, 0.1f, 0});
    rt.RunFrames(1);
    // A radius of 0 still reaches a trigger at the same x and y, but the centre itself is left out
    // of its own result.
    centre->effectRadius = 0;
    EXPECT_EQ(centre->GetEffectRangeET(), (std::vector<EffectTrigger*>{same}));
    // The edge counts: 0.6 and 0.8 give a squared distance of 0.36 + 0.64 = 1, which is in range,
    // while 1.0 and 0.1 give 1.01, which is not.
    centre->effectRadius = 1;
    EXPECT_EQ(centre->GetEffectRangeET(), (std::vector<EffectTrigger*>{same, near}));
    centre->effectRadius = -1;  // squared it would reach as far as 1
    EXPECT_TRUE(centre->GetEffectRangeET().empty());
}

TEST_F(EffectTriggerTest, ContainedEffectsAreFoundByKindInListOrder) {
    EffectTrigger* t = AddTrigger({Effect({{"type", "MultipleMoney_ETSO"}, {"Value", 2}}),
                                   Effect({{"type", "AddMoney_EffectSO"}, {"Value", 1}}),
                                   Effect({{"type", "AddMoney_EffectSO"}, {"Value", 2}})});
    rt.RunFrames(1);
    AddMoney_EffectSO* found = nullptr;
    ASSERT_TRUE(t->GetContainSO<AddMoney_EffectSO>(found));
    EXPECT_EQ(found->Value, 1);
    // Asking for the base type matches whatever effect comes first in the list.
    EffectTriggerSO* any = nullptr;
    ASSERT_TRUE(t->GetContainSO<EffectTriggerSO>(any));
    EXPECT_EQ(any, t->effects()[0].get());
    // The pointer starts out set, so the null check proves that a failed search clears it.
    AddMoney_Growth sentinel;
    AddMoney_Growth* none = &sentinel;
    EXPECT_FALSE(t->GetContainSO<AddMoney_Growth>(none));
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(t->GetContainSO<MultipleMoney_ETSO>());
}

TEST_F(EffectTriggerTest, TheRangeMarkerTakesTwiceTheRadius) {
    auto* go = engine::GameObject::Create("marker");
    go->SetActive(false);
    EffectTrigger* t = AddTrigger({});
    // The marker sits on its own object, so switching it on and off leaves the trigger active.
    t->rangeShow = go->AddComponent<engine::SpriteRenderer>();
    t->effectRadius = 1.25f;
    t->ShowEffectRange(true);
    EXPECT_TRUE(go->activeSelf());
    // The size is a diameter: 2 * 1.25 = 2.5.
    EXPECT_FLOAT_EQ(t->rangeShow->size.x, 2.5f);
    t->ShowEffectRange(false);
    EXPECT_FALSE(go->activeSelf());
}

}  // namespace
