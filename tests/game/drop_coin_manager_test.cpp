/*
 * Exercises the coin-drop loop in a scene assembled by the PlayLoopTest fixture: stock, refills,
 * payouts, the start and end of a play, and the best record. Build sets the scene up and the first
 * frame starts it, so saved values and template changes are put in place before that frame. A drop
 * takes a coin from the stock and opens a play; coins pay into money and the play total as they
 * end, and the play closes one frame after its last coin. The journal records the order of the
 * start, record, result and end notifications, and most tests read it together with the money, the
 * stock and the log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "PlayLoopScene.h"

using Common::PlayerPrefsExtend;
using playloop_test::PlayLoopTest;

namespace {

// These two have to follow the manager's log text exactly; a reworded message fails the tests that
// look for it.
const char* kNegativeStock = "currentDropCoinAmount:当前掉落硬币数量超出为负数";
const char* kRepeatedStart = "TryGameEnd：尝试重复开始！";

TEST_F(PlayLoopTest, StockChangesAreCappedAtTheCapacity) {
    struct Case {
        const char* what;
        int capacity;
        int stock;
        std::function<void(DropCoinManager&)> change;
        int expected;
    };
    // The rewarded video answers at once; the fake stands at the advert boundary.
    auto watchVideo = [](DropCoinManager& m) {
        m.ShowTip = [](const std::string&, std::function<void(bool)> answer, bool isAD) {
            EXPECT_TRUE(isAD);
            answer(true);
        };
        m.PlayRewardVideoAd = [](std::function<void()> reward) { reward(); };
        m.OnDrop();
    };
    // The video is worth 10 coins, cut to 5 by the smaller capacity. Adding 2147483647 to 15 would
    // overflow a 32-bit sum, yet has to end at the cap of 20. Taking 100 from 5 is refused as a
    // whole: the stock stays at 5 rather than dropping to 0.
    const std::vector<Case> cases = {
        {"video, capacity 20", 20, 0, watchVideo, 10},
        {"video, capacity 5", 5, 0, watchVideo, 5},
        {"add 10 to 15, capacity 20", 20, 15, [](DropCoinManager& m) { m.AddDropCoin(10); }, 20},
        {"add past the int32 limit", 20, 15, [](DropCoinManager& m) { m.AddDropCoin(2147483647); }, 20},
        {"add -100 to 5", 20, 5, [](DropCoinManager& m) { m.AddDropCoin(-100); }, 5},
    };
    Build();
    rt.RunFrames(1);
    for (const auto& c : cases) {
        // All levels get the same capacity, so the result does not depend on which level is
        // current.
        data->capacityLevel = {c.capacity, c.capacity, c.capacity, c.capacity, c.capacity};
        // Takes away exactly what is there, which lands on 0 and not below it, so the reset logs
        // no error of its own.
        manager->AddDropCoin(-manager->currentDropCoinAmount());
        manager->AddDropCoin(c.stock);
        c.change(*manager);
        EXPECT_EQ(manager->currentDropCoinAmount(), c.expected) << c.what;
        EXPECT_EQ(PlayerPrefsExtend::GetInt(DropCoinManager::saveKey_DropCoinAmount), c.expected) << c.what;
        EXPECT_EQ(stockLabel(), std::to_string(c.expected) + "/" + std::to_string(c.capacity)) << c.what;
        EXPECT_TRUE(LiveCoins().empty()) << c.what;  // an empty stock asks; it drops nothing
    }
    // The single error belongs to the refused -100.
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, kNegativeStock));
}

// Asks twice: a "no" must not start a video, and a "yes" starts one whose reward never comes.
// Neither adds stock nor begins a play.
TEST_F(PlayLoopTest, EmptyStockQuestionDeclinedOrUnwatchedGrantsNothing) {
    Build();
    rt.RunFrames(1);
    std::string asked;
    bool answerYes = false;
    manager->ShowTip = [&](const std::string& message, std::function<void(bool)> answer, bool) {
        asked = message;
        answer(answerYes);
    };
    int videos = 0;
    manager->PlayRewardVideoAd = [&](std::function<void()>) { ++videos; };  // never watched to the end
    manager->OnDrop();
    EXPECT_FALSE(asked.empty());
    EXPECT_EQ(videos, 0);
    answerYes = true;
    manager->OnDrop();
    EXPECT_EQ(videos, 1);
    EXPECT_EQ(manager->currentDropCoinAmount(), 0);
    EXPECT_FALSE(manager->isDropStart());
}

// The capped value is written back as well, so the saved 30 does not return at the next start.
TEST_F(PlayLoopTest, StoredStockAboveTheCapacityLoadsCappedAndIsSavedSo) {
    PlayerPrefsExtend::SaveInt(DropCoinManager::saveKey_DropCoinAmount, 30);
    Build();
    rt.RunFrames(1);
    EXPECT_EQ(manager->currentDropCoinAmount(), 20);
    EXPECT_EQ(PlayerPrefsExtend::GetInt(DropCoinManager::saveKey_DropCoinAmount), 20);
    EXPECT_EQ(stockLabel(), "20/20");
}

// The anchor is 1210 s old: four intervals of 300 s with 10 s left over. The running count rises
// from 3 to 7, but only the 4 new ones reach the stock, 2 + 4 = 6.
TEST_F(PlayLoopTest, RefillAddsWhatAccruedSinceThePreviousClaim) {
    // A previous run earned a running count of 3; four intervals have passed since.
    PlayerPrefsExtend::SaveString("TestRefill_Anchor_IntervalReward",
                                  std::to_string(clock->now - 4 * 300 - 10));
    PlayerPrefsExtend::SaveString("TestRefill_EarnedAt_IntervalReward",
                                  std::to_string(clock->now - 4 * 300 - 10));
    PlayerPrefsExtend::SaveInt("TestRefill_Count_IntervalReward", 3);
    PlayerPrefsExtend::SaveInt(DropCoinManager::saveKey_DropCoinAmount, 2);
    Build();
    rt.RunFrames(1);
    EXPECT_EQ(manager->currentDropCoinAmount(), 2);
    rt.AdvanceSeconds(1.05);  // the first claim, a second after start
    EXPECT_EQ(manager->currentDropCoinAmount(), 6);
    EXPECT_TRUE(log.Contains("领奖： 4 当前数量：6"));
    // The stored reward and the new one. The newer entry carries the running count of 7, not the
    // gain of 4.
    ASSERT_EQ(refill->earnedRewards().size(), 2u);
    EXPECT_EQ(refill->earnedRewards().back().rewardCount, 7);

    // The 10 seconds past the last whole interval still count: nothing more by the next timed claim.
    clock->now += 289;
    // The fake clock is separate from engine time. These 100 s bring round a timed claim without
    // ageing the interval, which stands at 10 + 289 = 299 s of 300.
    rt.AdvanceSeconds(100);
    EXPECT_EQ(manager->currentDropCoinAmount(), 6);
    // Another interval: the claim on resume picks it up.
    clock->now += 2;
    // The interval is now 301 s old, so resuming claims one more coin without waiting for the
    // timer.
    rt.SetPaused(true);
    rt.RunFrames(1);
    rt.SetPaused(false);
    rt.RunFrames(1);
    EXPECT_EQ(manager->currentDropCoinAmount(), 7);
}

TEST_F(PlayLoopTest, FirstRefillOfAFreshInstallAddsTheWholeFirstCount) {
    Build();
    // Set before the first frame, so the first claim already works with 5 per interval. With no
    // earlier count saved, all 5 are credited.
    refill->rewardPerInterval = 5;
    rt.RunFrames(1);
    rt.AdvanceSeconds(1.05);
    EXPECT_EQ(manager->currentDropCoinAmount(), 5);
}

// Follows one coin from button to result. It starts with 5 and gains 7, so money goes from 100 to
// 112 and the play total to 12.
TEST_F(PlayLoopTest, OneCoinIsPaidWhenItLeavesTheViewAndThePlayEndsAFrameLater) {
    Build();
    rt.RunFrames(1);
    manager->AddDropCoin(3);
    money->SetValue(100);
    data->currentEarnLevel(4);  // a new coin starts with 5
    manager->drop_Button->onClick.Invoke();
    ASSERT_TRUE(manager->isDropStart());
    // The main group is invisible and takes no input while a play runs; both are restored when it
    // ends.
    EXPECT_EQ(mainGroup->alpha, 0.0f);
    EXPECT_FALSE(mainGroup->interactable);
    EXPECT_EQ(manager->currentDropCoinAmount(), 2);
    auto coins = LiveCoins();
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->TotalIncome(), 5);
    EXPECT_EQ(coins[0]->transform()->position().y, 3.0f);  // at the spawn point
    rt.RunFrames(2);                                       // seen by the camera
    coins[0]->SetTotalIncome(coins[0]->TotalIncome() + 7);
    MoveOutOfView(coins[0]);
    rt.RunFrames(1);
    // Money is paid and saved in the frame the coin leaves, one frame before the play closes.
    EXPECT_EQ(money->GetValue(), 112);
    EXPECT_EQ(PlayerPrefsExtend::GetInt("Money_CurrencySO"), 112);
    EXPECT_TRUE(manager->isDropStart());  // the end waits one frame
    EXPECT_EQ(manager->playTotal(), 12);
    EXPECT_EQ(journal, (std::vector<std::string>{"start"}));
    rt.RunFrames(1);
    EXPECT_FALSE(manager->isDropStart());
    EXPECT_EQ(mainGroup->alpha, 1.0f);
    EXPECT_TRUE(mainGroup->interactable);
    // The record comes before the result, the result still carries the old best of 0, and the
    // total is already back to 0 when the end is announced.
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "record 12", "result 12 old 0", "end total=0"}));
    EXPECT_EQ(manager->GetBestRecord(), 12);
    EXPECT_EQ(manager->playTotal(), 0);
    rt.RunFrames(1);
    EXPECT_EQ(engine::FindObjectsOfType<DropCoin>().size(), 0u);  // destroyed
}

TEST_F(PlayLoopTest, BestRecordChangesOnlyForAStrictlyGreaterTotal) {
    struct Case {
        int best;
        int total;
        std::vector<std::string> expected;
        int bestAfter;
    };
    // An equal total of 12 gives no record line; only 13 does, and the result then still names 12
    // as the old best.
    const std::vector<Case> cases = {
        {12, 12, {"result 12 old 12", "end total=0"}, 12},
        {12, 11, {"result 11 old 12", "end total=0"}, 12},
        {12, 13, {"record 13", "result 13 old 12", "end total=0"}, 13},
    };
    Build();
    rt.RunFrames(1);
    for (const auto& c : cases) {
        // Written straight to the saved value, so each case starts from its own best whatever the
        // previous one left.
        PlayerPrefsExtend::SaveInt(DropCoinManager::saveKey_BestRecord, c.best);
        manager->AddDropCoin(1);
        manager->OnDrop();
        journal.clear();
        DropCoin* coin = LiveCoins().at(0);
        coin->SetTotalIncome(c.total);
        // Ends the coin directly, paying through its own Settlement, so no camera or movement is
        // needed.
        manager->DestroyDropCoin(coin, [coin] { return coin->Settlement(); });
        rt.RunFrames(1);
        EXPECT_EQ(journal, c.expected) << c.total;
        EXPECT_EQ(manager->GetBestRecord(), c.bestAfter) << c.total;
    }
}

TEST_F(PlayLoopTest, PlayEndsOnlyWhenTheLastOfSeveralCoinsIsGone) {
    Build();
    rt.RunFrames(1);
    manager->AddDropCoin(3);
    // Only the first drop starts a play. The next two log the repeated start but still put their
    // coins into the running one.
    for (int i = 0; i < 3; ++i) manager->OnDrop();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, kRepeatedStart));  // later drops join the running play
    auto coins = LiveCoins();
    ASSERT_EQ(coins.size(), 3u);
    rt.RunFrames(2);

    MoveOutOfView(coins[0]);
    rt.RunFrames(3);
    EXPECT_TRUE(manager->isDropStart());
    // An effect ends the second coin without paying; ending it again changes nothing.
    manager->DestroyDropCoin(coins[1]);
    // The coin has already ended, so this payout of 1000 is ignored and the total stays at the 1
    // paid by the first coin.
    manager->DestroyDropCoin(coins[1], [] { return 1000; });
    rt.RunFrames(3);
    EXPECT_TRUE(manager->isDropStart());
    EXPECT_EQ(manager->playTotal(), 1);
    MoveOutOfView(coins[2]);
    rt.RunFrames(2);
    EXPECT_FALSE(manager->isDropStart());
    // Money starts at 200. The first and third coins pay 1 each, and the second was ended without
    // pay.
    EXPECT_EQ(money->GetValue(), 200 + 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "record 2", "result 2 old 0", "end total=0"}));
}

// The last coin is gone but the play has not closed yet when another coin drops. The pending end
// goes through regardless, with that coin still live.
TEST_F(PlayLoopTest, CoinDroppedWhileThePlayEndsJoinsNoPlayAndIsStillPaid) {
    Build();
    rt.RunFrames(1);
    manager->AddDropCoin(2);
    manager->OnDrop();
    rt.RunFrames(2);
    MoveOutOfView(LiveCoins().at(0));
    rt.RunFrames(1);  // the end waits its frame
    log.Clear();
    manager->OnDrop();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, kRepeatedStart));
    ASSERT_EQ(manager->liveCoinCount(), 1u);
    rt.RunFrames(1);
    EXPECT_FALSE(manager->isDropStart());
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "record 1", "result 1 old 0", "end total=0"}));
    EXPECT_EQ(manager->liveCoinCount(), 1u);

    MoveOutOfView(LiveCoins().at(0));
    rt.RunFrames(3);
    EXPECT_EQ(money->GetValue(), 202);
    EXPECT_EQ(manager->playTotal(), 1);  // counts for the next play only if one starts before
    EXPECT_EQ(journal.size(), 4u);       // no second end
}

// A copy counts as a coin of the play but takes over neither the income nor the chain of its
// source. Both are changed on the source first, so an inherited value would show.
TEST_F(PlayLoopTest, CopyOfASwitchedOffCoinIsALiveCoinOfThePlay) {
    Build();
    rt.RunFrames(1);
    manager->AddDropCoin(1);
    manager->OnDrop();
    DropCoin* first = LiveCoins().at(0);
    first->SetTotalIncome(40);
    first->chainET.resize(2);
    engine::GameObject* copyGo = manager->CreateDropCoin(first->gameObject());
    ASSERT_NE(copyGo, nullptr);
    DropCoin* copy = copyGo->GetComponent<DropCoin>();
    EXPECT_EQ(copy->TotalIncome(), 1);  // a copy starts as a new coin
    EXPECT_TRUE(copy->chainET.empty());
    EXPECT_EQ(manager->liveCoinCount(), 2u);

    // Switching the coin off pays it at once with what it held, then its copy is made from it.
    first->SetTotalIncome(30);
    // Pays within the call: 200 + 30 = 230. The coin leaves the live count as well, so the later
    // count of 2 covers only the two copies.
    first->gameObject()->SetActive(false);
    EXPECT_EQ(money->GetValue(), 230);
    engine::GameObject* second = manager->CreateDropCoin(first->gameObject());
    ASSERT_NE(second, nullptr);
    // The copy is active although its source is switched off.
    EXPECT_TRUE(second->activeInHierarchy());
    EXPECT_EQ(manager->liveCoinCount(), 2u);

    rt.RunFrames(2);
    MoveOutOfView(copy);
    MoveOutOfView(second->GetComponent<DropCoin>());
    rt.RunFrames(2);
    EXPECT_FALSE(manager->isDropStart());
    // Each copy pays its starting 1: 230 + 2 = 232, and the play total is 30 + 1 + 1 = 32.
    EXPECT_EQ(money->GetValue(), 232);
    EXPECT_EQ(journal.at(1), "record 32");
}

// The payout goes in without touching a coin. The dropped coin is still live, so the play has to
// stay open.
TEST_F(PlayLoopTest, MonsterPayoutGoesIntoMoneyAndTotalWithoutEndingThePlay) {
    Build();
    rt.RunFrames(1);
    manager->AddDropCoin(1);
    manager->OnDrop();
    manager->AddMoney_Settlement(25);
    EXPECT_EQ(money->GetValue(), 225);
    EXPECT_EQ(manager->playTotal(), 25);
    rt.RunFrames(2);
    EXPECT_TRUE(manager->isDropStart());
}

TEST_F(PlayLoopTest, NextTargetIsTheFirstThresholdAboveTheBestRecord) {
    struct Case {
        int best;
        bool shown;
        std::string text;
    };
    // The threshold has to be strictly greater: a best of 500 points to 2000, and a best of 2000
    // leaves no target, so the object is hidden and its text empty.
    const std::vector<Case> cases = {
        {0, true, "100"}, {500, true, "2000"}, {1999, true, "2000"}, {2000, false, ""}, {5000, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.best);
        PlayerPrefsExtend::SaveInt(DropCoinManager::saveKey_BestRecord, c.best);
        Build();
        manual->UnlockLimit = {100, 500, 2000};
        auto* target = engine::GameObject::Create("target");
        // Starts in the opposite state, so the manager has to switch it either way for the check
        // to pass.
        target->SetActive(!c.shown);
        manager->targetUIGO = target;
        manager->target_Text = UiChild<engine::Text>("Target_Text", target);
        rt.RunFrames(1);
        EXPECT_EQ(target->activeSelf(), c.shown);
        EXPECT_EQ(manager->target_Text->text, c.text);
        // Build runs again for the next case, so the old manager and money must be gone before it
        // does.
        engine::Destroy(manager->gameObject());
        engine::Destroy(money->gameObject());
        rt.RunFrames(1);
    }
}

// After Quit a coin leaving the view is treated as teardown: money stays at 200 and the play total
// at 0.
TEST_F(PlayLoopTest, CoinsLeavingTheViewWhileTheProgramQuitsAreNeitherPaidNorCounted) {
    Build();
    rt.RunFrames(1);
    manager->AddDropCoin(1);
    manager->OnDrop();
    rt.RunFrames(2);
    rt.Quit();
    MoveOutOfView(LiveCoins().at(0));
    rt.RunFrames(2);
    EXPECT_EQ(money->GetValue(), 200);
    EXPECT_EQ(manager->playTotal(), 0);
}

// Each coin is checked right after its push, when the sideways speed has to be twice the upward
// speed in either direction.
TEST_F(PlayLoopTest, StalledCoinIsPushedSidewaysTwiceAsHardAsUpwards) {
    Build();
    coinTemplate->GetComponent<DropCoin>()->velocityThreshold = 0.01f;
    rt.RunFrames(1);
    manager->AddDropCoin(8);
    // A fixed seed makes the choice of sides repeatable, so the check that both sides occur among
    // eight pushes gives the same answer on every run.
    engine::Random::InitState(3);
    int left = 0, right = 0;
    std::string name;
    for (int i = 0; i < 8; ++i) {  // one at a time, so no coin knocks another
        manager->OnDrop();
        DropCoin* coin = LiveCoins().at(0);
        name = coin->gameObject()->name;
        rt.RunFrames(2);  // at least one fixed step; once pushed the coin no longer stalls
        engine::Vector2 v = coin->GetComponent<engine::Rigidbody2D>()->velocity();
        ASSERT_GT(v.y, 0.0f);
        EXPECT_NEAR(std::abs(v.x), 2.0f * v.y, 1e-4f);
        (v.x < 0 ? left : right)++;
        // Removed without a payout, so LiveCoins().at(0) is the newly dropped coin in the next
        // round.
        manager->DestroyDropCoin(coin);
        rt.RunFrames(2);
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, name + "停滞，施加力"));
}

// A coin that pushes cannot move would keep its play open for good, so it is ended with its income
// after ten seconds.
TEST_F(PlayLoopTest, ACoinHeldInViewIsEndedPaidAfterTenSecondsOfPushes) {
    Build();
    // Held fast where it is: every push leaves it standing, as in a pocket of pegs or a pile of coins.
    coinTemplate->GetComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    coinTemplate->GetComponent<DropCoin>()->velocityThreshold = 0.01f;
    rt.RunFrames(1);
    manager->AddDropCoin(1);
    money->SetValue(100);
    manager->OnDrop();
    ASSERT_EQ(LiveCoins().size(), 1u);
    LiveCoins()[0]->SetTotalIncome(9);
    const std::string ended = ": ended paid as if it had left the view";
    // Counts matching lines instead of only looking for one, so an ending logged twice would show.
    auto endings = [&] {
        int n = 0;
        for (const auto& line : log.lines()) n += line.text.find(ended) != std::string::npos;
        return n;
    };
    // The two steps straddle the limit: nothing has happened at 9.8 s, and at 10.2 s the coin is
    // paid, 100 + 9 = 109.
    rt.AdvanceSeconds(9.8);
    EXPECT_EQ(LiveCoins().size(), 1u);
    EXPECT_TRUE(manager->isDropStart());
    EXPECT_EQ(endings(), 0);
    rt.AdvanceSeconds(0.4);
    EXPECT_TRUE(LiveCoins().empty());
    EXPECT_FALSE(manager->isDropStart());
    EXPECT_EQ(money->GetValue(), 109);
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "record 9", "result 9 old 0", "end total=0"}));
    rt.AdvanceSeconds(1);
    EXPECT_EQ(endings(), 1);
}

// A coin leaving the view is logged at info level; one switched off before the camera saw it only at
// debug level, which is off unless turned on.
TEST_F(PlayLoopTest, ACoinSwitchedOffUnseenIsLoggedOnlyWithTheDebugLevelOn) {
    // Switches the level off again at the end of each round, also when an assertion leaves the
    // test early.
    struct DebugLevel {
        explicit DebugLevel(bool on) { engine::Debug::SetDebugLevel(on); }
        ~DebugLevel() { engine::Debug::SetDebugLevel(false); }
    };
    // Collects the level of every line with the given ending, so one comparison checks both how
    // often it was logged and at which level.
    auto ended = [&](const char* note) {
        std::vector<engine::LogType> types;
        for (const auto& line : log.lines())
            if (line.text.ends_with(note)) types.push_back(line.type);
        return types;
    };
    Build();
    rt.RunFrames(1);
    // Two rounds of two drops use up exactly these four coins.
    manager->AddDropCoin(4);
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "debug level on" : "debug level off");
        DebugLevel level(on);
        log.Clear();
        manager->OnDrop();
        // No frame has run since the drop, so the camera has not seen this coin.
        LiveCoins().back()->gameObject()->SetActive(false);
        manager->OnDrop();
        rt.RunFrames(2);  // seen by the camera
        MoveOutOfView(LiveCoins().back());
        rt.RunFrames(2);
        ASSERT_TRUE(LiveCoins().empty());
        EXPECT_EQ(ended(" 不可见"), std::vector<engine::LogType>{engine::LogType::Log});
        EXPECT_EQ(ended(" 已停用"), on ? std::vector<engine::LogType>{engine::LogType::Debug}
                                       : std::vector<engine::LogType>{});
        // Both were paid either way.
        EXPECT_EQ(ended(" 金币").size(), 2u);
    }
}

// Both a null template and one without a DropCoin have to be refused before anything changes:
// stock and saved value stay at 3, no play starts and the journal stays empty.
TEST_F(PlayLoopTest, ADropWhoseCoinCannotBeMadeIsRefusedAndKeepsTheCoin) {
    Build();
    rt.RunFrames(1);
    engine::GameObject* noCoin = engine::GameObject::CreatePrefab("NotACoin");
    struct Case {
        const char* what;
        engine::GameObject* coinTemplate;
    };
    for (const Case& c : {Case{"no template", nullptr}, Case{"a template without a coin", noCoin}}) {
        manager->coinPrefab = c.coinTemplate;
        // Tops the stock up by the difference, so each round begins at 3 whatever the one before
        // left.
        manager->AddDropCoin(3 - manager->currentDropCoinAmount());
        log.Clear();
        manager->OnDrop();
        EXPECT_EQ(manager->currentDropCoinAmount(), 3) << c.what;
        EXPECT_EQ(PlayerPrefsExtend::GetInt(DropCoinManager::saveKey_DropCoinAmount), 3) << c.what;
        EXPECT_FALSE(manager->isDropStart()) << c.what;
        EXPECT_TRUE(journal.empty()) << c.what;
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "the drop is refused and the coin kept")) << c.what;
    }
    // With its template back the same button drops again.
    manager->coinPrefab = coinTemplate;
    manager->OnDrop();
    EXPECT_TRUE(manager->isDropStart());
    EXPECT_EQ(manager->currentDropCoinAmount(), 2);
}

// The id comes from a running counter, so another event taking one earlier would shift this value
// and fail the test.
TEST(ZorbelEventDefine, NewRecordMessageTakesTheFirstRunningEventId) {
    // Nothing else takes an id at start-up, so the leaderboard window listens under "1".
    EXPECT_EQ(ZorbelEventDefine::NewRecordEvent_DropCoinManager, "1");
}

}  // namespace
