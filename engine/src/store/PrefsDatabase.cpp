#include "store/PrefsDatabase.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/log/Debug.h"
#include "store/PrefsFiles.h"

namespace engine {
namespace fs = std::filesystem;
namespace pc = prefs_crypto;
namespace pf = prefs_files;
using Mode = PrefsStore::Mode;

namespace {

// The layout is also read without SQLite: WITHOUT ROWID stores the table in index pages, the kind
// ScanLeafPages looks for, and ParseRecord expects the five columns in this order. Change one and
// the other must follow.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key_hash BLOB PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " nonce BLOB NOT NULL,"
    " value BLOB NOT NULL,"
    " tag BLOB NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS prefs_meta (name TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)";
// ForeignSchema compares this text with the column list of an existing file, so it must match
// kSchema in names and order; a difference would make the store's own files look foreign.
constexpr const char* kColumns = "key_hash,type,nonce,value,tag";
// What the key check hashes: it proves which key material made the file without revealing it.
constexpr std::string_view kKeyCheckLabel = "zorbel prefs key check";

// Compares primary codes only. An extended code such as SQLITE_CORRUPT_INDEX (779, that is 11 + 3
// * 256) would not match, which is why TryOpen turns extended codes off.
bool IsDamage(int rc) { return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB; }

// Copies the column, because SQLite's pointer dies at the next step, reset or finalize. NULL and a
// zero-length blob both come back as empty Bytes.
pc::Bytes Blob(sqlite3_stmt* st, int col) {
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st, col));
    int n = sqlite3_column_bytes(st, col);
    return p && n > 0 ? pc::Bytes(p, p + n) : pc::Bytes();
}

// Binds a blob; SQLite needs a non-null pointer even for an empty value.
int BindBlob(sqlite3_stmt* st, int idx, const pc::Bytes& b) {
    // A null pointer would bind SQL NULL, which the NOT NULL columns refuse, so an empty value
    // borrows the address of this byte with length 0. SQLITE_TRANSIENT makes SQLite take its own
    // copy, so the caller's buffer need not outlive the call.
    static const std::uint8_t empty = 0;
    return sqlite3_bind_blob(st, idx, b.empty() ? &empty : b.data(), static_cast<int>(b.size()),
                             SQLITE_TRANSIENT);
}

// The data authenticated along with a value: the name's hash followed by one type byte, so a
// 32-byte hash with type 2 gives 33 bytes ending in 02. A value moved to another row, or given
// another type, then no longer opens. Put and both readers must build it alike.
pc::Bytes Aad(const pc::Bytes& keyHash, int type) {
    pc::Bytes aad = keyHash;
    aad.push_back(static_cast<std::uint8_t>(type));
    return aad;
}

// A path as an SQLite URI: the characters that mean something there are escaped.
std::string Uri(const std::string& path) {
    std::string out = "file:";
    for (char c : path) {
        // '#' is 0x23, so "a#b" becomes "file:a%23b?immutable=1"; left alone, it would end the
        // file name at "a". '%' itself is escaped so that a literal "%23" in a path is not
        // decoded.
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[static_cast<unsigned char>(c) >> 4];
            out += hex[static_cast<unsigned char>(c) & 15];
        } else {
            out += c;
        }
    }
    return out + "?immutable=1";
}

}  // namespace

PrefsDatabase::~PrefsDatabase() { Close(); }

// Finalizes the statements before the connection they belong to. Null handles are harmless here,
// so it may run on a store that is closed or only half opened, and more than once.
void PrefsDatabase::Close() {
    for (sqlite3_stmt** s : {&put_, &get_, &del_, &delAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// The text is that of the latest failed call on the connection, so it has to be fetched before
// further calls replace it. sqlite3_open_v2 leaves a null handle only when it cannot allocate one,
// hence the fallback.
std::string PrefsDatabase::Error() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }

// The value is remembered as well as applied, because TryOpen sets it again on each new
// connection, including the one made during a recovery.
void PrefsDatabase::SetBusyWait(int ms) {
    busyWaitMs_ = ms;
    if (db_) sqlite3_busy_timeout(db_, ms);
}

bool PrefsDatabase::HasEntries() {
    std::string any;
    return db_ && Exec("SELECT EXISTS(SELECT 1 FROM prefs)", &any) == SQLITE_OK && any == "1";
}

int PrefsDatabase::Exec(const char* sql, std::string* firstValue) {
    // Runs each statement of `sql` in turn.
    for (const char* rest = sql; rest && *rest;) {
        sqlite3_stmt* st = nullptr;
        // The last argument moves `rest` past the statement just compiled. Text with nothing left
        // to run compiles to a null statement, which ends the loop.
        int rc = sqlite3_prepare_v2(db_, rest, -1, &st, &rest);
        if (rc != SQLITE_OK) return rc;
        if (!st) break;
        // Rows are stepped to the end even when nobody wants them, so that the statement
        // completes. `firstValue` keeps the first non-empty text of column 0 and ignores later
        // rows.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (firstValue && firstValue->empty() && sqlite3_column_text(st, 0))
                *firstValue = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return rc;
    }
    return SQLITE_OK;
}

// A database of another program: a table named prefs with columns other than ours.
bool PrefsDatabase::ForeignSchema() {
    sqlite3_stmt* st = nullptr;
    // The names come back joined by commas, in table order. Without a prefs table the result is
    // NULL and `columns` stays empty, so a new file does not count as foreign.
    if (sqlite3_prepare_v2(db_, "SELECT group_concat(name) FROM pragma_table_info('prefs')", -1, &st, nullptr) !=
        SQLITE_OK)
        return false;
    std::string columns;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        columns = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return !columns.empty() && columns != kColumns;
}

int PrefsDatabase::TryOpen(bool readOnly, bool immutable, std::string& why) {
    Close();
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (immutable) flags |= SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(immutable ? Uri(path_).c_str() : path_.c_str(), &db_, flags, nullptr);
    if (rc == SQLITE_OK) sqlite3_extended_result_codes(db_, 0);
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db_, busyWaitMs_);
    // The first look into the file tells a database from anything else.
    std::string ignored;
    if (rc == SQLITE_OK) rc = Exec("SELECT count(*) FROM sqlite_schema", &ignored);
    if (rc == SQLITE_OK && ForeignSchema()) {
        why = "it is another program's database";
        Close();
        return SQLITE_NOTADB;
    }
    std::string mode;
    // NORMAL with the write-ahead log: a commit is in the log before the call returns, so a saved
    // value outlives a crash or a killed process; only a power cut may lose the last commits.
    // FULL would sync every write (a third of a millisecond each) for that last case alone.
    // A new, empty file holds nothing a power cut could lose: its switch to the log and its tables
    // are made without syncing at each step (five syncs on a fresh install), then its folder is
    // synced once, so the file and its log keep their names; the first checkpoint syncs the rest.
    std::error_code sizeError;
    const bool fresh = !readOnly && fs::file_size(path_, sizeError) == 0 && !sizeError;
    if (rc == SQLITE_OK && !readOnly) rc = Exec(fresh ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK && !readOnly) rc = Exec("PRAGMA journal_mode=WAL", &mode);
    if (rc == SQLITE_OK && !readOnly) rc = Exec(kSchema);
    if (rc == SQLITE_OK && fresh) rc = Exec("PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK && fresh) pf::SyncFolder(path_);
    if (rc == SQLITE_OK && !readOnly)
        rc = sqlite3_prepare_v2(db_,
                                "INSERT INTO prefs(key_hash, type, nonce, value, tag) VALUES(?1, ?2, ?3, ?4, ?5) "
                                "ON CONFLICT(key_hash) DO UPDATE SET type = excluded.type, "
                                "nonce = excluded.nonce, value = excluded.value, tag = excluded.tag",
                                -1, &put_, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db_, "SELECT type, nonce, value, tag FROM prefs WHERE key_hash = ?1", -1, &get_,
                                nullptr);
    if (rc == SQLITE_OK && !readOnly)
        rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key_hash = ?1", -1, &del_, nullptr);
    if (rc == SQLITE_OK && !readOnly) rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs", -1, &delAll_, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? Error() : sqlite3_errstr(rc);
        Close();
        return rc;
    }
    if (!readOnly && mode != "wal")
        Debug::LogWarning("Prefs: " + path_ + " runs without a write-ahead log (" + mode + ")");
    return SQLITE_OK;
}

bool PrefsDatabase::Damaged() {
    std::string verdict;
    // quick_check yields the single row "ok" or a list of problems, of which Exec keeps the first.
    // Other errors, such as a locked file, do not count as damage, so they cannot get a good file
    // moved away.
    int rc = Exec("PRAGMA quick_check", &verdict);
    return IsDamage(rc) || (rc == SQLITE_OK && verdict != "ok");
}

// Every row that can still be read: the table walked from both ends, each walk stopping at the damage
// (when the file opens at all), then its pages read one by one for what the walks could not reach.
std::vector<PrefsDatabase::Row> PrefsDatabase::ReadableRows() {
    std::vector<Row> rows;
    std::unordered_map<std::string, bool> seen;
    for (const char* order : {"ASC", "DESC"}) {
        if (!db_) break;
        std::string sql = std::string("SELECT ") + kColumns + " FROM prefs ORDER BY key_hash " + order;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) continue;
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row r{Blob(st, 0), Blob(st, 2), Blob(st, 3), Blob(st, 4), sqlite3_column_int(st, 1)};
            std::string id(r.keyHash.begin(), r.keyHash.end());
            if (seen.emplace(id, true).second) rows.push_back(std::move(r));
        }
        sqlite3_finalize(st);
    }
    for (Row& r : prefs_salvage::ScanPages(path_))
        if (seen.emplace(std::string(r.keyHash.begin(), r.keyHash.end()), true).second) rows.push_back(std::move(r));
    return rows;
}

// Decrypts only to learn whether the tag verifies; the plain text is dropped.
bool PrefsDatabase::SealedByThisKey(const Row& r) {
    return pc::Open(keys_.cipher, Aad(r.keyHash, r.type), pc::Sealed{r.nonce, r.value, r.tag}).has_value();
}

std::optional<pc::Bytes> PrefsDatabase::KeyCheck() {
    auto check = pc::KeyedHash(keys_.keyHash, kKeyCheckLabel);
    if (!check) return std::nullopt;
    return pc::Bytes(check->begin(), check->end());
}

bool PrefsDatabase::WriteKeyCheck(const pc::Bytes& check, std::string& why) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs_meta(name, value) VALUES('key_check', ?1)", -1, &st,
                           nullptr) != SQLITE_OK) {
        why = Error();
        return false;
    }
    BindBlob(st, 1, check);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        why = Error();
        return false;
    }
    return true;
}

int PrefsDatabase::CheckKey(std::string& why) {
    auto expected = KeyCheck();
    if (!expected) return -1;
    sqlite3_stmt* st = nullptr;
    std::optional<pc::Bytes> stored;
    if (sqlite3_prepare_v2(db_, "SELECT value FROM prefs_meta WHERE name = 'key_check'", -1, &st, nullptr) ==
        SQLITE_OK) {
        if (sqlite3_step(st) == SQLITE_ROW) stored = Blob(st, 0);
        sqlite3_finalize(st);
        if (stored == expected) return 1;
    }
    // A file without the check (new, or older than it) is this key's when it is empty or any entry opens.
    // A check that does not match while entries open under this key was damaged, not made by other key
    // material (no entry of another key's opens under this one): it is written anew and the save kept.
    std::vector<Row> rows = ReadableRows();
    bool ours = rows.empty() && !stored;
    for (std::size_t i = 0; i < rows.size() && i < 64 && !ours; ++i) ours = SealedByThisKey(rows[i]);
    if (!ours) return 0;
    if (mode_ == Mode::ReadOnly || !put_) return 1;
    if (!WriteKeyCheck(*expected, why)) return -1;
    if (stored) Debug::LogWarning("Prefs: the key check of " + path_ + " was damaged; its entries open under this "
                                  "key, so it was written anew and the save kept");
    return 1;
}

// Puts the rows in one transaction; how many landed, or nothing when the transaction failed.
std::optional<std::size_t> PrefsDatabase::PutRows(const std::vector<Row>& rows, std::string& why) {
    if (Exec("BEGIN") != SQLITE_OK) {
        why = Error();
        return std::nullopt;
    }
    std::size_t kept = 0;
    for (const Row& r : rows) {
        sqlite3_reset(put_);
        BindBlob(put_, 1, r.keyHash);
        sqlite3_bind_int(put_, 2, r.type);
        BindBlob(put_, 3, r.nonce);
        BindBlob(put_, 4, r.value);
        BindBlob(put_, 5, r.tag);
        if (sqlite3_step(put_) == SQLITE_DONE) ++kept;
        sqlite3_reset(put_);
    }
    auto check = KeyCheck();
    if (!check || !WriteKeyCheck(*check, why) || Exec("COMMIT") != SQLITE_OK) {
        if (why.empty()) why = Error();
        Exec("ROLLBACK");
        return std::nullopt;
    }
    return kept;
}

std::string PrefsDatabase::PartialPath() const { return path_ + ".salvage-partial"; }
std::string PrefsDatabase::SalvagedPath() const { return path_ + ".salvaged"; }

// The salvaged store is built under a name of its own, complete and closed before it takes the
// name that says so; until then the damaged file stays where it was, so a salvage cut short at any
// point is either done again or finished at the next start.
std::optional<std::size_t> PrefsDatabase::BuildSalvage(const std::vector<Row>& rows, std::string& why) {
    const fs::path partial = PartialPath();
    DropPartial();
    PrefsDatabase copy;
    copy.path_ = partial.string();
    copy.keys_ = keys_;
    copy.busyWaitMs_ = busyWaitMs_;
    if (!pf::PrepareFile(partial, why) || copy.TryOpen(false, false, why) != SQLITE_OK) return std::nullopt;
    prefs_salvage::Step("opened the salvage");
    auto kept = copy.PutRows(rows, why);
    copy.Close();
    if (!kept) return std::nullopt;
    std::error_code ec;
    if (fs::exists(fs::path(partial).concat("-wal"), ec)) {
        why = "its log was not folded into it when it closed";
        return std::nullopt;
    }
    prefs_salvage::Step("built the salvage");
    fs::rename(partial, SalvagedPath(), ec);
    if (ec) {
        why = ec.message();
        return std::nullopt;
    }
    pf::SyncFolder(partial);
    prefs_salvage::Step("finished the salvage");
    return kept;
}

void PrefsDatabase::DropPartial() {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(PartialPath() + suffix, ec);
}

// The damaged file (and its journals) aside, the salvaged store in its place.
fs::path PrefsDatabase::PlaceSalvage(std::string& why) {
    fs::path aside = pf::MoveAside(path_, "broken", why, prefs_salvage::Step);
    if (aside.empty()) return aside;
    std::error_code ec;
    fs::rename(SalvagedPath(), path_, ec);
    if (ec) {
        why = "cannot put the salvaged store in place: " + ec.message();
        return {};
    }
    pf::SyncFolder(path_);
    prefs_salvage::Step("placed the salvage");
    return aside;
}

// What a salvage cut short left: a half-built copy goes (the damaged file is still in place and is
// salvaged anew); a finished one takes the damaged file's place.
bool PrefsDatabase::ResumeSalvage(std::string& notice) {
    DropPartial();
    std::error_code ec;
    if (!fs::exists(SalvagedPath(), ec)) return true;
    std::string why;
    fs::path aside = PlaceSalvage(why);
    if (aside.empty()) {
        problem_ = "cannot finish the salvage of " + path_ + " (kept as " + SalvagedPath() + "): " + why;
        return false;
    }
    notice = "the salvage of " + path_ + " that was cut short was finished: the entries read from the damaged "
             "file are back, and what was left of it is kept as " + aside.string();
    return true;
}

// Moves the file aside and opens a fresh store; a damaged file's entries sealed by this key go into it.
bool PrefsDatabase::StartFresh(const std::string& movedWhy, const std::string& what, std::string& notice) {
    const bool salvage = movedWhy == "broken";
    std::optional<std::size_t> kept;
    std::string error;
    fs::path aside;
    if (salvage) {
        std::vector<Row> rows;
        for (Row& r : ReadableRows())
            if (SealedByThisKey(r)) rows.push_back(std::move(r));
        Close();
        kept = BuildSalvage(rows, error);
        if (!kept) {
            DropPartial();
            mode_ = Mode::Closed;
            problem_ = path_ + " " + what + " and its readable entries cannot be saved into a fresh store: " + error;
            return false;
        }
        aside = PlaceSalvage(error);
    } else {
        Close();
        aside = pf::MoveAside(path_, movedWhy, error);
    }
    if (aside.empty()) {
        mode_ = Mode::Closed;
        problem_ = path_ + " " + what + " and cannot be moved aside: " + error;
        return false;
    }
    std::string why;
    if (TryOpen(false, false, why) != SQLITE_OK) {
        mode_ = Mode::Closed;
        problem_ = "cannot start a fresh store at " + path_ + ": " + why;
        return false;
    }
    mode_ = Mode::ReadWrite;
    if (!salvage) CheckKey(why);
    notice = path_ + " " + what + "; it was moved to " + aside.string() + " and a fresh store started";
    if (salvage) notice += " with the " + std::to_string(*kept) + " entries that could still be read";
    return true;
}

bool PrefsDatabase::TakeKeys(const KeySource& source) {
    std::optional<pc::Keys> keys = source ? source() : std::nullopt;
    if (keys) {
        keys_ = *keys;
        return true;
    }
    Close();
    mode_ = Mode::Closed;
    problem_ = "cannot derive the store's keys; nothing will be saved";
    return false;
}

void PrefsDatabase::Open(const std::string& path, const KeySource& keys, int busyWaitMs, std::string& notice) {
    path_ = path;
    busyWaitMs_ = busyWaitMs;
    mode_ = Mode::Closed;
    std::string why;
    const bool writable = pf::CanWrite(path_);
    if (writable && !ResumeSalvage(notice)) {
        TakeKeys(keys);
        return;
    }
    if (!pf::PrepareFile(path_, why)) {
        if (!TakeKeys(keys)) return;
        if (fs::is_directory(fs::path(path_).parent_path()) && !writable) {
            // A read-only folder with no save yet: play, keeping values in memory only.
            mode_ = Mode::ReadOnly;
            problem_ = "the data folder " + fs::path(path_).parent_path().string() +
                       " cannot be written: nothing will be saved";
        } else {
            problem_ = why;
        }
        return;
    }
    int rc = TryOpen(false, false, why);
    if (!TakeKeys(keys)) return;
    if (rc == SQLITE_OK) {
        mode_ = Mode::ReadWrite;
        if (Damaged()) {
            StartFresh("broken", "is damaged", notice);
            return;
        }
        int key = CheckKey(why);
        if (key == 0) StartFresh("other-key", "was made with other key material", notice);
        return;
    }
    if (IsDamage(rc)) {
        StartFresh("broken", "cannot be read as a store (" + why + ")", notice);
        return;
    }
    // Not the file's fault: never move it. In a folder this process may not write, play from it read-only.
    if (!writable && pf::CanRead(path_)) {
        std::string roWhy;
        if (TryOpen(true, false, roWhy) == SQLITE_OK || TryOpen(true, true, roWhy) == SQLITE_OK) {
            mode_ = Mode::ReadOnly;
            problem_ = "the data folder " + fs::path(path_).parent_path().string() +
                       " cannot be written: playing from the save, nothing will be saved";
            if (CheckKey(roWhy) == 0) {
                Close();
                problem_ += " (the save was made with other key material and cannot be read)";
            }
            return;
        }
    }
    problem_ = "cannot open " + path_ + ": " + why;
}

bool PrefsDatabase::Recover(std::string& why) {
    // Counts only attempts made in read-write mode; the fourth is refused, so a disk that keeps
    // damaging files cannot cause endless restarts. A refusal leaves `why` as the caller passed
    // it.
    if (mode_ != Mode::ReadWrite || ++recoveries_ > 3) return false;
    std::string notice;
    if (!StartFresh("broken", "turned out damaged (" + why + ")", notice)) {
        why = problem_;
        return false;
    }
    why = notice;
    return true;
}

std::optional<pc::Key> PrefsDatabase::Hash(std::string_view key) {
    std::string name(key);
    if (auto it = hashes_.find(name); it != hashes_.end()) return it->second;
    auto h = pc::KeyedHash(keys_.keyHash, key);
    if (!h) return h;
    // Names may be made up at run time, so the cache is emptied whole at 4096 entries rather than
    // growing without bound. Dropped hashes are simply computed again.
    if (hashes_.size() >= 4096) hashes_.clear();
    hashes_.emplace(std::move(name), *h);
    return h;
}

// Sorts a step's code: DONE and ROW are success, damage is told apart because a fresh file can
// cure it, and the rest, such as a busy lock or a full disk, says nothing against the file.
PrefsDatabase::Result PrefsDatabase::Finish(int rc, std::string& why) {
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return Result::Done;
    why = Error();
    return IsDamage(rc) ? Result::Damaged : Result::Failed;
}

PrefsDatabase::Result PrefsDatabase::Put(std::string_view key, const Value& value, std::string& why) {
    if (mode_ != Mode::ReadWrite || !put_) {
        why = problem_;
        return Result::Failed;
    }
    auto h = Hash(key);
    if (!h) {
        why = "cannot hash the name";
        return Result::Failed;
    }
    pc::Bytes hb(h->begin(), h->end());
    // The type is sealed in as well as stored, so Get can use the stored type only if it is the
    // one written here.
    auto sealed = pc::Seal(keys_.cipher, Aad(hb, static_cast<int>(value.type)), value.plain);
    if (!sealed) {
        why = "cannot encrypt the value of " + std::string(key);
        return Result::Failed;
    }
    // Every parameter is bound anew below.
    sqlite3_reset(put_);
    BindBlob(put_, 1, hb);
    sqlite3_bind_int(put_, 2, static_cast<int>(value.type));
    BindBlob(put_, 3, sealed->nonce);
    BindBlob(put_, 4, sealed->ciphertext);
    BindBlob(put_, 5, sealed->tag);
    int rc = sqlite3_step(put_);
    Result r = Finish(rc, why);
    // Reset at once, so that a failed step does not leave the statement active on the connection.
    sqlite3_reset(put_);
    return r;
}

PrefsDatabase::Result PrefsDatabase::Delete(std::string_view key, std::string& why) {
    if (mode_ != Mode::ReadWrite || !del_) {
        why = problem_;
        return Result::Failed;
    }
    auto h = Hash(key);
    if (!h) return Result::Failed;
    pc::Bytes hb(h->begin(), h->end());
    sqlite3_reset(del_);
    BindBlob(del_, 1, hb);
    // Deleting a name that has no row also ends in SQLITE_DONE and counts as Done.
    Result r = Finish(sqlite3_step(del_), why);
    sqlite3_reset(del_);
    return r;
}

PrefsDatabase::Result PrefsDatabase::DeleteAll(std::string& why) {
    if (mode_ != Mode::ReadWrite || !delAll_) {
        why = problem_;
        return Result::Failed;
    }
    sqlite3_reset(delAll_);
    Result r = Finish(sqlite3_step(delAll_), why);
    sqlite3_reset(delAll_);
    return r;
}

PrefsDatabase::Result PrefsDatabase::Get(std::string_view key, std::optional<Value>& out, std::string& why) {
    out.reset();
    // A store without an open file answers "absent" instead of an error, so that the game can run
    // on values held in memory.
    if (!db_ || !get_) return Result::Done;
    auto h = Hash(key);
    if (!h) return Result::Done;
    pc::Bytes hb(h->begin(), h->end());
    sqlite3_reset(get_);
    BindBlob(get_, 1, hb);
    int rc = sqlite3_step(get_);
    if (rc != SQLITE_ROW) {
        Result r = Finish(rc, why);
        sqlite3_reset(get_);
        return r;
    }
    // The column numbers follow the SELECT in TryOpen, which starts with type. Everything is
    // copied before the reset, which invalidates the column data and ends the read transaction.
    Row row{hb, Blob(get_, 1), Blob(get_, 2), Blob(get_, 3), sqlite3_column_int(get_, 0)};
    sqlite3_reset(get_);
    std::optional<pc::Bytes> plain;
    // The range check is needed besides the tag: Aad keeps one byte of the type, so 257 would
    // authenticate as 1 and then be cast to a type that does not exist.
    if (row.type >= 1 && row.type <= 3)
        plain = pc::Open(keys_.cipher, Aad(hb, row.type), pc::Sealed{row.nonce, row.value, row.tag});
    if (!plain) {
        Debug::LogError("Prefs: the saved value of " + std::string(key) +
                        " failed authentication (tampered, or saved under another key) and is ignored");
        return Result::Done;
    }
    out = Value{static_cast<PrefsStore::Type>(row.type), std::move(*plain)};
    return Result::Done;
}

}  // namespace engine
