#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"

namespace platform {

// What a claim answered. Only Complete grants anything.
enum class ClaimStatus : std::int32_t {
    Pending = 0,            // another claim of this reward is still being answered
    Complete = 1,           // a reward was earned and saved
    NoRewardAvailable = 2,  // the current interval has not passed yet
    AllRewardsEarned = 3,   // the reward's claim limit is reached
    TimeNotValidated = 4,   // the clock gave no usable time, or went back before the last claim
    RewardNotSaved = 5,     // the store refused the new state; nothing was granted
    RewardsNotLoaded = 6,   // the reward is not set up (no key or no interval)
};

// One earned reward: when, and the running count of everything this reward has granted so far.
// The difference between two consecutive counts is what accrued between the two claims.
struct EarnedReward {
    std::int64_t earnedAt = 0;
    std::int32_t rewardCount = 0;
};

struct ClaimResult {
    ClaimStatus status = ClaimStatus::Pending;
    EarnedReward reward;  // set when complete
};

// Wall-clock time for the rewards. Tests inject a fake.
class RewardClock {
  public:
    virtual ~RewardClock() = default;
    // Seconds since 1970-01-01 UTC; 0 or less when the time is unknown.
    virtual std::int64_t NowSeconds() = 0;
    // Offset of local time from UTC at `utcSeconds`, for the player's calendar day.
    virtual std::int32_t UtcOffsetSeconds(std::int64_t utcSeconds) = 0;
};

class SystemRewardClock final : public RewardClock {
  public:
    std::int64_t NowSeconds() override;
    std::int32_t UtcOffsetSeconds(std::int64_t utcSeconds) override;
};

// A reward that accrues over time: `rewardPerInterval` every `intervalSeconds`, or once per local
// calendar day. Missed intervals accrue; a missed day does not. Its state lives in the preferences
// store under keys made from `key`, so it survives restarts. The first claim of a fresh install
// completes with one interval's reward; an interval reward whose state is missing from a save that held
// other progress when it was opened counts from its first claim instead, granting nothing then. Main
// thread only.
class IntervalReward : public engine::DataAsset {
    ZORBEL_DATA_ASSET(IntervalReward, "platform/IntervalReward")

  public:
    enum class Period { Interval, CalendarDay };

    IntervalReward() = default;
    IntervalReward(const IntervalReward& o);

    std::string key;
    Period period = Period::Interval;
    std::int32_t intervalSeconds = 300;
    std::int32_t rewardPerInterval = 1;
    std::int32_t maxClaims = 0;  // 0: no limit

    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;

    void SetClock(std::shared_ptr<RewardClock> clock) { clock_ = std::move(clock); }

    // Answers through `callback` before it returns.
    void Claim(const std::function<void(const ClaimResult&)>& callback);
    // A claim whose callers act only on a completed one: `onComplete` runs then; pending and the five
    // refusals change nothing; any other status is logged as an error naming `who`.
    void ClaimOnComplete(const std::string& who, const std::function<void(const ClaimResult&)>& onComplete);

    // Seconds until the running interval has passed and a claim would complete: 0 when one would now,
    // -1 when it cannot say (a calendar-day reward, one not set up, or a clock that went back).
    std::int64_t SecondsToNextReward();
    // Earned rewards in earning order; after a restart it starts with the last one saved.
    const std::vector<EarnedReward>& earnedRewards();

    // The saved keys, for tests and tools.
    std::string AnchorKey() const { return key + "_Anchor_IntervalReward"; }
    std::string EarnedAtKey() const { return key + "_EarnedAt_IntervalReward"; }
    std::string CountKey() const { return key + "_Count_IntervalReward"; }
    std::string ClaimsKey() const { return key + "_Claims_IntervalReward"; }

  private:
    bool Load();
    ClaimStatus TryClaim(EarnedReward& earned);
    ClaimStatus ClockWentBack(std::int64_t now, bool fault, std::int64_t newAnchor);
    // How far the clock may lag the saved time before it is taken as a clock fault.
    static constexpr std::int64_t kClockSlackSeconds = 300;
    std::int64_t LocalDay(std::int64_t utcSeconds);

    std::shared_ptr<RewardClock> clock_;
    bool loaded_ = false;
    bool claiming_ = false;
    bool hasAnchor_ = false;
    std::int64_t anchor_ = 0;  // start of the running interval, or the day of the last claim
    std::int32_t claims_ = 0;
    std::vector<EarnedReward> earned_;
};

}  // namespace platform
