/*
 * Keeps leaderboards for one machine in an SQLite file, one board per statistic and week. Update
 * and Top both go through Open, which opens the file at first use and runs Migrate; the
 * constructor touches no file. The week comes from the injected clock through WeekOf, and the same
 * number serves as a board's version in Top. Failures come back in the result's error: 400 for a
 * query this board cannot answer, 500 for trouble with the database.
 */
#include "platform/LocalLeaderboard.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace platform {
namespace {

constexpr std::int64_t kDaySeconds = 24 * 60 * 60;
constexpr std::int64_t kWeekSeconds = 7 * kDaySeconds;
// 1970-01-01 was a Thursday: the first week starts four days later, on Monday 5 January.
constexpr std::int64_t kFirstMonday = 4 * kDaySeconds;

// Finalizes its statement on every way out of a scope; one never prepared is null, which
// sqlite3_finalize ignores. Do not copy it, or the same statement is finalized twice.
struct Statement {
    sqlite3_stmt* st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

void Text(sqlite3_stmt* st, int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite take its own copy at once, so value need not outlive this
    // call.
    sqlite3_bind_text(st, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

std::string Column(sqlite3_stmt* st, int col) {
    const unsigned char* text = sqlite3_column_text(st, col);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

std::int64_t LocalLeaderboard::SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t LocalLeaderboard::WeekOf(std::int64_t unixSeconds) {
    // Weeks turn over on Monday at 00:00 UTC. A time of 1000000000 gives 999654400 / 604800 = week
    // 1652; a time of 0 gives -345600, which divides to 0 and is moved down to -1.
    const std::int64_t since = unixSeconds - kFirstMonday;
    // Rounded down, so a moment before the first Monday belongs to week -1 and not to week 0.
    return since / kWeekSeconds - (since % kWeekSeconds < 0 ? 1 : 0);
}

LocalLeaderboard::LocalLeaderboard(std::string path, Clock clock)
    : path_(std::move(path)), clock_(clock ? std::move(clock) : Clock(SystemSeconds)) {}

LocalLeaderboard::~LocalLeaderboard() {
    if (db_) sqlite3_close_v2(db_);
}

// The weekly table, and the boards of a file written before there were weeks: their rows become this
// week's board, in the same transaction that drops the old table, so a kill keeps one or the other.
bool LocalLeaderboard::Migrate(sqlite3* db, std::string& why) {
    // IMMEDIATE takes the write lock before anything is looked at, so two programs opening the
    // same file cannot both find the old table and move it.
    if (!Exec(db, "BEGIN IMMEDIATE")) {
        why = sqlite3_errmsg(db);
        return false;
    }
    bool ok = Exec(db,
                   "CREATE TABLE IF NOT EXISTS weekly_statistics (statistic TEXT NOT NULL, week INTEGER NOT NULL, "
                   "member TEXT NOT NULL, nickname TEXT NOT NULL, username TEXT NOT NULL, value REAL NOT NULL, "
                   "PRIMARY KEY (statistic, week, member))");
    // Starts as an error, so a failed create or prepare, which skips the step, also fails the
    // check of rc below.
    int rc = SQLITE_ERROR;
    {
        Statement old;
        ok = ok && sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'statistics'",
                                      -1, &old.st, nullptr) == SQLITE_OK;
        if (ok) rc = sqlite3_step(old.st);
        ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    }  // finished before the old table is dropped
    if (ok && rc == SQLITE_ROW) {
        Statement copy;
        // OR IGNORE lets a row already in this week's board stand when the old table has one for
        // the same statistic and member.
        ok = sqlite3_prepare_v2(db,
                                "INSERT OR IGNORE INTO weekly_statistics (statistic, week, member, nickname, username, "
                                "value) SELECT statistic, ?1, member, nickname, username, value FROM statistics",
                                -1, &copy.st, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_int64(copy.st, 1, WeekOf(clock_()));
            ok = sqlite3_step(copy.st) == SQLITE_DONE;
        }
        // SQLite refuses to drop a table while a read on the same connection is unfinished. The
        // copy has run to SQLITE_DONE by now, so it does not stand in the way.
        ok = ok && Exec(db, "DROP TABLE statistics");
    }
    if (ok) ok = Exec(db, "COMMIT");
    if (!ok) {
        why = sqlite3_errmsg(db);  // the failed step's, before the rollback replaces it
        Exec(db, "ROLLBACK");
    }
    return ok;
}

// db_ is set only when every step has worked, so a failed open keeps no handle and the next call
// tries again from the start.
bool LocalLeaderboard::Open(PlatformError& error) {
    if (db_) return true;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // With the write-ahead log an update is in the file when the call returns and outlives a crash or a
    // killed game, without a sync per update (only a power cut may lose the last ones).
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    std::string why;
    if (rc == SQLITE_OK && !Migrate(db, why)) rc = SQLITE_ERROR;
    if (rc != SQLITE_OK) {
        // Migrate's message comes first, because its rollback may have replaced the one on the
        // handle. SQLite hands out a handle even for most failed opens, so it has to be closed
        // below; it is null only when memory ran out.
        if (why.empty()) why = db ? sqlite3_errmsg(db) : "out of memory";
        error = {500, "leaderboard file " + path_ + ": " + why};
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    return true;
}

PlatformResult<double> LocalLeaderboard::Update(const std::string& statistic, const PlatformUser& member, double value,
                                                bool overwrite) {
    PlatformResult<double> result;
    if (!Open(result.error)) return result;
    // Taken once for both statements, so a call that straddles the turn of the week reads back the
    // row it wrote.
    const std::int64_t week = WeekOf(clock_());
    // Without overwrite the larger value stays: 90 sent over a stored 120 leaves 120. The names
    // are refreshed either way.
    const char* sql = overwrite
        ? "INSERT INTO weekly_statistics (statistic, week, member, nickname, username, value) "
          "VALUES (?1, ?6, ?2, ?3, ?4, ?5) "
          "ON CONFLICT (statistic, week, member) DO UPDATE SET nickname = ?3, username = ?4, value = ?5"
        : "INSERT INTO weekly_statistics (statistic, week, member, nickname, username, value) "
          "VALUES (?1, ?6, ?2, ?3, ?4, ?5) "
          "ON CONFLICT (statistic, week, member) DO UPDATE SET nickname = ?3, username = ?4, value = max(value, ?5)";
    Statement put;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &put.st, nullptr);
    if (rc == SQLITE_OK) {
        Text(put.st, 1, statistic);
        Text(put.st, 2, member.objectId);
        Text(put.st, 3, member.Get("nickname"));
        Text(put.st, 4, member.Get("username"));
        sqlite3_bind_double(put.st, 5, value);
        sqlite3_bind_int64(put.st, 6, week);
        rc = sqlite3_step(put.st);
    }
    Statement get;
    // rc carries success along: SQLITE_DONE from the write lets the read be prepared, and
    // SQLITE_OK from that lets it run. The result is the stored value, which may differ from the
    // one sent.
    if (rc == SQLITE_DONE)
        rc = sqlite3_prepare_v2(db_,
                                "SELECT value FROM weekly_statistics WHERE statistic = ?1 AND week = ?3 AND member = ?2",
                                -1, &get.st, nullptr);
    if (rc == SQLITE_OK) {
        Text(get.st, 1, statistic);
        Text(get.st, 2, member.objectId);
        sqlite3_bind_int64(get.st, 3, week);
        if (sqlite3_step(get.st) == SQLITE_ROW) result.value = sqlite3_column_double(get.st, 0);
    }
    if (!result.value) result.error = {500, std::string("leaderboard update: ") + sqlite3_errmsg(db_)};
    return result;
}

PlatformResult<std::vector<LeaderboardEntry>> LocalLeaderboard::Top(const LeaderboardHandle& board,
                                                                    const LeaderboardQuery& query) {
    PlatformResult<std::vector<LeaderboardEntry>> result;
    if (board.memberType != LeaderboardHandle::kUsers) {
        result.error = {400, "leaderboard read: members of type '" + board.memberType + "' are not kept, only " +
                                 LeaderboardHandle::kUsers};
        return result;
    }
    if (!query.includeKeys.empty() || !query.includeStatistics.empty()) {
        result.error = {400, "leaderboard read: the local board has no linked objects or other statistics to include"};
        return result;
    }
    if (query.version < LeaderboardQuery::kCurrentVersion) {
        result.error = {400, "leaderboard read: no board has version " + std::to_string(query.version)};
        return result;
    }
    if (!Open(result.error)) return result;
    // A version other than the current marker is taken as a week number. A week without rows gives
    // an empty list, not an error.
    const std::int64_t week = query.version == LeaderboardQuery::kCurrentVersion ? WeekOf(clock_()) : query.version;
    Statement q;
    // Ordering equal values by member fixes their order, so pages read with skip from an unchanged
    // board neither repeat nor lose a tied row.
    int rc = sqlite3_prepare_v2(db_,
                                "SELECT member, nickname, username, value FROM weekly_statistics WHERE statistic = ?1 "
                                "AND week = ?4 ORDER BY value DESC, member LIMIT ?2 OFFSET ?3",
                                -1, &q.st, nullptr);
    if (rc != SQLITE_OK) {
        result.error = {500, std::string("leaderboard read: ") + sqlite3_errmsg(db_)};
        return result;
    }
    const int skip = std::max(query.skip, 0);
    Text(q.st, 1, board.statistic);
    // SQLite reads a negative LIMIT as no limit at all; raised to 0, it returns no rows.
    sqlite3_bind_int(q.st, 2, std::max(query.limit, 0));
    sqlite3_bind_int(q.st, 3, skip);
    sqlite3_bind_int64(q.st, 4, week);
    auto selected = [&](const char* key) {
        return query.selectKeys.empty() ||
               std::find(query.selectKeys.begin(), query.selectKeys.end(), key) != query.selectKeys.end();
    };
    std::vector<LeaderboardEntry> entries;
    while ((rc = sqlite3_step(q.st)) == SQLITE_ROW) {
        LeaderboardEntry e;
        // Ranks start at 0 and count the skipped rows: with skip 20 the first entry has rank 20.
        // Tied players get different ranks.
        e.rank = skip + static_cast<int>(entries.size());
        e.member.objectId = Column(q.st, 0);
        if (selected("nickname")) e.member.fields["nickname"] = Column(q.st, 1);
        if (selected("username")) e.member.fields["username"] = Column(q.st, 2);
        e.value = sqlite3_column_double(q.st, 3);
        entries.push_back(std::move(e));
    }
    // The loop also ends on an error; the rows read so far are then dropped rather than returned
    // as if they were the full list.
    if (rc != SQLITE_DONE) {
        result.error = {500, std::string("leaderboard read: ") + sqlite3_errmsg(db_)};
        return result;
    }
    result.value = std::move(entries);
    return result;
}

}  // namespace platform
