#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformSdk.h"

struct sqlite3;

namespace platform {

// The desktop leaderboard: every statistic of every member in one SQLite file of its own, one board per
// week. A week runs from Monday 00:00 UTC; its number, the board's version, counts the weeks since Monday
// 5 January 1970. Updates go to the running week's board, so each week starts a new one; earlier weeks
// stay readable by their version. Its members are the platform's users. Main thread only.
class LocalLeaderboard {
  public:
    // Seconds since 1970-01-01 00:00 UTC.
    using Clock = std::function<std::int64_t()>;
    static std::int64_t SystemSeconds();
    static std::int64_t WeekOf(std::int64_t unixSeconds);

    explicit LocalLeaderboard(std::string path, Clock clock = SystemSeconds);
    ~LocalLeaderboard();
    LocalLeaderboard(const LocalLeaderboard&) = delete;
    LocalLeaderboard& operator=(const LocalLeaderboard&) = delete;

    // Stores `value` for `member` on this week's board; without `overwrite` the higher of the old and new
    // value stays. Answers the value as stored, or the error.
    PlatformResult<double> Update(const std::string& statistic, const PlatformUser& member, double value, bool overwrite);
    // Up to `query.limit` entries after `query.skip` of the week `query.version` names (-1: this week),
    // highest value first (ties by member id), each member with the fields `query.selectKeys` asks for
    // (every field when it asks for none). The board links no objects and carries no other statistics, so
    // a query that asks to include any is refused.
    PlatformResult<std::vector<LeaderboardEntry>> Top(const LeaderboardHandle& board, const LeaderboardQuery& query);

  private:
    bool Open(PlatformError& error);
    bool Migrate(sqlite3* db, std::string& why);
    std::string path_;
    Clock clock_;
    sqlite3* db_ = nullptr;
};

}  // namespace platform
