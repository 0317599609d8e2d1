#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/FakeDelivery.h"
#include "platform/PlatformSdk.h"

namespace platform {

// A scripted platform SDK for tests. Every call is recorded in order; every answer goes out through
// `delivery`. Sign-in succeeds with `user` unless `loginError` is set.
class FakePlatformSdk final : public PlatformSdk {
  public:
    FakePlatformSdk();
    ~FakePlatformSdk() override { delivery.JoinWorkers(); }

    FakeDelivery delivery;
    PlatformUser user;
    std::optional<PlatformError> loginError;
    // The statistics of the leaderboard's members, by statistic name.
    std::map<std::string, std::vector<LeaderboardEntry>> boards;

    // Recorded calls, e.g. "Init zorbel-client cn", "Login", "GetCurrentUser", "GetLeaderboard WeekRank 0 20",
    // "UpdateStatistics WeekRank=480 overwrite=0". Secrets are not recorded.
    std::vector<std::string> Calls() const;
    PlatformConfig config() const;
    bool signedIn() const;

    void Init(const PlatformConfig& config) override;
    void Login(std::function<void(const PlatformResult<PlatformUser>&)> done) override;
    void GetCurrentUser(std::function<void(const PlatformResult<PlatformUser>&)> done) override;
    void GetLeaderboard(const std::string& statistic, int skip, int limit, const std::vector<std::string>& selectKeys,
                        std::function<void(const PlatformResult<std::vector<LeaderboardEntry>>&)> done) override;
    void UpdateStatistics(const std::map<std::string, double>& values, bool overwrite,
                          std::function<void(const PlatformResult<std::map<std::string, double>>&)> done) override;

  private:
    void Record(std::string call);
    mutable std::mutex m_;
    std::vector<std::string> calls_;
    PlatformConfig config_;
    bool signedIn_ = false;
};

}  // namespace platform
