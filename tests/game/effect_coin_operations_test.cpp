/*
 * Checks the two coin helpers that effects share: making a new coin from one that set a trigger
 * off, and ending a coin with or without payment. Both tests work on coins and triggers from the
 * board fixture and look at the state left on the coin.
 */
#include <gtest/gtest.h>

#include "DropCoin/DropCoinManager.h"
#include "PlayerDataManager.h"
#include "EffectTrigger/EffectTriggerSO/Interface/EffectTriggerSOUtilities.h"
#include "support/BoardFixture.h"
#include "support/LogCapture.h"

namespace {

class EffectCoinOperations : public test::BoardFixture {};

TEST_F(EffectCoinOperations, ACopyIsAFreshLiveCoinAtTheTrigger) {
    EffectTrigger* t = AddTrigger({}, 3, {2, 1, 0});
    rt.RunFrames(1);
    DropCoin* coin = AddCoin();
    // The entry gives the original an income of 3 and a chain link, so the checks below can tell a
    // fresh coin from a clone of its state.
    Enter(t, coin);
    ASSERT_EQ(coin->TotalIncome(), 3);

    engine::GameObject* copy = EffectTriggerSOUtilities::CopyDropCoin(t, coin);
    ASSERT_NE(copy, nullptr);
    DropCoin* made = copy->GetComponent<DropCoin>();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, coin);
    EXPECT_EQ(made->TotalIncome(), PlayerDataManager::Instance()->GetDropCoinEarn())
        << "a copy starts with the starting earning, not what the original earned";
    EXPECT_TRUE(made->chainET.empty());
    EXPECT_FLOAT_EQ(copy->transform()->position().x, 2);
    EXPECT_FLOAT_EQ(copy->transform()->position().y, 1);
}

TEST_F(EffectCoinOperations, AnUnpaidEndDestroysTheCoinAndAPaidOneSwitchesItOff) {
    DropCoinManager* manager = DropCoinManager::Instance();
    ASSERT_NE(manager, nullptr);
    DropCoin* coin = AddCoin(40);
    DropCoin* unpaid = manager->CreateDropCoin(coin->gameObject())->GetComponent<DropCoin>();
    DropCoin* paid = manager->CreateDropCoin(coin->gameObject())->GetComponent<DropCoin>();
    test::LogCapture log;
    EffectTriggerSOUtilities::FinalityDropCoin(unpaid, false);
    EXPECT_TRUE(unpaid->isDestroy);
    // Read before the paid call, so the message must come from the unpaid end.
    EXPECT_TRUE(log.Contains("FinalityDropCoin"));
    EffectTriggerSOUtilities::FinalityDropCoin(paid, true);
    EXPECT_FALSE(paid->gameObject()->activeSelf());
    // No check follows: the call only has to return.
    EffectTriggerSOUtilities::FinalityDropCoin(nullptr, false);  // nothing to end
}

}  // namespace
