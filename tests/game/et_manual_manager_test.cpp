/*
 * Checks the manual's list of unlocked trigger ids: reading it from a comma-separated save, adding
 * to it, writing it back, and picking the next reward or a random id from it. The manager reads
 * the save when it is created, so a test that needs its own list stores the text before it asks
 * for the instance. Usable ids are kept in ascending order, and ids outside the catalogue are
 * refused but stay in the save.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "PlayLoopScene.h"

using Common::PlayerPrefsExtend;
using playloop_test::StoreScope;

namespace {

class ETManualTest : public ::testing::Test {
  protected:
    ETManualManager* Make() { return ETManualManager::Instance(); }
    // Declared before the runtime, so it is set up first and outlives it.
    StoreScope store;
    test::LogCapture log;
    engine::Runtime rt;
};

// The size of the shipped catalogue: its first id past the end.
int ShippedCount() {
    return EffectTriggerListSO::LoadFile(std::string(ZORBEL_CONTENT_DIR) + "/" + EffectTriggerListSO::kContentKey)->Count();
}

// Both ends are included, so Range(0, 18) gives nineteen ids.
std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

TEST_F(ETManualTest, SavedListsLoadSortedSkippingWhatDoesNotParse) {
    struct Case {
        const char* what;
        bool saved;
        std::string text;
        std::vector<int> expected;
    };
    // No save gives the starting ids 0 to 18, but a saved empty string gives none, so the two must
    // be told apart. 4294967303 is 2^32 + 7: cut to 32 bits it would turn up as a second 7 instead
    // of being dropped.
    const std::vector<Case> cases = {
        {"nothing saved", false, "", Range(0, 18)},
        {"empty string", true, "", {}},
        {"junk and empty parts", true, "3,1,x,,2", {1, 2, 3}},
        {"white space and signs", true, " 4 ,+2,-0", {0, 2, 4}},
        {"duplicates stay", true, "5,5", {5, 5}},
        {"past 32 bits", true, "7,4294967303", {7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefsExtend::DeleteAll();
        if (c.saved) PlayerPrefsExtend::SaveString(ETManualManager::Save_UnlockIDs, c.text);
        // A new runtime per case brings a new manager, which reads the text just saved.
        engine::Runtime run;
        EXPECT_EQ(ETManualManager::Instance()->unlock_IDs(), c.expected);
    }
    // Parts that do not parse are dropped without an error, unlike numbers outside the catalogue.
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(ETManualTest, SavedIdsOutsideTheCatalogueAreRefusedWithAnError) {
    // The first id past the shipped catalogue's last one.
    const std::string past = std::to_string(ShippedCount());
    PlayerPrefsExtend::SaveString(ETManualManager::Save_UnlockIDs, "1," + past + ",-3,22,999999");
    auto* m = Make();
    EXPECT_EQ(m->unlock_IDs(), (std::vector<int>{1, 22}));
    // One error each for the id just past the end, -3 and 999999. The test relies on the shipped
    // catalogue still holding id 22.
    EXPECT_EQ(log.Count(engine::LogType::Error), 3);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "refused saved trigger id " + past));
}

TEST_F(ETManualTest, SavedIdsOutsideTheCatalogueStayInTheSaveUnused) {
    // Written by a version with a larger catalogue: its ids come back if that version runs again.
    PlayerPrefsExtend::SaveString(ETManualManager::Save_UnlockIDs, "1,998,-3,22,999999");
    auto* m = Make();
    m->UnlockIDs({21});
    EXPECT_EQ(m->unlock_IDs(), (std::vector<int>{1, 21, 22}));
    // The refused ids are merged back in and sorted with the usable ones, so -3 comes first and
    // 998 and 999999 come last.
    EXPECT_EQ(PlayerPrefsExtend::GetString(ETManualManager::Save_UnlockIDs), "-3,1,21,22,998,999999");
}

TEST_F(ETManualTest, UnlockAddsNewIdsOnceAndSavesAscending) {
    auto* m = Make();
    // 3 is already among the starting ids and 21 is given twice, so the list grows by one.
    m->UnlockIDs({21, 3, 21});
    std::vector<int> expected = Range(0, 18);
    expected.push_back(21);
    EXPECT_EQ(m->unlock_IDs(), expected);
    EXPECT_EQ(PlayerPrefsExtend::GetString(ETManualManager::Save_UnlockIDs),
              "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,21");
    // An id from outside that the catalogue does not hold unlocks nothing.
    m->UnlockIDs({ShippedCount(), -1, 20});
    EXPECT_EQ(m->unlock_IDs().back(), 21);
    // Nineteen starting ids plus 21 and 20.
    EXPECT_EQ(m->unlock_IDs().size(), 21u);
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);
}

TEST_F(ETManualTest, DuplicatesSurviveTheNextSave) {
    PlayerPrefsExtend::SaveString(ETManualManager::Save_UnlockIDs, "5,2,5");
    // Unlocking nothing still writes the save, which is how the sorted text gets there.
    Make()->UnlockIDs({});
    EXPECT_EQ(PlayerPrefsExtend::GetString(ETManualManager::Save_UnlockIDs), "2,5,5");
}

TEST_F(ETManualTest, NextUnlockIsTheFirstMetThresholdNotYetUnlocked) {
    struct Case {
        std::vector<int> unlockFirst;
        int total;
        int expected;
    };
    // In order: each case unlocks its ids on top of the earlier ones.
    const std::vector<Case> cases = {
        {{}, 60, 21},   {{}, 100, 20},   {{}, 50, 21},  // a total equal to a threshold qualifies
        {{}, 49, -999}, {{20}, 100, 21}, {{21}, 100, -999}, {{}, 60, -999},
    };
    // Starts with nothing unlocked, so that the starting ids play no part in the cases.
    PlayerPrefsExtend::SaveString(ETManualManager::Save_UnlockIDs, "");
    auto* m = Make();
    m->UnlockLimit = {100, 50};  // searched in list order, not sorted
    m->UnlockReward = {20, 21};
    for (const auto& c : cases) {
        m->UnlockIDs(c.unlockFirst);
        // Each threshold pairs with the reward at the same index. A total of 60 meets only 50 and
        // gives 21; 100 meets both and gives 20, the first in the list. Once 20 is unlocked, 100
        // gives 21, and with both unlocked the answer is -999, as it is for 49, which meets
        // neither.
        EXPECT_EQ(m->GetUnlockNextET(c.total), c.expected) << c.total;
    }
    // Rewards shorter than the thresholds are a content error, met or not.
    m->UnlockReward = {20};
    // 10 is below both thresholds, so the throw does not depend on one being met.
    EXPECT_THROW(m->GetUnlockNextET(10), std::out_of_range);
}

TEST_F(ETManualTest, RandomUnlockedIdComesFromTheList) {
    PlayerPrefsExtend::SaveString(ETManualManager::Save_UnlockIDs, "4,9");
    auto* m = Make();
    // A fixed seed repeats the same 200 draws on each run, so the checks that both ids turn up
    // cannot fail by chance.
    engine::Random::InitState(7);
    std::vector<int> seen(2, 0);
    for (int i = 0; i < 200; ++i) {
        int id = m->GetRandomUnlockID();
        ASSERT_TRUE(id == 4 || id == 9) << id;
        // The comparison is the index: 0 counts the 4s and 1 the 9s.
        ++seen[id == 9];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST_F(ETManualTest, RandomIdFromAnEmptyListIsAnError) {
    // The text does not parse, so the list is empty; with no save at all it would hold the
    // starting ids.
    PlayerPrefsExtend::SaveString(ETManualManager::Save_UnlockIDs, "x");
    EXPECT_THROW(Make()->GetRandomUnlockID(), std::out_of_range);
}

}  // namespace
