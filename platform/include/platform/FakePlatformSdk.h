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
    // Set: every leaderboard read answers this error.
    std::optional<PlatformError> readError;

    // Recorded calls, e.g. "Init zorbel-client cn", "Login", "GetCurrentUser",
    // "GetResults WeekRank _User version=-1 skip=0 limit=20 select=username,nickname include= statistics=",
    // "UpdateStatistics me WeekRank=480 overwrite=0". Secrets are not recorded.
    std::vector<std::string> Calls() const;
    PlatformConfig config() const;
    bool signedIn() const;

    void Init(const PlatformConfig& config) override;
    void Login(std::function<void(const PlatformResult<PlatformUser>&)> done) override;
    void GetCurrentUser(std::function<void(const PlatformResult<PlatformUser>&)> done) override;
    void GetResults(const LeaderboardHandle& board, const LeaderboardQuery& query,
                    std::function<void(const PlatformResult<std::vector<LeaderboardEntry>>&)> done) override;
    void UpdateStatistics(const PlatformUser& user, const std::map<std::string, double>& values, bool overwrite,
                          std::function<void(const PlatformResult<std::map<std::string, double>>&)> done) override;

  private:
    void Record(std::string call);
    mutable std::mutex m_;
    std::vector<std::string> calls_;
    PlatformConfig config_;
    bool signedIn_ = false;
};

}  // namespace platform
