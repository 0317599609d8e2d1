/*
 * Loads the shipped progression, unlock and money assets through the engine's asset database,
 * using the keys held by the managers, and checks that their numbers agree with each other: list
 * lengths against level caps, thresholds against rewards, reward ids against the effect catalogue.
 * The fixture keeps a runtime and a log capture alive for those loads. The last test needs
 * neither: it hands broken JSON straight to the parser and expects errors that name both file and
 * field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Currency/CurrencySOAsset.h"
#include "Currency/GoldCoinManager.h"
#include "DropCoin/DropCoinManager.h"
#include "ETManualData.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "ETManualManager.h"
#include "PlayerDataManager.h"
#include "PlayerDataTables.h"
#include "engine/Engine.h"
#include "engine/assets/AssetDatabase.h"
#include "platform/IntervalReward.h"
#include "support/LogCapture.h"

namespace {

class PlayLoopContent : public ::testing::Test {
  protected:
    void SetUp() override { engine::Debug::SetConsoleEcho(false); }
    template <class T>
    engine::AssetHandle<T> Load(const std::string& key) {
        // The check here is not fatal, because gtest's ASSERT macros need a function returning
        // void. A failed load therefore returns an empty handle, and callers must assert on it
        // before dereferencing.
        auto h = engine::AssetDatabase::Current().Load<T>(key);
        EXPECT_TRUE(h) << key << " did not load: " << (log.lines().empty() ? "" : log.lines().back().text);
        return h;
    }
    static bool StrictlyRising(const std::vector<int>& v) {
        // Searches for a neighbour pair that fails to rise, so equal values count as a failure:
        // {10, 20, 20} is rejected at the second 20. An empty or one-element list passes.
        return std::adjacent_find(v.begin(), v.end(), [](int a, int b) { return b <= a; }) == v.end();
    }
    // Declared before rt, so it is constructed first and destroyed last, and covers the runtime's
    // whole lifetime.
    test::LogCapture log;
    engine::Runtime rt;
};

TEST_F(PlayLoopContent, ProgressionTablesCoverEveryLevel) {
    auto t = Load<PlayerDataTables>(PlayerDataManager::tablesKey);
    ASSERT_TRUE(t);
    struct Row {
        const char* list;
        std::size_t size;
        int needed;
    };
    // A price list needs one entry per step between levels, while a value list also needs one for
    // level 0. With a cap of 3 that means 3 prices but 4 values, for levels 0 to 3.
    const std::vector<Row> rows = {
        {"nextPrices_AwardLevel", t->nextPrices_AwardLevel.size(), t->MaxAwardLevel},
        {"nextPrices_CapacityLevel", t->nextPrices_CapacityLevel.size(), t->MaxCapacityLevel},
        {"capacityLevel", t->capacityLevel.size(), t->MaxCapacityLevel + 1},
        {"nextPrices_EarnLevel", t->nextPrices_EarnLevel.size(), t->MaxEarnLevel},
        {"earnLevel", t->earnLevel.size(), t->MaxEarnLevel + 1},
        {"nextPrices_ChestLevel", t->nextPrices_ChestLevel.size(), t->MaxChestLevel},
        {"nextPrices_Chest10Level", t->nextPrices_Chest10Level.size(), t->MaxChest10Level},
        {"nextPrices_DropCoinLevel", t->nextPrices_DropCoinLevel.size(), t->MaxDropCoinLevel},
    };
    // Surplus entries are allowed. A negative cap would turn into a huge size_t in the cast and
    // fail here too.
    for (const auto& r : rows) EXPECT_GE(r.size, static_cast<std::size_t>(r.needed)) << r.list;
    // Every upgrade gives more than the level below it.
    EXPECT_TRUE(StrictlyRising(t->capacityLevel));
    EXPECT_TRUE(StrictlyRising(t->earnLevel));
    // As the lists rise, a positive first entry makes the later ones positive as well. An empty
    // list passes the rising check, but at(0) throws on it and fails the test.
    EXPECT_GT(t->capacityLevel.at(0), 0);
    EXPECT_GT(t->earnLevel.at(0), 0);
}

TEST_F(PlayLoopContent, UnlockThresholdsPairWithNewCatalogueIds) {
    auto d = Load<ETManualData>(ETManualManager::dataKey);
    ASSERT_TRUE(d);
    // The two lists are parallel: the threshold at an index belongs to the reward at the same
    // index.
    EXPECT_EQ(d->UnlockLimit.size(), d->UnlockReward.size());
    EXPECT_FALSE(d->UnlockLimit.empty());
    // Ids unlocked on a fresh install must be in the catalogue; a reward must be one of the others,
    // or its threshold could never unlock anything.
    std::set<int> starters;
    std::stringstream in(ETManualManager::InitUnlockIDs);
    for (std::string part; std::getline(in, part, ',');) starters.insert(std::stoi(part));
    // Checked against the shipped catalogue itself, not only the size the unlock data claims.
    auto catalogue = EffectTriggerListSO::LoadFile(std::string(ZORBEL_CONTENT_DIR) + "/" + EffectTriggerListSO::kContentKey);
    ASSERT_TRUE(catalogue);
    // The parser checks reward ids against this stored count, so it has to follow the real
    // catalogue whenever that grows or shrinks.
    EXPECT_EQ(d->catalogueSize, catalogue->Count());
    for (int id : starters) EXPECT_TRUE(catalogue->IsValidID(id)) << id;
    std::set<int> rewards;
    for (int id : d->UnlockReward) {
        EXPECT_TRUE(catalogue->IsValidID(id)) << id;
        EXPECT_EQ(starters.count(id), 0u) << id;
        EXPECT_TRUE(rewards.insert(id).second) << "reward " << id << " twice";
    }
    for (int limit : d->UnlockLimit) EXPECT_GT(limit, 0);
}

TEST_F(PlayLoopContent, MoneyAndRewardAssets) {
    auto money = Load<CurrencySOAsset>(GoldCoinManager::currencyKey);
    ASSERT_TRUE(money);
    EXPECT_EQ(money->currency.initValue, 200);
    EXPECT_FALSE(money->currency.Key.empty());

    auto refill = Load<platform::IntervalReward>(DropCoinManager::dailyRewardKey);
    auto daily = Load<platform::IntervalReward>(PlayerDataManager::dailyRefreshKey);
    ASSERT_TRUE(refill && daily);
    EXPECT_EQ(refill->period, platform::IntervalReward::Period::Interval);
    EXPECT_EQ(refill->intervalSeconds, 300);  // one coin every five minutes
    EXPECT_EQ(refill->rewardPerInterval, 1);
    EXPECT_EQ(daily->period, platform::IntervalReward::Period::CalendarDay);
    EXPECT_NE(refill->key, daily->key);  // their saved states must not mix
}

TEST(PlayLoopData, BadTableValuesNameTheFileAndField) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Each text is valid JSON, so the rejection comes from the asset parser and not from
    // json::parse. With a catalogueSize of 5 the valid ids are 0 to 4, which makes a reward of 5
    // the first one out of range.
    const std::vector<Case> cases = {
        {R"({"type": "PlayerDataTables", "capacityLevel": [20, -1]})", "capacityLevel[1]"},
        {R"({"type": "PlayerDataTables", "MaxEarnLevel": "twenty"})", "MaxEarnLevel"},
        {R"({"type": "ETManualData", "catalogueSize": 5, "UnlockLimit": [1, 2], "UnlockReward": [3]})",
         "UnlockReward"},
        {R"({"type": "ETManualData", "catalogueSize": 5, "UnlockLimit": [1], "UnlockReward": [5]})",
         "UnlockReward[0]"},
        {R"({"type": "MyCommon/CurrencySO", "Name": "Money", "Key": "", "initValue": 1})", "Key"},
    };
    for (const auto& c : cases) {
        engine::DataErrors errors("content/x.json");
        EXPECT_EQ(engine::ParseDataAsset(nlohmann::json::parse(c.json), errors), nullptr) << c.json;
        EXPECT_NE(errors.Join().find(std::string("content/x.json")), std::string::npos) << errors.Join();
        EXPECT_NE(errors.Join().find(c.field), std::string::npos) << errors.Join();
    }
}

}  // namespace
