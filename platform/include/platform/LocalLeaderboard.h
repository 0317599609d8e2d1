#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformSdk.h"

struct sqlite3;

namespace platform {

// The desktop leaderboard: every statistic of every member in one SQLite file of its own. Main thread only.
class LocalLeaderboard {
  public:
    explicit LocalLeaderboard(std::string path);
    ~LocalLeaderboard();
    LocalLeaderboard(const LocalLeaderboard&) = delete;
    LocalLeaderboard& operator=(const LocalLeaderboard&) = delete;

    // Stores `value` for `member`; without `overwrite` the higher of the old and new value stays.
    // Answers the value as stored, or the error.
    PlatformResult<double> Update(const std::string& statistic, const PlatformUser& member, double value, bool overwrite);
    // Up to `limit` entries after `skip`, highest value first (ties by member id).
    PlatformResult<std::vector<LeaderboardEntry>> Top(const std::string& statistic, int skip, int limit);

  private:
    bool Open(PlatformError& error);
    std::string path_;
    sqlite3* db_ = nullptr;
};

}  // namespace platform
