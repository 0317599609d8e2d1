/*
 * Opens the play result window with chosen totals and checks what it shows and what it sets off.
 * The fixture stands in for the level side: the window reads the current level and asks for a
 * switch through two callbacks, which the tests answer from a field and record in a list. Unlocks
 * run through the shared trigger manager, so what one opening unlocks is still there for the next
 * within a test. Buttons are pressed through the fixture's Tap after a frame has run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ETManualManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "UI/PlayResult_UIWindow.h"
#include "UI/UIWindowBuilder.h"
#include "WindowFixture.h"

using engine::LogType;

namespace {

// The shipped catalogue, with a saved unlock list of 0 to 4 and three thresholds: 60 unlocks 5,
// 120 unlocks 6 and 200 unlocks 7.
class PlayResultTest : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Saved before the manager is first asked for, so the list is already in the store
        // whenever the manager loads it.
        Common::PlayerPrefsExtend::SaveString(ETManualManager::Save_UnlockIDs, "0,1,2,3,4");
        manual = ETManualManager::Instance();
        // The two lists are paired by position: UnlockLimit[1] = 120 belongs to UnlockReward[1] =
        // 6. Keep them the same length and in the same order.
        manual->UnlockLimit = {60, 120, 200};
        manual->UnlockReward = {5, 6, 7};
        EffectTriggerManager::Instance()->EffectTriggerList = EffectTriggerListSO::LoadFile(
            std::string(ZORBEL_CONTENT_DIR) + "/" + EffectTriggerListSO::kContentKey);
        // A fatal failure here makes the framework skip the test body, so no test runs with window
        // still null.
        ASSERT_TRUE(EffectTriggerManager::Instance()->EffectTriggerList);
        window = UIWindowBuilder::BuildPlayResultWindow(canvas->transform());
        // Captures the fixture rather than a value, so a test can change level between two
        // openings of the same window.
        window->currentLevel = [this] { return level; };
        window->switchLevel = [this](std::int32_t target, bool isInit) { requests.emplace_back(target, isInit); };
        rt.RunFrames(1);
    }
    // Asks for the state in the hierarchy, so a button whose own flag is on but whose parent is
    // inactive counts as hidden.
    bool Shown(const engine::Component* c) const { return c->gameObject()->activeInHierarchy(); }
    bool Unlocked(int id) const {
        const auto& ids = manual->unlock_IDs();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    ETManualManager* manual = nullptr;
    PlayResult_UIWindow* window = nullptr;
    std::int32_t level = 0;
    // Target level and isInit of the switches asked for, oldest first. Nothing is really switched,
    // so level stays as the test set it.
    std::vector<std::pair<std::int32_t, bool>> requests;
};

TEST_F(PlayResultTest, OffersTheNextLevelOnlyFromTheFirstLevelAtOneHundred) {
    struct Case {
        std::int32_t level, total;
        bool next;
    };
    // 99 and 100 sit on either side of the limit at level 0. At level 1 even 5000 offers no
    // further level.
    const Case cases[] = {
        {0, 99, false}, {0, 100, true}, {0, 5000, true}, {0, 0, false},
        {1, 100, false}, {1, 5000, false}, {1, 0, false},
    };
    // The window is reopened without being closed, so an opening has to set both buttons afresh:
    // the total of 0 after 5000 must hide the next-level button again.
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " total " + std::to_string(c.total));
        level = c.level;
        window->OpenPlayResult_UIWindow(c.total, 0);
        EXPECT_EQ(Shown(window->NextLevel_Button.get()), c.next);
        EXPECT_EQ(Shown(window->Claim_Button.get()), !c.next);
    }
    EXPECT_TRUE(requests.empty()) << "opening alone never changes the level";
}

TEST_F(PlayResultTest, ShowsTheTotalAndEitherTheNewRecordOrThePreviousBest) {
    struct Case {
        std::int32_t total, oldBest;
        bool newRecord;
        const char* label;
    };
    const Case cases[] = {
        {481, 480, true, ""},
        {480, 480, false, "Best: 480"},  // equal is no record
        {0, 0, false, "Best: 0"},        // the very first play
        {12345, 20000, false, "Best: 20000"},
    };
    // A record needs a total strictly above oldBest: 481 against 480 counts, 480 against 480 does
    // not. The record label and the best label exclude each other, so the best text is compared
    // just where it is visible.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        window->OpenPlayResult_UIWindow(c.total, c.oldBest);
        EXPECT_TRUE(window->IsRunning());
        EXPECT_EQ(window->resultAmount_Text->text, std::to_string(c.total));  // whole, never "12.3K"
        EXPECT_EQ(window->newRecordGO->activeInHierarchy(), c.newRecord);
        EXPECT_EQ(Shown(window->highMark_Text.get()), !c.newRecord);
        if (!c.newRecord) {
            EXPECT_EQ(window->highMark_Text->text, c.label);
        }
    }
}

TEST_F(PlayResultTest, EachOpeningUnlocksAtMostOneTriggerAndShowsItsIcon) {
    ASSERT_EQ(manual->unlock_IDs(), (std::vector<int>{0, 1, 2, 3, 4}));
    // An alpha that differs from a default opaque colour, so the check further down can tell
    // whether the opening overwrote it.
    window->unlockET->color.a = 0.5f;

    // 130 reaches the thresholds of 5 and 6: the first in the list's order comes first.
    window->OpenPlayResult_UIWindow(130, 0);
    EXPECT_TRUE(window->unlockGO->activeInHierarchy());
    EXPECT_EQ(manual->unlock_IDs(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The store must follow the list in memory, as ids joined by commas, or the unlock would be
    // lost at the next start.
    EXPECT_EQ(Common::PlayerPrefsExtend::GetString(ETManualManager::Save_UnlockIDs, ""), "0,1,2,3,4,5");
    EffectTrigger* rune = EffectTriggerManager::Instance()->EffectTriggerList->GetETData(5);
    ASSERT_TRUE(rune);
    ASSERT_TRUE(rune->spriteRenderer);
    EXPECT_EQ(window->unlockET->sprite, rune->spriteRenderer->sprite);
    engine::Color tint = rune->spriteRenderer->color;
    EXPECT_FLOAT_EQ(window->unlockET->color.r, tint.r);
    EXPECT_FLOAT_EQ(window->unlockET->color.g, tint.g);
    EXPECT_FLOAT_EQ(window->unlockET->color.b, tint.b);
    EXPECT_FLOAT_EQ(window->unlockET->color.a, 0.5f);  // the image keeps its own alpha

    // The same total again takes the next locked one, then nothing.
    window->OpenPlayResult_UIWindow(130, 130);
    // 5 is now in the list, so the search passes over it and 120 is the next threshold that 130
    // reaches.
    EXPECT_TRUE(window->unlockGO->activeInHierarchy());
    EXPECT_TRUE(Unlocked(6));
    EXPECT_EQ(window->unlockET->sprite, EffectTriggerManager::Instance()->EffectTriggerList->GetETData(6)
                                            ->spriteRenderer->sprite);
    // A copy, so that an unlock made by the next opening could not also change the value it is
    // compared with. The remaining threshold, 200, is above 130.
    std::vector<int> before = manual->unlock_IDs();
    window->OpenPlayResult_UIWindow(130, 130);
    EXPECT_FALSE(window->unlockGO->activeInHierarchy());
    EXPECT_EQ(manual->unlock_IDs(), before);
    EXPECT_FALSE(Unlocked(7));
}

TEST_F(PlayResultTest, ATotalBelowEveryThresholdUnlocksNothing) {
    std::vector<int> before = manual->unlock_IDs();
    // One below the lowest threshold, 60.
    window->OpenPlayResult_UIWindow(59, 0);
    EXPECT_FALSE(window->unlockGO->activeInHierarchy());
    EXPECT_EQ(manual->unlock_IDs(), before);
}

TEST_F(PlayResultTest, TheNextLevelButtonRequestsTheSwitchAndClosesTheWindow) {
    // 150 at level 0 puts the next-level button on show, so there is something to tap.
    window->OpenPlayResult_UIWindow(150, 0);
    rt.RunFrames(1);
    Tap(window->NextLevel_Button.get());
    ASSERT_EQ(requests.size(), 1u);
    // The target is the current level plus one, 0 + 1, and the request is not marked as an initial
    // one.
    EXPECT_EQ(requests[0], std::make_pair(1, false));
    EXPECT_FALSE(window->IsRunning());
}

TEST_F(PlayResultTest, TheClaimButtonOnlyClosesTheWindow) {
    // 40 is below 100, so the claim button is the one on show.
    window->OpenPlayResult_UIWindow(40, 0);
    rt.RunFrames(1);
    Tap(window->Claim_Button.get());
    EXPECT_FALSE(window->IsRunning());
    EXPECT_TRUE(requests.empty());
    // Hidden, the window no longer takes presses meant for the board behind it.
    EXPECT_FALSE(window->canvasGroup->blocksRaycasts);
}

TEST_F(PlayResultTest, OpeningLogsItsNameAndDrawsOverTheWindowsBuiltAfterIt) {
    auto* later = UIWindowBuilder::BuildPlayResultWindow(canvas->transform());
    rt.RunFrames(1);
    // Makes sure the opened window starts behind the later one; otherwise the last check could
    // pass without any reordering.
    ASSERT_LT(window->transform()->GetSiblingIndex(), later->transform()->GetSiblingIndex());
    window->OpenPlayResult_UIWindow(10, 0);
    EXPECT_TRUE(log.Contains(LogType::Log, "OpenPlayResult_UIWindow"));
    EXPECT_EQ(window->transform()->GetSiblingIndex(), canvas->transform()->childCount() - 1);
}

}  // namespace
