#pragma once
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/store/PrefsStore.h"
#include "store/PrefsCrypto.h"
#include "store/PrefsSalvage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The SQLite file under a PrefsStore: opening with its checks (schema, damage, key material), sealed
// reads and writes, and the recovery of a damaged file into a fresh one. Not thread-safe: the store
// holds its lock around every call.
class PrefsDatabase {
  public:
    struct Value {
        PrefsStore::Type type;
        prefs_crypto::Bytes plain;
    };
    enum class Result { Done, Damaged, Failed };

    PrefsDatabase() = default;
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // `notice` tells what opening had to do (a file moved aside, entries recovered); empty otherwise.
    // `keys` is asked once, where the keys are first needed, after a new file is made: a fresh
    // install's file is made while the crypto library is still being set up on another thread.
    using KeySource = std::function<std::optional<prefs_crypto::Keys>()>;
    void Open(const std::string& path, const KeySource& keys, int busyWaitMs, std::string& notice);
    PrefsStore::Mode mode() const { return mode_; }
    const std::string& problem() const { return problem_; }
    void SetBusyWait(int ms);
    // Whether the table holds any entry.
    bool HasEntries();

    Result Put(std::string_view key, const Value& value, std::string& why);
    Result Delete(std::string_view key, std::string& why);
    Result DeleteAll(std::string& why);
    // An entry that fails authentication is logged and reads as absent.
    Result Get(std::string_view key, std::optional<Value>& out, std::string& why);

    // Copies every readable entry of the damaged file into a fresh one and moves the damaged file
    // aside; false (and closed) when no fresh store could be made.
    bool Recover(std::string& why);

  private:
    using Row = prefs_salvage::Row;
    int TryOpen(bool readOnly, bool immutable, std::string& why);
    // The keys from `source`; false, closed and with the reason said, when they cannot be made.
    bool TakeKeys(const KeySource& source);
    int Exec(const char* sql, std::string* firstValue = nullptr);
    bool ForeignSchema();
    bool Damaged();
    std::vector<Row> ReadableRows();
    bool SealedByThisKey(const Row& row);
    // 1: the key check matches (or was repaired), 0: the file is another key's, -1: it could not be read
    // or written.
    int CheckKey(std::string& why);
    std::optional<prefs_crypto::Bytes> KeyCheck();
    bool WriteKeyCheck(const prefs_crypto::Bytes& check, std::string& why);
    std::optional<std::size_t> PutRows(const std::vector<Row>& rows, std::string& why);
    std::string PartialPath() const;
    std::string SalvagedPath() const;
    std::optional<std::size_t> BuildSalvage(const std::vector<Row>& rows, std::string& why);
    void DropPartial();
    std::filesystem::path PlaceSalvage(std::string& why);
    bool ResumeSalvage(std::string& notice);
    bool StartFresh(const std::string& movedWhy, const std::string& what, std::string& notice);
    Result Finish(int rc, std::string& why);
    std::optional<prefs_crypto::Key> Hash(std::string_view key);
    void Close();
    std::string Error() const;

    std::string path_;
    prefs_crypto::Keys keys_{};
    int busyWaitMs_ = 15;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* delAll_ = nullptr;
    PrefsStore::Mode mode_ = PrefsStore::Mode::Closed;
    std::string problem_;
    int recoveries_ = 0;
    // The keyed hash of a name never changes; the game reads the same few dozen names over and over.
    std::unordered_map<std::string, prefs_crypto::Key> hashes_;
};

}  // namespace engine
