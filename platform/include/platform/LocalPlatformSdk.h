#pragma once
#include <memory>
#include <string>

#include "platform/LocalLeaderboard.h"
#include "platform/PlatformSdk.h"

namespace platform {

// The desktop platform: a local player signs in at once, with the id and nickname of the settings
// "local.player_id" and "local.player_nickname"; "local.login_error_code" other than 0 makes the sign-in
// fail with that code (80002: cancelled). The leaderboard lives in its own SQLite file, a board a week
// by `clock`. Every answer comes at the start of the next frame, on the main thread.
class LocalPlatformSdk final : public PlatformSdk {
  public:
    explicit LocalPlatformSdk(std::string leaderboardPath,
                              LocalLeaderboard::Clock clock = LocalLeaderboard::SystemSeconds);

    void Init(const PlatformConfig& config) override;
    void Login(std::function<void(const PlatformResult<PlatformUser>&)> done) override;
    void GetCurrentUser(std::function<void(const PlatformResult<PlatformUser>&)> done) override;
    void GetResults(const LeaderboardHandle& board, const LeaderboardQuery& query,
                    std::function<void(const PlatformResult<std::vector<LeaderboardEntry>>&)> done) override;
    void UpdateStatistics(const PlatformUser& user, const std::map<std::string, double>& values, bool overwrite,
                          std::function<void(const PlatformResult<std::map<std::string, double>>&)> done) override;

  private:
    template <class T>
    void Answer(std::function<void(const PlatformResult<T>&)> done, PlatformResult<T> result);

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    LocalLeaderboard leaderboard_;
    std::optional<PlatformUser> user_;
};

}  // namespace platform
