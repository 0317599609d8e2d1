/*
 * Runs a real PlayerDataManager over a scratch store and checks its upgrade levels, daily purchase
 * counts and prices, both through its getters and in the saved keys. Make builds the manager, and
 * stored values are read at that point, so a test that seeds the store has to do it first. Two
 * kinds of time are in play: the runtime's seconds bring on the first daily claim, while the fake
 * clock's date decides whether a later claim resets the counts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "PlayLoopScene.h"

using Common::PlayerPrefsExtend;
using playloop_test::FakeClock;
using playloop_test::StoreScope;

namespace {

// Make fills daily, which stays null until then; a test that shares the reward with another
// component calls Make first.
class PlayerDataTest : public ::testing::Test {
  protected:
    // The manager as the scene places it: its daily reward on a fake clock, tables from content.
    PlayerDataManager* Make() {
        daily = std::make_shared<platform::IntervalReward>();
        daily->key = "TestDaily";
        daily->period = platform::IntervalReward::Period::CalendarDay;
        daily->SetClock(clock);
        auto* go = engine::GameObject::Create("PlayerData");
        // The object stays inactive until dailyRefresh is assigned, so set-up that runs on
        // activation finds the reward in place.
        go->SetActive(false);
        auto* pd = go->AddComponent<PlayerDataManager>();
        pd->dailyRefresh = daily;
        go->SetActive(true);
        return pd;
    }
    // Members are built in this order and destroyed in reverse, so the store exists before the
    // runtime starts and outlives it.
    StoreScope store;
    test::LogCapture log;
    engine::Runtime rt;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<platform::IntervalReward> daily;
};

// Upgrades start at 0, but the purchase counts start at their maximum, which means nothing can be
// bought. The claim then turns 20, 10 and 10 into 0, and the prices become those of a first
// purchase.
TEST_F(PlayerDataTest, FreshStartIsSoldOutUntilTheFirstDailyClaim) {
    auto* pd = Make();
    EXPECT_EQ(pd->currentAwardLevel(), 0);
    EXPECT_EQ(pd->currentCapacityLevel(), 0);
    EXPECT_EQ(pd->currentEarnLevel(), 0);
    EXPECT_EQ(pd->currentChestLevel(), 20);
    EXPECT_EQ(pd->currentChest10Level(), 10);
    EXPECT_EQ(pd->currentDropCoinLevel(), 10);
    // Sold out until the first claim: each count saved at its maximum (20 chests a day, 10 of the others).
    EXPECT_EQ(PlayerPrefsExtend::GetInt(PlayerDataManager::saveKey_ChestPrice, -1), 20);
    for (const char* key : {PlayerDataManager::saveKey_Chest10Price, PlayerDataManager::saveKey_DropCoinPrice})
        EXPECT_EQ(PlayerPrefsExtend::GetInt(key, -1), 10) << key;
    EXPECT_EQ(PlayerPrefsExtend::GetInt(PlayerDataManager::saveKey_AwardLevel, -1), 0);

    // 0.9 and then 0.2 seconds add up to 1.1, so the two checks stand on either side of the
    // one-second mark.
    rt.AdvanceSeconds(0.9);
    EXPECT_EQ(pd->currentChestLevel(), 20);  // the claim comes a second after set-up
    rt.AdvanceSeconds(0.2);
    EXPECT_EQ(pd->currentChestLevel(), 0);
    EXPECT_EQ(pd->currentChest10Level(), 0);
    EXPECT_EQ(pd->currentDropCoinLevel(), 0);
    EXPECT_EQ(PlayerPrefsExtend::GetInt(PlayerDataManager::saveKey_DropCoinPrice, -1), 0);
    EXPECT_EQ(pd->GetPrice_ChestLevel(), 10);
    EXPECT_EQ(pd->GetPrice_Chest10Level(), 10000);
    EXPECT_EQ(pd->GetPrice_DropCoinLevel(), 100);
    EXPECT_TRUE(log.Contains("_DailyRefresh：刷新价格等数据"));
}

TEST_F(PlayerDataTest, AClaimWithNoNewDayLeavesTheCountsAlone) {
    auto* pd = Make();
    // The first claim has to be over before the counts are set, or it would wipe them and the
    // check below would prove nothing.
    rt.AdvanceSeconds(1.1);
    pd->currentChestLevel(10);
    pd->currentDropCoinLevel(3);
    clock->now += 60;  // the same day
    pd->TryDailyRefresh();
    EXPECT_EQ(pd->currentChestLevel(), 10);
    EXPECT_EQ(pd->currentDropCoinLevel(), 3);
    // 86400 seconds are one day, so the CalendarDay period has turned over and the same call now
    // resets the counts.
    clock->now += 86400;
    pd->TryDailyRefresh();
    EXPECT_EQ(pd->currentChestLevel(), 0);
    EXPECT_EQ(pd->currentAwardLevel(), 0);  // upgrades are never reset
}

TEST_F(PlayerDataTest, SettersClampToTheirRangeAndSave) {
    // One row per counter, so a single loop puts all six through the same checks. Setter and
    // getter share a name and differ only in the argument, hence the small lambdas.
    struct Counter {
        const char* key;
        std::function<void(PlayerDataManager&, int)> set;
        std::function<int(PlayerDataManager&)> get;
        int max;
    };
    const std::vector<Counter> counters = {
        {PlayerDataManager::saveKey_AwardLevel, [](auto& p, int v) { p.currentAwardLevel(v); },
         [](auto& p) { return p.currentAwardLevel(); }, 10},
        {PlayerDataManager::saveKey_CapacityLevel, [](auto& p, int v) { p.currentCapacityLevel(v); },
         [](auto& p) { return p.currentCapacityLevel(); }, 4},
        {PlayerDataManager::saveKey_EarnLevel, [](auto& p, int v) { p.currentEarnLevel(v); },
         [](auto& p) { return p.currentEarnLevel(); }, 20},
        {PlayerDataManager::saveKey_ChestPrice, [](auto& p, int v) { p.currentChestLevel(v); },
         [](auto& p) { return p.currentChestLevel(); }, 20},
        {PlayerDataManager::saveKey_Chest10Price, [](auto& p, int v) { p.currentChest10Level(v); },
         [](auto& p) { return p.currentChest10Level(); }, 10},
        {PlayerDataManager::saveKey_DropCoinPrice, [](auto& p, int v) { p.currentDropCoinLevel(v); },
         [](auto& p) { return p.currentDropCoinLevel(); }, 10},
    };
    auto* pd = Make();
    for (const auto& c : counters) {
        // For the capacity, whose maximum is 4, the inputs -1, 1, 4, 5 and 2147483647 must read
        // back as 0, 1, 4, 4 and 4. The last input is the largest int, where arithmetic done
        // before the clamp would overflow.
        for (auto [value, expected] : std::vector<std::pair<int, int>>{
                 {-1, 0}, {1, 1}, {c.max, c.max}, {c.max + 1, c.max}, {2147483647, c.max}}) {
            c.set(*pd, value);
            EXPECT_EQ(c.get(*pd), expected) << c.key << " " << value;
            // The fallback -7 lies outside each range, so a key that was not saved cannot pass for
            // an expected value.
            EXPECT_EQ(PlayerPrefsExtend::GetInt(c.key, -7), expected) << c.key << " " << value;
        }
    }
}

TEST_F(PlayerDataTest, StoredLevelsOutsideTheirRangeLoadClampedAndAreSavedBack) {
    // Seeded before Make, because the manager loads its levels during set-up. 7 is above the
    // capacity's maximum of 4 and -3 is below 0; the chest count 4 is in range and must come
    // through unchanged.
    PlayerPrefsExtend::SaveInt(PlayerDataManager::saveKey_CapacityLevel, 7);
    PlayerPrefsExtend::SaveInt(PlayerDataManager::saveKey_EarnLevel, -3);
    PlayerPrefsExtend::SaveInt(PlayerDataManager::saveKey_ChestPrice, 4);
    auto* pd = Make();
    EXPECT_EQ(pd->currentCapacityLevel(), 4);
    EXPECT_EQ(PlayerPrefsExtend::GetInt(PlayerDataManager::saveKey_CapacityLevel), 4);
    EXPECT_EQ(pd->currentEarnLevel(), 0);
    EXPECT_EQ(PlayerPrefsExtend::GetInt(PlayerDataManager::saveKey_EarnLevel), 0);
    // No runtime time has passed, so the first daily claim has not yet cleared this count.
    EXPECT_EQ(pd->currentChestLevel(), 4);
    EXPECT_EQ(pd->GetDropCoinCapacity(), 90);
}

TEST_F(PlayerDataTest, PricesFollowThePurchaseCounts) {
    struct Case {
        const char* what;
        std::function<int(PlayerDataManager&)> price;
        // Used only in the failure message; the count that matters is the one captured inside
        // price.
        int count;
        int expected;
    };
    // Each helper returns a function that sets the count and then reads the price, so a row does
    // not depend on the one before it. n is captured by value because the function outlives the
    // helper's call.
    auto chest = [](int n) {
        return [n](PlayerDataManager& p) {
            p.currentChestLevel(n);
            return p.GetPrice_ChestLevel();
        };
    };
    auto chest10 = [](int n) {
        return [n](PlayerDataManager& p) {
            p.currentChest10Level(n);
            return p.GetPrice_Chest10Level();
        };
    };
    auto coins = [](int n) {
        return [n](PlayerDataManager& p) {
            p.currentDropCoinLevel(n);
            return p.GetPrice_DropCoinLevel();
        };
    };
    // The pairs sit on either side of a price step: ten chests go from 10000 at count 4 to 20000
    // at 5, drop coins from 5000 at 3 to 10000 at 4. Count 19 is the last chest that still has a
    // price.
    const std::vector<Case> cases = {
        {"chest", chest(6), 6, 1000},         {"chest", chest(19), 19, 1000},
        {"ten chests", chest10(4), 4, 10000}, {"ten chests", chest10(5), 5, 20000},
        {"drop coin", coins(3), 3, 5000},     {"drop coin", coins(4), 4, 10000},
    };
    auto* pd = Make();
    for (const auto& c : cases) EXPECT_EQ(c.price(*pd), c.expected) << c.what << " " << c.count;
    // At the maximum nothing more is sold: the list has no price there.
    pd->currentChestLevel(20);
    EXPECT_THROW(pd->GetPrice_ChestLevel(), std::out_of_range);
    // The content tables for the upgrades.
    pd->currentEarnLevel(3);
    EXPECT_EQ(pd->GetDropCoinEarn(), 4);
    EXPECT_EQ(pd->GetPrice_EarnLevel(), 350);
    pd->currentCapacityLevel(1);
    EXPECT_EQ(pd->GetDropCoinCapacity(), 30);
    EXPECT_EQ(pd->GetPrice_CapacityLevel(), 2000);
}

TEST_F(PlayerDataTest, RaisingTheCapacityRedrawsTheStockLabelAndKeepsTheStock) {
    auto* drop = engine::GameObject::Create("DropCoinManager")->AddComponent<DropCoinManager>();
    auto* label = engine::GameObject::Create("label");
    label->ReplaceTransform<engine::RectTransform>();
    drop->dropCoin_Text = label->AddComponent<engine::Text>();
    // Make creates daily, so it runs before the assignment below, and both come before the first
    // frame.
    auto* pd = Make();
    drop->dailyReward = daily;  // any reward: this test never lets its claim come
    rt.RunFrames(1);
    drop->AddDropCoin(12);
    EXPECT_EQ(drop->dropCoin_Text->text, "12/20");
    // No frame runs between this setter and the check, so the label has to be redrawn within the
    // call itself. Level 0 holds 20 and level 1 holds 30.
    pd->currentCapacityLevel(pd->currentCapacityLevel() + 1);
    EXPECT_EQ(drop->dropCoin_Text->text, "12/30");
    EXPECT_EQ(drop->currentDropCoinAmount(), 12);
}

}  // namespace
