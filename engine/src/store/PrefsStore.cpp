#include "engine/store/PrefsStore.h"

#include <sqlite3.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/log/Debug.h"
#include "store/PrefsCrypto.h"

namespace engine {
namespace fs = std::filesystem;
namespace pc = prefs_crypto;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key_hash BLOB PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " nonce BLOB NOT NULL,"
    " value BLOB NOT NULL,"
    " tag BLOB NOT NULL) WITHOUT ROWID";

pc::Bytes Blob(sqlite3_stmt* st, int col) {
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st, col));
    int n = sqlite3_column_bytes(st, col);
    return p && n > 0 ? pc::Bytes(p, p + n) : pc::Bytes();
}

// Binds a blob; SQLite needs a non-null pointer even for an empty value.
int BindBlob(sqlite3_stmt* st, int idx, const pc::Bytes& b) {
    static const std::uint8_t empty = 0;
    return sqlite3_bind_blob(st, idx, b.empty() ? &empty : b.data(), static_cast<int>(b.size()),
                             SQLITE_TRANSIENT);
}

pc::Bytes Aad(const pc::Key& keyHash, PrefsStore::Type type) {
    pc::Bytes aad(keyHash.begin(), keyHash.end());
    aad.push_back(static_cast<std::uint8_t>(type));
    return aad;
}

pc::Bytes Le32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}
std::optional<std::uint32_t> FromLe32(const pc::Bytes& b) {
    if (b.size() != 4) return std::nullopt;
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// A free name beside the broken file: "<file>.broken-YYYYMMDD-HHMMSS[-n]".
fs::path AsideName(const fs::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    fs::path base = file;
    base += std::string(".broken-") + stamp;
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec) || fs::exists(fs::path(candidate).concat("-wal"), ec); ++n) {
        candidate = base;
        candidate.append("-").append(
            std::to_string(n));  // appended: GCC 12 falsely warns (-Wrestrict) on "literal" + string
    }
    return candidate;
}

}  // namespace

struct PrefsStore::Impl {
    std::string path;
    std::optional<pc::Keys> keys;
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    std::mutex m;
    // The keyed hash of a name never changes; the game reads the same few dozen names over and over.
    std::unordered_map<std::string, pc::Key> hashes;

    ~Impl() { Close(); }

    void Close() {
        for (sqlite3_stmt** s : {&put, &get, &del, &delAll}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    // Runs one statement that may return rows; gives the first column of the first row.
    int Exec(const char* sql, std::string* firstValue = nullptr) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (firstValue && firstValue->empty() && sqlite3_column_text(st, 0))
                *firstValue = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // Opens the file as this store; returns SQLite's code of the first failure.
    int TryOpen(std::string& why) {
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) sqlite3_extended_result_codes(db, 0);
        if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db, 2000);
        std::string mode;
        if (rc == SQLITE_OK) rc = Exec("PRAGMA journal_mode=WAL", &mode);
        // NORMAL with the write-ahead log: a commit is in the log before the call returns, so a saved
        // value outlives a crash or a killed process; only a power cut may lose the last commits.
        // FULL would sync every write (a third of a millisecond each) for that last case alone.
        if (rc == SQLITE_OK) rc = Exec("PRAGMA synchronous=NORMAL");
        if (rc == SQLITE_OK) rc = Exec(kSchema);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(
                db,
                "INSERT INTO prefs(key_hash, type, nonce, value, tag) VALUES(?1, ?2, ?3, ?4, ?5) "
                "ON CONFLICT(key_hash) DO UPDATE SET type = excluded.type, "
                "nonce = excluded.nonce, value = excluded.value, tag = excluded.tag",
                -1, &put, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(db, "SELECT type, nonce, value, tag FROM prefs WHERE key_hash = ?1", -1,
                                    &get, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key_hash = ?1", -1, &del, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "DELETE FROM prefs", -1, &delAll, nullptr);
        if (rc != SQLITE_OK) {
            why = db ? Error() : sqlite3_errstr(rc);
            Close();
            return rc;
        }
        if (mode != "wal")
            Debug::LogWarning("Prefs: " + path + " runs without a write-ahead log (" + mode + ")");
        return SQLITE_OK;
    }

    void Open() {
        std::error_code ec;
        fs::path file(path);
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
        std::string why;
        int rc = TryOpen(why);
        if (rc == SQLITE_OK) return;
        // Broken or foreign files go aside; a busy, locked, full or read-only store is left alone.
        bool unusable = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_ERROR ||
                        rc == SQLITE_FORMAT || rc == SQLITE_CANTOPEN;
        if (!unusable || !fs::exists(file, ec)) {
            Debug::LogError("Prefs: cannot open " + path + ": " + why);
            return;
        }
        fs::path aside = AsideName(file);
        fs::rename(file, aside, ec);
        if (ec) {
            Debug::LogError("Prefs: cannot open " + path + " (" + why +
                            ") nor move it aside: " + ec.message());
            return;
        }
        // The journal files belong to the broken database; they travel with it.
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path from = file, to = aside;
            from += suffix;
            to += suffix;
            std::error_code e2;
            if (fs::exists(from, e2)) fs::rename(from, to, e2);
        }
        Debug::LogError("Prefs: " + path + " could not be opened (" + why + "); it was moved to " +
                        aside.string() + " and a fresh store started");
        rc = TryOpen(why);
        if (rc != SQLITE_OK) Debug::LogError("Prefs: cannot start a fresh store at " + path + ": " + why);
    }

    std::optional<pc::Key> Hash(std::string_view key) {
        if (!keys) return std::nullopt;
        std::string name(key);
        if (auto it = hashes.find(name); it != hashes.end()) return it->second;
        auto h = pc::KeyedHash(keys->keyHash, key);
        if (!h) return h;
        if (hashes.size() >= 4096) hashes.clear();
        hashes.emplace(std::move(name), *h);
        return h;
    }

    bool Write(std::string_view key, Type type, const pc::Bytes& plain) {
        std::lock_guard lock(m);
        if (!db || !keys) return false;
        auto h = Hash(key);
        if (!h) return false;
        auto sealed = pc::Seal(keys->cipher, Aad(*h, type), plain);
        if (!sealed) {
            Debug::LogError("Prefs: cannot encrypt the value of " + std::string(key));
            return false;
        }
        sqlite3_reset(put);
        sqlite3_clear_bindings(put);
        pc::Bytes hb(h->begin(), h->end());
        BindBlob(put, 1, hb);
        sqlite3_bind_int(put, 2, static_cast<int>(type));
        BindBlob(put, 3, sealed->nonce);
        BindBlob(put, 4, sealed->ciphertext);
        BindBlob(put, 5, sealed->tag);
        int rc = sqlite3_step(put);
        sqlite3_reset(put);
        if (rc != SQLITE_DONE) {
            Debug::LogError("Prefs: cannot save " + std::string(key) + ": " + Error());
            return false;
        }
        return true;
    }

    // The authenticated plaintext under key, with its stored type; empty when absent or unreadable.
    std::optional<std::pair<Type, pc::Bytes>> Read(std::string_view key) {
        if (!db || !keys) return std::nullopt;
        auto h = Hash(key);
        if (!h) return std::nullopt;
        pc::Bytes hb(h->begin(), h->end());
        sqlite3_reset(get);
        BindBlob(get, 1, hb);
        int rc = sqlite3_step(get);
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE) Debug::LogError("Prefs: cannot read " + std::string(key) + ": " + Error());
            sqlite3_reset(get);
            return std::nullopt;
        }
        int rawType = sqlite3_column_int(get, 0);
        pc::Sealed sealed{Blob(get, 1), Blob(get, 2), Blob(get, 3)};
        sqlite3_reset(get);
        auto type = static_cast<Type>(rawType);
        std::optional<pc::Bytes> plain;
        if (rawType >= 1 && rawType <= 3) plain = pc::Open(keys->cipher, Aad(*h, type), sealed);
        if (!plain) {
            Debug::LogError("Prefs: the saved value of " + std::string(key) +
                            " failed authentication (tampered, or saved under another key) and is ignored");
            return std::nullopt;
        }
        return std::make_pair(type, std::move(*plain));
    }

    std::optional<pc::Bytes> ReadAs(std::string_view key, Type want) {
        std::lock_guard lock(m);
        auto r = Read(key);
        if (!r || r->first != want) return std::nullopt;
        return std::move(r->second);
    }

    void RunDelete(sqlite3_stmt* st, const pc::Bytes* hash, std::string_view what) {
        sqlite3_reset(st);
        if (hash) BindBlob(st, 1, *hash);
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) Debug::LogError("Prefs: cannot delete " + std::string(what) + ": " + Error());
    }
};

PrefsStore::PrefsStore(std::string path, std::string_view keyMaterial) : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(path);
    impl_->keys = pc::DeriveKeys(keyMaterial);
    if (!impl_->keys) {
        Debug::LogError("Prefs: cannot derive the store's keys; nothing will be saved");
        return;
    }
    impl_->Open();
}

PrefsStore::~PrefsStore() = default;

bool PrefsStore::isOpen() const {
    std::lock_guard lock(impl_->m);
    return impl_->db != nullptr;
}
const std::string& PrefsStore::path() const { return impl_->path; }

bool PrefsStore::SetInt(std::string_view key, std::int32_t value) {
    return impl_->Write(key, Type::Int, Le32(static_cast<std::uint32_t>(value)));
}
bool PrefsStore::SetFloat(std::string_view key, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return impl_->Write(key, Type::Float, Le32(bits));
}
bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    return impl_->Write(key, Type::String, pc::Bytes(value.begin(), value.end()));
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    auto b = impl_->ReadAs(key, Type::Int);
    auto v = b ? FromLe32(*b) : std::nullopt;
    return v ? static_cast<std::int32_t>(*v) : defaultValue;
}
float PrefsStore::GetFloat(std::string_view key, float defaultValue) {
    auto b = impl_->ReadAs(key, Type::Float);
    auto v = b ? FromLe32(*b) : std::nullopt;
    if (!v) return defaultValue;
    float f = 0;
    std::memcpy(&f, &*v, sizeof f);
    return f;
}
std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) {
    auto b = impl_->ReadAs(key, Type::String);
    return b ? std::string(b->begin(), b->end()) : std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) {
    std::lock_guard lock(impl_->m);
    return impl_->Read(key).has_value();
}

void PrefsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(impl_->m);
    if (!impl_->db) return;
    auto h = impl_->Hash(key);
    if (!h) return;
    pc::Bytes hb(h->begin(), h->end());
    impl_->RunDelete(impl_->del, &hb, key);
}

void PrefsStore::DeleteAll() {
    std::lock_guard lock(impl_->m);
    if (!impl_->db) return;
    impl_->RunDelete(impl_->delAll, nullptr, "every entry");
}

}  // namespace engine
