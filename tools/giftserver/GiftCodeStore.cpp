/*
 * Keeps gift codes and their redemptions in an SQLite database. Open() creates the tables and must
 * succeed before AddCode() or Redeem() is used. The three take the same mutex, so threads sharing
 * a store use the connection in turn. Errors come back as text, and empty text means success.
 */
#include "GiftCodeStore.h"

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

// Finalizes its statement on every way out of a function. Declared after the lock, it is destroyed
// before the mutex is released; finalizing a null statement does nothing.
struct Statement {
    sqlite3_stmt* st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

// Parameters count from 1. SQLITE_TRANSIENT has SQLite take its own copy, so `value` need not
// outlive the call.
void Bind(sqlite3_stmt* st, int index, const std::string& value) {
    sqlite3_bind_text(st, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

}  // namespace

GiftCodeStore::~GiftCodeStore() {
    if (db_) sqlite3_close_v2(db_);
}

bool GiftCodeStore::IsCode(const std::string& code) {
    if (code.size() != 13) return false;
    // Plain ASCII ranges keep the answer the same in any locale, which isalnum would not.
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::string GiftCodeStore::CheckRewards(const std::string& rewardsJson) {
    const nlohmann::json rewards = nlohmann::json::parse(rewardsJson, nullptr, false);
    if (rewards.is_discarded() || !rewards.is_array()) return "the rewards are not a JSON array";
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        const auto& r = rewards[i];
        const std::string where = "reward " + std::to_string(i);
        if (!r.is_object() || !r.contains("name") || !r["name"].is_string())
            return where + " has no text \"name\"";
        // A missing number becomes a JSON null, which fails the integer test below like a wrong
        // type does.
        const auto& n = r.contains("number") ? r["number"] : nlohmann::json();
        // Unsigned values are compared as unsigned, so a huge one cannot wrap into range:
        // 2147483647 fits, 2147483648 does not, and -2147483648 does.
        const bool fits = n.is_number_integer() && !n.is_number_float() &&
                          (n.is_number_unsigned() ? n.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                                                  : n.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                                        n.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
        if (!fits) return where + " has no 32-bit integer \"number\"";
    }
    return {};
}

std::string GiftCodeStore::Open(const std::string& path) {
    std::lock_guard lock(m_);
    // A store that is already open stays on its first database, whatever path is given.
    if (db_) return {};
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The key on code and player together lets many players use one code, once each. IF NOT EXISTS
    // keeps the data of an earlier run.
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS codes (code TEXT PRIMARY KEY, rewards TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS redemptions (code TEXT NOT NULL REFERENCES codes(code), player TEXT NOT NULL, "
        "redeemed_at INTEGER NOT NULL DEFAULT (strftime('%s','now')), PRIMARY KEY (code, player));";
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails. Its message is copied before
        // the close, which ends the message's life too.
        std::string error = path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        return error;
    }
    // Later statements wait up to two seconds for another connection's lock before they fail as
    // busy.
    sqlite3_busy_timeout(db, 2000);
    db_ = db;
    return {};
}

std::string GiftCodeStore::AddCode(const std::string& code, const std::string& rewardsJson) {
    if (!IsCode(code)) return "a gift code has exactly 13 ASCII letters and digits: '" + code + "'";
    if (std::string bad = CheckRewards(rewardsJson); !bad.empty()) return bad;
    std::lock_guard lock(m_);
    Statement put;
    // Stored compact, as the replies carry it.
    const std::string compact = nlohmann::json::parse(rewardsJson).dump();
    // Adding a known code replaces its rewards and leaves its redemptions, so a player who has
    // used it still cannot use it again.
    int rc = sqlite3_prepare_v2(db_, "INSERT INTO codes (code, rewards) VALUES (?1, ?2) "
                                     "ON CONFLICT (code) DO UPDATE SET rewards = ?2", -1, &put.st, nullptr);
    if (rc == SQLITE_OK) {
        Bind(put.st, 1, code);
        Bind(put.st, 2, compact);
        rc = sqlite3_step(put.st);
    }
    return rc == SQLITE_DONE ? std::string() : std::string("cannot store the code: ") + sqlite3_errmsg(db_);
}

GiftCodeStore::Redemption GiftCodeStore::Redeem(const std::string& code, const std::string& player) {
    Redemption r;
    std::lock_guard lock(m_);
    Statement get;
    int rc = sqlite3_prepare_v2(db_, "SELECT rewards FROM codes WHERE code = ?1", -1, &get.st, nullptr);
    if (rc != SQLITE_OK) {
        r.error = sqlite3_errmsg(db_);
        return r;
    }
    Bind(get.st, 1, code);
    rc = sqlite3_step(get.st);
    if (rc == SQLITE_DONE) {
        r.outcome = Outcome::UnknownCode;
        return r;
    }
    if (rc != SQLITE_ROW) {
        r.error = sqlite3_errmsg(db_);
        return r;
    }
    // The text belongs to the statement and lasts until it is stepped again or finalized, so it is
    // taken over here.
    r.rewards = reinterpret_cast<const char*>(sqlite3_column_text(get.st, 0));
    // The primary key makes the second use by one player fail, whatever the timing of two requests.
    Statement use;
    rc = sqlite3_prepare_v2(db_, "INSERT INTO redemptions (code, player) VALUES (?1, ?2)", -1, &use.st, nullptr);
    if (rc == SQLITE_OK) {
        Bind(use.st, 1, code);
        Bind(use.st, 2, player);
        rc = sqlite3_step(use.st);
    }
    // The extended code tells a repeated code and player from other constraint failures, which are
    // reported as errors.
    if (rc == SQLITE_DONE) r.outcome = Outcome::Redeemed;
    else if (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_PRIMARYKEY) r.outcome = Outcome::AlreadyUsed;
    else r.error = sqlite3_errmsg(db_);
    // The rewards were read before the insert decided, so they are dropped unless this call
    // redeemed the code.
    if (r.outcome != Outcome::Redeemed) r.rewards.clear();
    return r;
}
