/*
 * Grants a reward for time gone by, either per fixed number of seconds or once per local calendar
 * day, and keeps its progress in Prefs. A claim goes from ClaimOnComplete or Claim into TryClaim,
 * which loads the saved state once, compares the clock with an anchor, stores the new state and
 * then changes the members. The anchor ties it together: UTC seconds for Period::Interval, a local
 * day number for Period::CalendarDay.
 */
#include "platform/IntervalReward.h"

#include <charconv>
#include <ctime>
#include <limits>

#include "engine/assets/DataFields.h"
#include "engine/log/Debug.h"
#include "engine/store/Prefs.h"

namespace platform {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// The whole text must be a number: "12x" fails because parsing stops at the x. By then out may
// already hold 12, so callers must not use it after a false return.
bool ParseInt64(const std::string& text, std::int64_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Brings a 64-bit total into the range 0 to 2147483647, so 2147483000 plus 1000 stays at the
// maximum instead of wrapping to a negative count.
std::int32_t SaturatedCount(std::int64_t v) {
    constexpr std::int64_t max = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v > max ? max : (v < 0 ? 0 : v));
}

// Floor division, so days before 1970 (a badly set clock) still count in whole days.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // C++ division rounds toward zero, so -1 / 86400 gives 0 with a remainder; the signs differ,
    // and the step down makes it day -1. An exact -86400 has no remainder and is day -1 already.
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

std::int64_t SystemRewardClock::NowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::int32_t SystemRewardClock::UtcOffsetSeconds(std::int64_t utcSeconds) {
    std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<std::int32_t>(local.tm_gmtoff);
}

// Copies the settings and the clock pointer but none of the progress: loaded_, anchor_, claims_
// and earned_ are not taken from o and start as in a new object.
IntervalReward::IntervalReward(const IntervalReward& o)
    : engine::DataAsset(o),
      key(o.key),
      period(o.period),
      intervalSeconds(o.intervalSeconds),
      rewardPerInterval(o.rewardPerInterval),
      maxClaims(o.maxClaims),
      clock_(o.clock_) {}

void IntervalReward::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    using engine::Need;
    engine::data::Read(json, "key", key, errors);
    if (key.empty()) errors.Add("key", "must not be empty");
    std::string periodName = "interval";
    engine::data::Read(json, "period", periodName, errors, Need::Optional);
    if (periodName == "interval")
        period = Period::Interval;
    else if (periodName == "calendarDay")
        period = Period::CalendarDay;
    else
        errors.Add("period", "expected \"interval\" or \"calendarDay\", not '" + periodName + "'");
    // At most a year between rewards, a million per interval or in all (0: no limit).
    int interval = intervalSeconds;
    engine::data::ReadInRange(json, "intervalSeconds", interval, 1, 365 * 24 * 3600, errors, Need::Optional);
    intervalSeconds = interval;
    int per = rewardPerInterval;
    engine::data::ReadInRange(json, "rewardPerInterval", per, 1, 1000000, errors, Need::Optional);
    rewardPerInterval = per;
    int limit = maxClaims;
    engine::data::ReadInRange(json, "maxClaims", limit, 0, 1000000, errors, Need::Optional);
    maxClaims = limit;
}

// Reads the saved state once; later calls return at the first line. A false return leaves loaded_
// unset, so a reward whose settings are completed afterwards can still load.
bool IntervalReward::Load() {
    if (loaded_) return true;
    // Also covers an object that FromJson did not fill. TryClaim divides by intervalSeconds, so it
    // must not get past here as 0.
    if (key.empty() || rewardPerInterval <= 0 || (period == Period::Interval && intervalSeconds <= 0))
        return false;
    if (!clock_) clock_ = std::make_shared<SystemRewardClock>();
    earned_.clear();
    hasAnchor_ = false;
    std::string anchorText = engine::Prefs::GetString(AnchorKey());
    if (engine::Prefs::HasKey(AnchorKey())) {
        if (ParseInt64(anchorText, anchor_)) {
            hasAnchor_ = true;
        } else {
            // A damaged anchor cannot say what has accrued; the reward starts over as on a fresh install.
            engine::Debug::LogError("IntervalReward " + key + ": saved time is not a number, starting over");
        }
    }
    // Read whether or not the anchor was usable, so claims already counted against maxClaims stay
    // counted.
    claims_ = engine::Prefs::GetInt(ClaimsKey(), 0);
    // Only the latest reward is stored, so a load restores at most one entry. Its rewardCount is a
    // running total, the base for the next claim; an unreadable time becomes 0 without costing the
    // count.
    if (hasAnchor_ && engine::Prefs::HasKey(CountKey())) {
        EarnedReward last;
        std::int64_t at = 0;
        last.earnedAt = ParseInt64(engine::Prefs::GetString(EarnedAtKey()), at) ? at : 0;
        last.rewardCount = engine::Prefs::GetInt(CountKey(), 0);
        earned_.push_back(last);
    }
    loaded_ = true;
    return true;
}

const std::vector<EarnedReward>& IntervalReward::earnedRewards() {
    Load();
    return earned_;
}

// Shifts to local time before dividing: 82800 (23:00 UTC on day 0) with an offset of 7200 gives
// 90000, which is day 1. It uses clock_, so call it only after a successful Load.
std::int64_t IntervalReward::LocalDay(std::int64_t utcSeconds) {
    return FloorDiv(utcSeconds + clock_->UtcOffsetSeconds(utcSeconds), kSecondsPerDay);
}

// Calls onComplete for a granted reward only and drops the other known outcomes silently. A status
// that is not listed in the switch falls through to the log, so a new one has to be added there.
void IntervalReward::ClaimOnComplete(const std::string& who,
                                     const std::function<void(const ClaimResult&)>& onComplete) {
    Claim([who, onComplete](const ClaimResult& result) {
        switch (result.status) {
            case ClaimStatus::Complete:
                if (onComplete) onComplete(result);
                return;
            case ClaimStatus::Pending:
            case ClaimStatus::NoRewardAvailable:
            case ClaimStatus::AllRewardsEarned:
            case ClaimStatus::TimeNotValidated:
            case ClaimStatus::RewardNotSaved:
            case ClaimStatus::RewardsNotLoaded:
                return;
        }
        engine::Debug::LogError(who + ": unexpected claim status " + std::to_string(static_cast<int>(result.status)));
    });
}

// Runs the callback before returning. claiming_ stays set meanwhile, so a Claim made from inside
// the callback gets Pending instead of a second grant.
void IntervalReward::Claim(const std::function<void(const ClaimResult&)>& callback) {
    ClaimResult result;
    if (claiming_) {
        result.status = ClaimStatus::Pending;
    } else {
        claiming_ = true;
        result.status = TryClaim(result.reward);
    }
    // TryClaim never returns Pending, so that status marks a nested call. Only the outer call may
    // clear the flag; otherwise the nested one would reopen claiming while the outer callback
    // still runs.
    bool ownsClaim = result.status != ClaimStatus::Pending;
    if (callback) callback(result);
    if (ownsClaim) claiming_ = false;
}

// A saved time ahead of the clock by more than a few minutes was taken from a clock that ran ahead (set
// forward, then back): waiting for the real clock to pass it would withhold every reward, silently, for
// as long as the clock ran ahead. The reward starts counting again from now and grants nothing for the
// jump; a smaller lag is the clock's ordinary adjustment and just waits.
ClaimStatus IntervalReward::ClockWentBack(std::int64_t now, bool fault, std::int64_t newAnchor) {
    if (!fault) return ClaimStatus::TimeNotValidated;
    engine::Debug::LogError("IntervalReward " + key + ": the saved time " + std::to_string(anchor_) +
                            " is ahead of the clock (" + std::to_string(period == Period::Interval ? now : LocalDay(now)) +
                            "); taken as a clock fault, counting again from now with nothing granted for the jump");
    if (!engine::Prefs::SetString(AnchorKey(), std::to_string(newAnchor)) ||
        !engine::Prefs::SetString(EarnedAtKey(), std::to_string(now)))
        engine::Debug::LogError("IntervalReward " + key + ": the store refused the new anchor");
    anchor_ = newAnchor;
    if (!earned_.empty()) earned_.back().earnedAt = now;
    return ClaimStatus::TimeNotValidated;
}

// Gives the seconds left, 0 when a reward is due, or -1 when there is no countdown: calendar days,
// a failed load, claims used up, or a clock that is invalid or behind the anchor. With interval
// 300 and anchor 1000, a clock at 1200 gives 100. It never moves the anchor; TryClaim does.
std::int64_t IntervalReward::SecondsToNextReward() {
    if (period != Period::Interval || !Load()) return -1;
    if (maxClaims > 0 && claims_ >= maxClaims) return -1;
    if (!hasAnchor_) return 0;
    std::int64_t now = clock_->NowSeconds();
    if (now <= 0 || now < anchor_) return -1;
    std::int64_t passed = now - anchor_;
    return passed >= intervalSeconds ? 0 : intervalSeconds - passed;
}

ClaimStatus IntervalReward::TryClaim(EarnedReward& earned) {
    if (!Load()) return ClaimStatus::RewardsNotLoaded;
    if (maxClaims > 0 && claims_ >= maxClaims) return ClaimStatus::AllRewardsEarned;
    std::int64_t now = clock_->NowSeconds();
    if (now <= 0) return ClaimStatus::TimeNotValidated;

    std::int64_t lastCount = earned_.empty() ? 0 : earned_.back().rewardCount;
    std::int64_t newAnchor = 0;
    std::int64_t accrued = 0;
    if (period == Period::Interval) {
        if (!hasAnchor_ && engine::Prefs::HeldEntriesAtOpen()) {
            // The reward's own entries are gone from a save that holds other progress (deleted, or lost
            // with a damaged page): it counts again from now, and what the gap would have accrued is
            // unknown, so nothing is granted for it. Only a fresh install gets the first interval's reward.
            if (!engine::Prefs::SetString(AnchorKey(), std::to_string(now)) ||
                !engine::Prefs::SetString(EarnedAtKey(), std::to_string(now))) {
                engine::Debug::LogError("IntervalReward " + key + ": the store refused the claim");
                return ClaimStatus::RewardNotSaved;
            }
            engine::Debug::LogWarning("IntervalReward " + key +
                                      ": its saved state is missing from a save with other progress; counting "
                                      "again from now, with nothing granted for the time before");
            anchor_ = now;
            hasAnchor_ = true;
            return ClaimStatus::NoRewardAvailable;
        }
        if (!hasAnchor_) {
            newAnchor = now;
            accrued = rewardPerInterval;
        } else {
            if (now < anchor_) return ClockWentBack(now, now + kClockSlackSeconds < anchor_, now);
            // Counts whole intervals. With anchor 1000, interval 300 and now 1950, three have
            // passed: the anchor moves to 1900, not 1950, so the 50 seconds already waited count
            // towards the next reward.
            std::int64_t intervals = (now - anchor_) / intervalSeconds;
            if (intervals == 0) return ClaimStatus::NoRewardAvailable;
            newAnchor = anchor_ + intervals * intervalSeconds;
            accrued = intervals * rewardPerInterval;
        }
    } else {
        std::int64_t today = LocalDay(now);
        if (hasAnchor_) {
            // Just after midnight a clock corrected backwards can land on the day before. If
            // adding the slack reaches the anchor's day again, it is no fault and the claim only
            // waits.
            if (today < anchor_) return ClockWentBack(now, LocalDay(now + kClockSlackSeconds) < anchor_, today);
            if (today == anchor_) return ClaimStatus::NoRewardAvailable;
        }
        // Missed days do not add up: an anchor on day 20000 and a claim on day 20003 grant one
        // reward.
        newAnchor = today;
        accrued = rewardPerInterval;
    }

    EarnedReward next{now, SaturatedCount(lastCount + accrued)};
    std::int32_t nextClaims = claims_ < std::numeric_limits<std::int32_t>::max() ? claims_ + 1 : claims_;
    // The writes stop at the first refusal, and the members below change only when all four were
    // accepted. After a failure this object still counts from its old anchor, and earned is left
    // untouched.
    bool saved = engine::Prefs::SetString(AnchorKey(), std::to_string(newAnchor)) &&
                 engine::Prefs::SetString(EarnedAtKey(), std::to_string(next.earnedAt)) &&
                 engine::Prefs::SetInt(CountKey(), next.rewardCount) &&
                 engine::Prefs::SetInt(ClaimsKey(), nextClaims);
    if (!saved) {
        engine::Debug::LogError("IntervalReward " + key + ": the store refused the claim");
        return ClaimStatus::RewardNotSaved;
    }
    anchor_ = newAnchor;
    hasAnchor_ = true;
    claims_ = nextClaims;
    earned_.push_back(next);
    earned = next;
    return ClaimStatus::Complete;
}

}  // namespace platform
