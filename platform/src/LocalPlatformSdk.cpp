/*
 * Plays the platform's part on the local machine: the sign-in comes from the settings, the
 * leaderboards from a LocalLeaderboard. Each call that takes a callback does its work at once on
 * the calling thread and hands the result to Answer, which posts the callback to the main thread.
 * Login sets user_ and UpdateStatistics requires it, so the sign-in has to come first.
 */
#include "platform/LocalPlatformSdk.h"

#include "engine/app/Settings.h"
#include "engine/thread/MainThread.h"

namespace platform {

LocalPlatformSdk::LocalPlatformSdk(std::string leaderboardPath, LocalLeaderboard::Clock clock)
    : leaderboard_(std::move(leaderboardPath), std::move(clock)) {}

template <class T>
void LocalPlatformSdk::Answer(std::function<void(const PlatformResult<T>&)> done, PlatformResult<T> result) {
    // A weak pointer does not keep alive_ going: once this object is destroyed, an answer still in
    // the queue is dropped and its callback is not called.
    std::weak_ptr<int> alive = alive_;
    engine::MainThread::Post([alive, done = std::move(done), result = std::move(result)] {
        if (!alive.expired() && done) done(result);
    });
}

void LocalPlatformSdk::Init(const PlatformConfig&) {}

void LocalPlatformSdk::Login(std::function<void(const PlatformResult<PlatformUser>&)> done) {
    PlatformResult<PlatformUser> result;
    // A non-zero setting makes the sign-in fail with that code and leaves user_ as it was.
    const int code = static_cast<int>(engine::Settings::GetNumber("local.login_error_code", 0));
    if (code != 0) {
        result.error = {code, code == PlatformError::kLoginCancelled ? "the player cancelled the sign-in"
                                                                     : "the local sign-in is set to fail"};
    } else {
        PlatformUser user;
        user.objectId = engine::Settings::GetString("local.player_id", "local-player");
        const std::string nickname = engine::Settings::GetString("local.player_nickname", "Player");
        user.fields = {{"nickname", nickname}, {"username", user.objectId}};
        user_ = user;
        result.value = user;
    }
    Answer(std::move(done), std::move(result));
}

void LocalPlatformSdk::GetCurrentUser(std::function<void(const PlatformResult<PlatformUser>&)> done) {
    PlatformResult<PlatformUser> result;
    // Before a successful Login this passes on an empty value and sets no error.
    result.value = user_;
    Answer(std::move(done), std::move(result));
}

void LocalPlatformSdk::GetResults(const LeaderboardHandle& board, const LeaderboardQuery& query,
                                  std::function<void(const PlatformResult<std::vector<LeaderboardEntry>>&)> done) {
    Answer(std::move(done), leaderboard_.Top(board, query));
}

void LocalPlatformSdk::UpdateStatistics(const PlatformUser& user, const std::map<std::string, double>& values,
                                        bool overwrite,
                                        std::function<void(const PlatformResult<std::map<std::string, double>>&)> done) {
    PlatformResult<std::map<std::string, double>> result;
    if (!user_) {
        result.error = {401, "not signed in"};
    } else if (user.objectId != user_->objectId) {
        result.error = {403, "only the signed-in player's own statistics can be changed"};
    } else {
        std::map<std::string, double> stored;
        for (const auto& [name, value] : values) {
            // Each statistic is its own write. If the second of three fails, the first stays in
            // the file, the third is not tried, and the caller gets only the error. The names
            // stored come from the signed-in user_, not from the argument.
            PlatformResult<double> one = leaderboard_.Update(name, *user_, value, overwrite);
            if (!one.ok()) {
                result.error = one.error;
                break;
            }
            // What the board now holds, which without overwrite can be more than the value sent.
            stored[name] = *one.value;
        }
        if (result.error.code == 0) result.value = std::move(stored);
    }
    Answer(std::move(done), std::move(result));
}

}  // namespace platform
