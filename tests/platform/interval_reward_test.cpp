/*
 * Drives IntervalReward claims with a clock the tests move by hand and a preference store in a
 * scratch folder. Make builds a reward on the shared clock, Claim turns the callback answer into a
 * return value, and the tests check status, count and the list of earned rewards. State outlives
 * the reward object: it is read from the store under names built from the key, so a second Make
 * stands for a restart and order matters within a test. The last test needs neither clock nor
 * store and checks how the reward is read from JSON.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/DataAsset.h"
#include "engine/store/Prefs.h"
#include "platform/IntervalReward.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

using platform::ClaimStatus;
using platform::IntervalReward;

namespace {

// Time stands still until a test changes now. The fixture hands one shared instance to every
// reward it makes, so moving it moves time for earlier and later rewards alike.
class FakeClock final : public platform::RewardClock {
  public:
    std::int64_t now = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
    std::int32_t offset = 0;
    std::int64_t NowSeconds() override { return now; }
    // The argument is ignored: one offset holds for any moment, so no daylight saving change can
    // disturb the day arithmetic.
    std::int32_t UtcOffsetSeconds(std::int64_t) override { return offset; }
};

class IntervalRewardTest : public ::testing::Test {
  protected:
    // The store is closed before the path changes, so that its next use opens it in this test's
    // own folder and not where an earlier test left it.
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(dir.path().string());
    }
    // Runs before the fixture's members are destroyed, so the store is closed while its scratch
    // folder still exists.
    void TearDown() override { engine::Prefs::Close(); }

    // Each call gives a new object with the same key, hence the same saved state. Tests change
    // key, limit or interval afterwards, before the first claim.
    std::shared_ptr<IntervalReward> Make(IntervalReward::Period period = IntervalReward::Period::Interval) {
        auto r = std::make_shared<IntervalReward>();
        r->key = "Refill";
        r->period = period;
        r->intervalSeconds = 300;
        r->rewardPerInterval = 1;
        r->SetClock(clock);
        return r;
    }
    // The answer must come before r.Claim returns: the callback writes to locals of this function
    // by reference. The call count catches an answer that is missing or given twice.
    static platform::ClaimResult Claim(IntervalReward& r) {
        platform::ClaimResult got;
        int calls = 0;
        r.Claim([&](const platform::ClaimResult& res) {
            got = res;
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        return got;
    }

    test::ScratchFolder dir;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
};

// What a waiting player is told: the seconds left of the running interval, agreeing with the claims.
TEST_F(IntervalRewardTest, SecondsToNextRewardCountsDownTheRunningInterval) {
    auto r = Make();
    EXPECT_EQ(r->SecondsToNextReward(), 0) << "a fresh install claims at once";
    EXPECT_EQ(Claim(*r).status, ClaimStatus::Complete);
    EXPECT_EQ(r->SecondsToNextReward(), 300);
    // 212 of the 300 seconds are gone, which leaves 88; the 87 added next make 299 and leave 1.
    clock->now += 212;
    EXPECT_EQ(r->SecondsToNextReward(), 88);
    clock->now += 87;
    EXPECT_EQ(Claim(*r).status, ClaimStatus::NoRewardAvailable);
    // The refused claim did not restart the interval; otherwise this would be 300 again.
    EXPECT_EQ(r->SecondsToNextReward(), 1);
    clock->now += 1;
    EXPECT_EQ(r->SecondsToNextReward(), 0);
    EXPECT_EQ(Claim(*r).status, ClaimStatus::Complete);
    EXPECT_EQ(r->SecondsToNextReward(), 300);
    // The last claim was 300 seconds after the start, so the clock now stands 1000 seconds before
    // the saved time.
    clock->now -= 1000;
    EXPECT_EQ(r->SecondsToNextReward(), -1) << "a clock that went back says nothing";
    EXPECT_EQ(Make(IntervalReward::Period::CalendarDay)->SecondsToNextReward(), -1);
}

TEST_F(IntervalRewardTest, IntervalsAccrueAsRunningCountsAndKeepTheRemainder) {
    auto r = Make();
    struct Step {
        std::int64_t advance;
        ClaimStatus status;
        int count;  // of the last earned reward
    };
    // Steps build on each other, as the clock is never reset. The fifth advances 1020 seconds:
    // three whole intervals lift the count from 2 to 5 and 120 seconds remain. With the next 179
    // that makes 299, still refused, and one more second completes the interval.
    const std::vector<Step> steps = {
        {0, ClaimStatus::Complete, 1},  // a fresh install completes at once
        {0, ClaimStatus::NoRewardAvailable, 1},
        {299, ClaimStatus::NoRewardAvailable, 1},
        {1, ClaimStatus::Complete, 2},
        {3 * 300 + 120, ClaimStatus::Complete, 5},  // missed intervals accrue
        {179, ClaimStatus::NoRewardAvailable, 5},   // the 120 seconds past them still count
        {1, ClaimStatus::Complete, 6},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        clock->now += steps[i].advance;
        platform::ClaimResult res = Claim(*r);
        EXPECT_EQ(res.status, steps[i].status) << "step " << i;
        // Stops the test here, as back() on an empty list is undefined.
        ASSERT_FALSE(r->earnedRewards().empty());
        EXPECT_EQ(r->earnedRewards().back().rewardCount, steps[i].count) << "step " << i;
        if (res.status == ClaimStatus::Complete) {
            EXPECT_EQ(res.reward.rewardCount, steps[i].count);
            // The time is that of the claim, not of the interval's end: in the 1020 second step
            // the third interval had ended 120 seconds earlier.
            EXPECT_EQ(res.reward.earnedAt, clock->now);
        }
    }
    std::vector<int> counts;
    for (auto& e : r->earnedRewards()) counts.push_back(e.rewardCount);
    // A claim covering several intervals adds one entry with the new running count, so 3 and 4 do
    // not appear.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 5, 6}));  // earning order
}

TEST_F(IntervalRewardTest, StateSurvivesARestartUnderItsOwnKeys) {
    {
        auto r = Make();
        Claim(*r);
        clock->now += 2 * 300;
        Claim(*r);
    }
    engine::Prefs::Close();  // a new run opens the store again
    auto again = Make();
    // Two claims were made before the restart, yet one entry comes back: the latest, with count 1
    // + 2 = 3.
    ASSERT_EQ(again->earnedRewards().size(), 1u);
    EXPECT_EQ(again->earnedRewards()[0].rewardCount, 3);
    EXPECT_EQ(Claim(*again).status, ClaimStatus::NoRewardAvailable);
    clock->now += 300;
    EXPECT_EQ(Claim(*again).status, ClaimStatus::Complete);
    EXPECT_EQ(again->earnedRewards().back().rewardCount, 4);

    // Another reward keeps its own state (new to a save with progress, it counts from its first claim).
    auto other = Make();
    // The key is changed before anything reads the state, so this object never takes up the
    // entries of "Refill".
    other->key = "Other";
    EXPECT_TRUE(other->earnedRewards().empty());
    EXPECT_EQ(Claim(*other).status, ClaimStatus::NoRewardAvailable);
    clock->now += 300;
    EXPECT_EQ(Claim(*other).status, ClaimStatus::Complete);
    EXPECT_EQ(other->earnedRewards().back().rewardCount, 1);
    // Read straight from the store, to show that the other reward's count of 1 did not overwrite
    // this one.
    EXPECT_EQ(engine::Prefs::GetInt(again->CountKey()), 4);
}

TEST_F(IntervalRewardTest, UnusableTimeIsNotValidatedAndChangesNothing) {
    auto r = Make();
    Claim(*r);
    struct Case {
        const char* what;
        std::int64_t now;
    };
    const std::vector<Case> cases = {
        {"clock set back a little", clock->now - 100},
        {"unknown time", 0},
        {"negative time", -5},
    };
    // Kept because the loop overwrites the clock, and the check after it must measure from the
    // first claim.
    const std::int64_t good = clock->now;
    for (auto& c : cases) {
        clock->now = c.now;
        EXPECT_EQ(Claim(*r).status, ClaimStatus::TimeNotValidated) << c.what;
    }
    // Exactly one interval after the first claim. Had a refused claim moved the saved start or
    // added to the count, this would not complete with 2.
    clock->now = good + 300;
    EXPECT_EQ(Claim(*r).status, ClaimStatus::Complete);
    EXPECT_EQ(r->earnedRewards().back().rewardCount, 2);
}

TEST_F(IntervalRewardTest, AClockThatRanAheadIsLoggedAndCountingStartsAgainFromNow) {
    for (auto period : {IntervalReward::Period::Interval, IntervalReward::Period::CalendarDay}) {
        SCOPED_TRACE(period == IntervalReward::Period::Interval ? "interval" : "calendar day");
        // The second pass needs an empty store; with the first pass's state its opening claim
        // would not be a fresh install's.
        engine::Prefs::DeleteAll();
        auto r = Make(period);
        const std::int64_t real = clock->now;
        ASSERT_EQ(Claim(*r).status, ClaimStatus::Complete);
        // Ten years ahead: one claim, which the package cannot tell from a long absence.
        clock->now = real + 10LL * 365 * 86400;
        ASSERT_EQ(Claim(*r).status, ClaimStatus::Complete);
        // Read back instead of written out, since it depends on the period: missed intervals add
        // up, while missed days grant a single claim.
        const std::int32_t countAfterJump = r->earnedRewards().back().rewardCount;
        // Capturing starts after the jump, so the error found below comes from the claim made at
        // the real time.
        test::LogCapture log;
        // Back to the real time: the saved time is years ahead. Nothing more is granted for the jump...
        clock->now = real + 10;
        EXPECT_EQ(Claim(*r).status, ClaimStatus::TimeNotValidated);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "clock fault"));
        EXPECT_EQ(r->earnedRewards().back().rewardCount, countAfterJump);
        // ...and the rewards come again as time goes on, not ten years later.
        clock->now += period == IntervalReward::Period::Interval ? 300 : 86400;
        // The refused claim made its own time the new start, so one period after it is enough.
        EXPECT_EQ(Claim(*r).status, ClaimStatus::Complete);
        EXPECT_EQ(r->earnedRewards().back().rewardCount, countAfterJump + 1);
        // The new start is saved: a restart keeps it.
        auto again = Make(period);
        // The clock reads about 22:18 UTC in both passes, so one more second stays within the same
        // interval and the same day.
        clock->now += 1;
        EXPECT_EQ(Claim(*again).status, ClaimStatus::NoRewardAvailable);
    }
}

TEST_F(IntervalRewardTest, CalendarDayCompletesOncePerLocalDay) {
    auto r = Make(IntervalReward::Period::CalendarDay);
    clock->now = 1'700'006'400;  // 2023-11-15 00:00:00 UTC
    clock->offset = 8 * 3600;    // local 08:00
    struct Step {
        std::int64_t advance;
        ClaimStatus status;
    };
    // With the offset of 8 hours, the third step falls at 16:00 UTC, still the UTC day of the
    // first claim. It completes because days are split at local midnight.
    const std::vector<Step> steps = {
        {0, ClaimStatus::Complete},
        {15 * 3600, ClaimStatus::NoRewardAvailable},  // local 23:00, the same day
        {3600, ClaimStatus::Complete},                // local midnight
        {1, ClaimStatus::NoRewardAvailable},
        {3 * 86400, ClaimStatus::Complete},  // missed days grant one claim, not three
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        clock->now += steps[i].advance;
        EXPECT_EQ(Claim(*r).status, steps[i].status) << "step " << i;
    }
    // Three of the five steps completed, and each added one.
    EXPECT_EQ(r->earnedRewards().back().rewardCount, 3);
}

TEST_F(IntervalRewardTest, LimitsAndSetUpFailuresAnswerTheirStatus) {
    auto limited = Make();
    limited->maxClaims = 2;
    Claim(*limited);
    clock->now += 300;
    EXPECT_EQ(Claim(*limited).status, ClaimStatus::Complete);
    // A full interval passes, so the refusal comes from the limit of two claims and not from
    // waiting time.
    clock->now += 300;
    EXPECT_EQ(Claim(*limited).status, ClaimStatus::AllRewardsEarned);

    auto unnamed = Make();
    unnamed->key = "Unnamed";
    unnamed->key.clear();
    EXPECT_EQ(Claim(*unnamed).status, ClaimStatus::RewardsNotLoaded);
    auto noInterval = Make();
    noInterval->key = "NoInterval";
    // Set directly on the object, which bypasses the check made when the field is read from JSON;
    // the claim itself has to refuse it.
    noInterval->intervalSeconds = 0;
    EXPECT_EQ(Claim(*noInterval).status, ClaimStatus::RewardsNotLoaded);
}

TEST_F(IntervalRewardTest, ClaimWhileAnsweringIsPendingAndGrantsNothing) {
    auto r = Make();
    // Starts with a value the test does not expect, so an inner callback that never runs is
    // noticed.
    ClaimStatus inner = ClaimStatus::Complete;
    r->Claim([&](const platform::ClaimResult&) {
        // Makes the next reward due, so that the inner claim is turned down for its timing within
        // the answer and not for lack of a reward.
        clock->now += 300;
        r->Claim([&](const platform::ClaimResult& res) { inner = res.status; });
    });
    EXPECT_EQ(inner, ClaimStatus::Pending);
    EXPECT_EQ(r->earnedRewards().size(), 1u);
    EXPECT_EQ(Claim(*r).status, ClaimStatus::Complete);  // free again afterwards
}

TEST_F(IntervalRewardTest, DamagedSavedTimeStartsOverWithAnError) {
    // Written before the reward exists. The time is not a whole number, so the count of 40 stored
    // beside it is dropped too: the claim answers 1, not 41.
    engine::Prefs::SetString("Refill_Anchor_IntervalReward", "12x");
    engine::Prefs::SetInt("Refill_Count_IntervalReward", 40);
    test::LogCapture log;
    auto r = Make();
    EXPECT_EQ(Claim(*r).status, ClaimStatus::Complete);
    EXPECT_EQ(r->earnedRewards().size(), 1u);
    EXPECT_EQ(r->earnedRewards().back().rewardCount, 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Refill"));
}

TEST_F(IntervalRewardTest, MissingStateInASaveWithOtherProgressCountsFromNowGrantingNothing) {
    EXPECT_EQ(Claim(*Make()).status, ClaimStatus::Complete);  // the fresh install's first interval
    // An entry that does not belong to the reward. It stays when the reward's own four are
    // deleted, which marks the save as one with progress.
    engine::Prefs::SetInt("DropCoinAmount_DropCoinManager", 1);
    // Three runs, each after the reward's own entries were deleted: none of them re-arms the first reward.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        auto old = Make();
        for (const std::string& k : {old->AnchorKey(), old->EarnedAtKey(), old->CountKey(), old->ClaimsKey()})
            engine::Prefs::DeleteKey(k);
        engine::Prefs::Close();
        // 5000 seconds hold 16 whole intervals, none of which is granted, as there is no saved
        // start to count them from.
        clock->now += 5000;
        auto r = Make();
        EXPECT_EQ(Claim(*r).status, ClaimStatus::NoRewardAvailable);
        EXPECT_TRUE(r->earnedRewards().empty());
        clock->now += 299;
        EXPECT_EQ(Claim(*r).status, ClaimStatus::NoRewardAvailable);
        // From then on it accrues as ever.
        clock->now += 1;
        platform::ClaimResult res = Claim(*r);
        EXPECT_EQ(res.status, ClaimStatus::Complete);
        EXPECT_EQ(res.reward.rewardCount, 1);
        ASSERT_EQ(r->earnedRewards().size(), 1u);
    }
}

TEST(IntervalRewardData, ReadsItsFieldsAndNamesBadOnes) {
    engine::DataErrors good("good.json");
    auto asset = engine::ParseDataAsset(
        nlohmann::json::parse(R"({"type": "platform/IntervalReward", "key": "Daily", "period": "calendarDay",
                                  "rewardPerInterval": 2, "maxClaims": 3})"),
        good);
    ASSERT_TRUE(good.ok()) << good.Join();
    // The parser answers a base type, so the cast also checks which type was built. The pointer is
    // borrowed; asset keeps ownership.
    auto* r = dynamic_cast<IntervalReward*>(asset.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->key, "Daily");
    EXPECT_EQ(r->period, IntervalReward::Period::CalendarDay);
    EXPECT_EQ(r->rewardPerInterval, 2);
    EXPECT_EQ(r->maxClaims, 3);

    struct Case {
        const char* json;
        const char* fragment;
    };
    // Each fragment is the name of the field at stake, and the last case leaves the key out
    // altogether. One bad field is enough for the parser to answer null.
    const std::vector<Case> cases = {
        {R"({"type": "platform/IntervalReward", "key": "A", "period": "hourly"})", "period"},
        {R"({"type": "platform/IntervalReward", "key": "A", "intervalSeconds": 0})", "intervalSeconds"},
        {R"({"type": "platform/IntervalReward", "key": "A", "rewardPerInterval": -1})", "rewardPerInterval"},
        {R"({"type": "platform/IntervalReward", "intervalSeconds": 60})", "key"},
    };
    for (auto& c : cases) {
        engine::DataErrors errors("bad.json");
        EXPECT_EQ(engine::ParseDataAsset(nlohmann::json::parse(c.json), errors), nullptr) << c.json;
        EXPECT_NE(errors.Join().find(c.fragment), std::string::npos) << errors.Join();
        EXPECT_NE(errors.Join().find("bad.json"), std::string::npos) << errors.Join();
    }
}

}  // namespace
