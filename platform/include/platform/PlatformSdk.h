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

// A leaderboard of the platform: one statistic, kept for the members of one type. Made without a
// request; reads name it.
struct LeaderboardHandle {
    static constexpr const char* kUsers = "_User";  // the member type of the platform's users
    std::string statistic;
    std::string memberType;
};

// A read of a leaderboard's results. `version` -1 is the board that runs now (earlier boards have their
// own numbers, as the SDK counts them); `selectKeys` are the member fields the answer carries;
// `includeKeys` the member fields whose linked objects it carries whole; `includeStatistics` further
// statistics of each member it carries.
struct LeaderboardQuery {
    static constexpr int kCurrentVersion = -1;
    int version = kCurrentVersion;
    int skip = 0;
    int limit = 0;
    std::vector<std::string> selectKeys;
    std::vector<std::string> includeKeys;
    std::vector<std::string> includeStatistics;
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
    // The entries of `board` that `query` asks for, best first.
    virtual void GetResults(const LeaderboardHandle& board, const LeaderboardQuery& query,
                            std::function<void(const PlatformResult<std::vector<LeaderboardEntry>>&)> done) = 0;
    // Stores `values` for `user`, who must be the signed-in user. Without `overwrite` a statistic keeps
    // the higher value. Answers the statistics as stored.
    virtual void UpdateStatistics(const PlatformUser& user, const std::map<std::string, double>& values,
                                  bool overwrite,
                                  std::function<void(const PlatformResult<std::map<std::string, double>>&)> done) = 0;
};

}  // namespace platform
