/*
 * Keeps leaderboard values in one SQLite table with one row for each pair of statistic and member.
 * The file is opened on first use: Update and Top both go through Open, so a failed open is tried
 * again on the next call. Update writes a row and reads the stored value back, while Top reads one
 * page of rows, highest value first. Failures come back in the result as code 500 with a message.
 */
#include "platform/LocalLeaderboard.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace platform {
namespace {

// Finalizes the statement on every way out of a function. A null pointer is fine, as
// sqlite3_finalize ignores it. A copy would finalize the same statement twice, so keep it a plain
// local.
struct Statement {
    sqlite3_stmt* st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

// SQLITE_TRANSIENT makes SQLite copy the bytes, so value may be a temporary, as the results of
// member.Get are in Update.
void Text(sqlite3_stmt* st, int index, const std::string& value) {
    sqlite3_bind_text(st, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

// SQLite owns the returned text and drops it at the next step or finalize, so it is copied here. A
// NULL column becomes an empty string.
std::string Column(sqlite3_stmt* st, int col) {
    const unsigned char* text = sqlite3_column_text(st, col);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

}  // namespace

LocalLeaderboard::LocalLeaderboard(std::string path) : path_(std::move(path)) {}

LocalLeaderboard::~LocalLeaderboard() {
    if (db_) sqlite3_close_v2(db_);
}

// db_ is set only after the settings and the schema have succeeded, so a half-prepared connection
// is never kept.
bool LocalLeaderboard::Open(PlatformError& error) {
    if (db_) return true;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const char* schema =
        "CREATE TABLE IF NOT EXISTS statistics (statistic TEXT NOT NULL, member TEXT NOT NULL, "
        "nickname TEXT NOT NULL, username TEXT NOT NULL, value REAL NOT NULL, PRIMARY KEY (statistic, member))";
    // With the write-ahead log an update is in the file when the call returns and outlives a crash or a
    // killed game, without a sync per update (only a power cut may lose the last ones).
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The message is built before the close because sqlite3_errmsg reads it from the handle.
        // The handle is null only if SQLite could not allocate it.
        error = {500, "leaderboard file " + path_ + ": " + (db ? sqlite3_errmsg(db) : "out of memory")};
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    return true;
}

// Returns what the table holds afterwards, which may differ from value. With 120 stored, sending
// 90 without overwrite keeps and returns 120; with overwrite it stores and returns 90. The names
// are refreshed either way.
PlatformResult<double> LocalLeaderboard::Update(const std::string& statistic, const PlatformUser& member, double value,
                                                bool overwrite) {
    PlatformResult<double> result;
    if (!Open(result.error)) return result;
    const char* sql = overwrite
        ? "INSERT INTO statistics (statistic, member, nickname, username, value) VALUES (?1, ?2, ?3, ?4, ?5) "
          "ON CONFLICT (statistic, member) DO UPDATE SET nickname = ?3, username = ?4, value = ?5"
        : "INSERT INTO statistics (statistic, member, nickname, username, value) VALUES (?1, ?2, ?3, ?4, ?5) "
          "ON CONFLICT (statistic, member) DO UPDATE SET nickname = ?3, username = ?4, value = max(value, ?5)";
    Statement put;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &put.st, nullptr);
    if (rc == SQLITE_OK) {
        Text(put.st, 1, statistic);
        Text(put.st, 2, member.objectId);
        Text(put.st, 3, member.Get("nickname"));
        Text(put.st, 4, member.Get("username"));
        sqlite3_bind_double(put.st, 5, value);
        rc = sqlite3_step(put.st);
    }
    Statement get;
    // A failed insert leaves rc at neither DONE nor OK, so both read steps are skipped and
    // result.value stays empty, which is what leads to the error below.
    if (rc == SQLITE_DONE)
        rc = sqlite3_prepare_v2(db_, "SELECT value FROM statistics WHERE statistic = ?1 AND member = ?2", -1, &get.st,
                                nullptr);
    if (rc == SQLITE_OK) {
        Text(get.st, 1, statistic);
        Text(get.st, 2, member.objectId);
        if (sqlite3_step(get.st) == SQLITE_ROW) result.value = sqlite3_column_double(get.st, 0);
    }
    if (!result.value) result.error = {500, std::string("leaderboard update: ") + sqlite3_errmsg(db_)};
    return result;
}

// Equal values are ordered by member, so pages do not shuffle ties. Ranks count from 0: with skip
// 20, the third row returned has rank 22.
PlatformResult<std::vector<LeaderboardEntry>> LocalLeaderboard::Top(const std::string& statistic, int skip, int limit) {
    PlatformResult<std::vector<LeaderboardEntry>> result;
    if (!Open(result.error)) return result;
    Statement q;
    int rc = sqlite3_prepare_v2(db_,
                                "SELECT member, nickname, username, value FROM statistics WHERE statistic = ?1 "
                                "ORDER BY value DESC, member LIMIT ?2 OFFSET ?3",
                                -1, &q.st, nullptr);
    if (rc != SQLITE_OK) {
        result.error = {500, std::string("leaderboard read: ") + sqlite3_errmsg(db_)};
        return result;
    }
    // Clamped before use because the ranks are computed from it too. The limit is clamped because
    // SQLite reads a negative LIMIT as no limit; here it gives an empty list.
    skip = std::max(skip, 0);
    Text(q.st, 1, statistic);
    sqlite3_bind_int(q.st, 2, std::max(limit, 0));
    sqlite3_bind_int(q.st, 3, skip);
    std::vector<LeaderboardEntry> entries;
    while ((rc = sqlite3_step(q.st)) == SQLITE_ROW) {
        LeaderboardEntry e;
        e.rank = skip + static_cast<int>(entries.size());
        e.member.objectId = Column(q.st, 0);
        e.member.fields = {{"nickname", Column(q.st, 1)}, {"username", Column(q.st, 2)}};
        e.value = sqlite3_column_double(q.st, 3);
        entries.push_back(std::move(e));
    }
    // Any ending other than DONE means the read broke off, so the rows gathered so far are dropped
    // instead of passing as a full page.
    if (rc != SQLITE_DONE) {
        result.error = {500, std::string("leaderboard read: ") + sqlite3_errmsg(db_)};
        return result;
    }
    result.value = std::move(entries);
    return result;
}

}  // namespace platform
