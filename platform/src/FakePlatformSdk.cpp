/*
 * Answers platform calls from a script. Login, GetCurrentUser, GetResults and UpdateStatistics
 * each record a line of text, work out the result at once from the public fields, and pass it to
 * `delivery`, which decides when the callback runs. The signed-in state is different: it changes
 * only when a successful Login is delivered, so requests made before then are treated as signed
 * out. UpdateStatistics writes into `boards`, where later GetResults calls find the values.
 */
#include "platform/FakePlatformSdk.h"

#include <algorithm>
#include <sstream>

namespace platform {

FakePlatformSdk::FakePlatformSdk() {
    user.objectId = "fake-player-0001";
    user.fields = {{"nickname", "Tester"}, {"username", "tester"}};
}

// The lock covers calls_, config_ and signedIn_. The script fields and `boards` are used without
// it, so they must not be changed on another thread during a call.
void FakePlatformSdk::Record(std::string call) {
    std::lock_guard lock(m_);
    calls_.push_back(std::move(call));
}

std::vector<std::string> FakePlatformSdk::Calls() const {
    std::lock_guard lock(m_);
    return calls_;
}

PlatformConfig FakePlatformSdk::config() const {
    std::lock_guard lock(m_);
    return config_;
}

bool FakePlatformSdk::signedIn() const {
    std::lock_guard lock(m_);
    return signedIn_;
}

void FakePlatformSdk::Init(const PlatformConfig& config) {
    std::lock_guard lock(m_);
    config_ = config;
    // Appended directly, since Record would lock m_ a second time and a std::mutex is not
    // recursive.
    calls_.push_back("Init " + config.clientId + " " + config.region);
}

void FakePlatformSdk::Login(std::function<void(const PlatformResult<PlatformUser>&)> done) {
    Record("Login");
    PlatformResult<PlatformUser> result;
    if (loginError) result.error = *loginError;
    else result.value = user;
    // The result is captured by value, so changing `user` or `loginError` later does not alter an
    // answer already on its way.
    delivery.Send([this, result, done = std::move(done)] {
        // The lock ends with this block, before `done` runs, because `done` may call back into
        // methods that take it.
        if (result.ok()) {
            std::lock_guard lock(m_);
            signedIn_ = true;
        }
        done(result);
    });
}

void FakePlatformSdk::GetCurrentUser(std::function<void(const PlatformResult<PlatformUser>&)> done) {
    Record("GetCurrentUser");
    PlatformResult<PlatformUser> result;
    if (signedIn()) result.value = user;
    delivery.Send([result, done = std::move(done)] { done(result); });
}

namespace {

std::string Joined(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys) out += (out.empty() ? "" : ",") + k;
    return out;
}

}  // namespace

void FakePlatformSdk::GetResults(const LeaderboardHandle& board, const LeaderboardQuery& query,
                                 std::function<void(const PlatformResult<std::vector<LeaderboardEntry>>&)> done) {
    std::ostringstream call;
    call << "GetResults " << board.statistic << " " << board.memberType << " version=" << query.version
         << " skip=" << query.skip << " limit=" << query.limit << " select=" << Joined(query.selectKeys)
         << " include=" << Joined(query.includeKeys) << " statistics=" << Joined(query.includeStatistics);
    Record(call.str());
    // Version, member type and the key lists are only recorded; entries come back with all their
    // fields.
    PlatformResult<std::vector<LeaderboardEntry>> result;
    if (readError) {
        result.error = *readError;
    } else {
        std::vector<LeaderboardEntry> all;
        // A statistic without a board gives an empty list, not an error.
        if (auto it = boards.find(board.statistic); it != boards.end()) all = it->second;
        // Sorts a copy, so `boards` keeps its order; members with equal values stay in that order.
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.value > b.value; });
        std::vector<LeaderboardEntry> page;
        for (int i = std::max(query.skip, 0);
             i < static_cast<int>(all.size()) && static_cast<int>(page.size()) < query.limit; ++i) {
            // The rank is the place on the whole board, not on the page: skip 1 and limit 2 over
            // four entries give ranks 1 and 2.
            all[i].rank = i;
            page.push_back(all[i]);
        }
        result.value = page;
    }
    delivery.Send([result, done = std::move(done)] { done(result); });
}

void FakePlatformSdk::UpdateStatistics(const PlatformUser& member, const std::map<std::string, double>& values,
                                       bool overwrite,
                                       std::function<void(const PlatformResult<std::map<std::string, double>>&)> done) {
    std::ostringstream call;
    call << "UpdateStatistics " << member.objectId;
    // Values follow the map's name order, with the stream's default six digits: 1234567 is
    // recorded as 1.23457e+06.
    for (const auto& [k, v] : values) call << " " << k << "=" << v;
    call << " overwrite=" << overwrite;
    Record(call.str());
    PlatformResult<std::map<std::string, double>> result;
    if (!signedIn()) {
        result.error = {401, "not signed in"};
    } else if (member.objectId != user.objectId) {
        result.error = {403, "only the signed-in player's own statistics can be changed"};
    } else {
        std::map<std::string, double> stored;
        for (const auto& [name, value] : values) {
            // Creates the board on its first write. The change is made now, even if the answer is
            // delivered later or never.
            auto& entries = boards[name];
            auto own = std::find_if(entries.begin(), entries.end(),
                                    [&](const auto& e) { return e.member.objectId == user.objectId; });
            if (own == entries.end()) {
                entries.push_back({0, user, value});
                stored[name] = value;
            } else {
                // With 480 stored and no overwrite, 300 leaves 480 in place, and 480 is what the
                // answer carries.
                if (overwrite || value > own->value) own->value = value;
                stored[name] = own->value;
            }
        }
        result.value = stored;
    }
    delivery.Send([result, done = std::move(done)] { done(result); });
}

}  // namespace platform
