#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the game platform's SDK is started with.
struct PlatformConfig {
    std::string clientId;
    std::string clientToken;  // a secret: never logged
    std::string serverUrl;
    std::string region;
};

// A platform user: its object id and its named fields ("nickname", "username", ...).
struct PlatformUser {
    std::string objectId;
    std::map<std::string, std::string> fields;
    // The named field, or empty text.
    std::string Get(const std::string& name) const;
};

// A failure the platform reports. 80002: the player cancelled the sign-in.
struct PlatformError {
    static constexpr int kLoginCancelled = 80002;
    int code = 0;
    std::string message;
};

// The answer of an operation: a value, or the platform's error.
template <class T>
struct PlatformResult {
    std::optional<T> value;
    PlatformError error;
    bool ok() const { return value.has_value(); }
};

struct LeaderboardEntry {
    int rank = 0;  // counted from 0
    PlatformUser member;
    double value = 0;
};

// The game platform's SDK: start-up, sign-in, the current user, a leaderboard over a statistic, and the
// statistics of a user. Called on the main thread. Answers arrive later (never inside the call), on the
// thread the SDK chooses; callers that touch the game hand them to the main thread.
class PlatformSdk {
  public:
    virtual ~PlatformSdk() = default;
    virtual void Init(const PlatformConfig& config) = 0;
    // Signs the player in with their platform account.
    virtual void Login(std::function<void(const PlatformResult<PlatformUser>&)> done) = 0;
    // The signed-in user, or none (an absent value and no error code).
    virtual void GetCurrentUser(std::function<void(const PlatformResult<PlatformUser>&)> done) = 0;
    // The top `limit` entries of `statistic` after `skip`, best first; `selectKeys` are the member fields
    // the answer carries.
    virtual void GetLeaderboard(const std::string& statistic, int skip, int limit,
                                const std::vector<std::string>& selectKeys,
                                std::function<void(const PlatformResult<std::vector<LeaderboardEntry>>&)> done) = 0;
    // Stores `values` for the signed-in user. Without `overwrite` a statistic keeps the higher value.
    // Answers the statistics as stored.
    virtual void UpdateStatistics(const std::map<std::string, double>& values, bool overwrite,
                                  std::function<void(const PlatformResult<std::map<std::string, double>>&)> done) = 0;
};

}  // namespace platform
