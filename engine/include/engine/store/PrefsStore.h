#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// An encrypted key-value store in one SQLite file. Keys are kept only as keyed hashes (HMAC-SHA256);
// values are sealed with AES-256-GCM under a fresh nonce per write, the key hash and the value's type
// bound as authenticated data. Every write is committed before the call returns, or kept in memory
// (and read back from there) until a later write, Flush() or the store's end commits it, in order.
//
// Opening checks the file: one that is not this store, or was made under other key material, is
// renamed aside, kept for inspection, and a fresh store is started. A damaged file (at open, even one
// SQLite cannot open, or "malformed" later) is renamed aside too, after every entry sealed by this key
// that can still be read was copied into the fresh one; the fresh store is built under a name of its
// own and takes the file's place only when complete, so a salvage cut short is finished or done again
// at the next start. A key check that is damaged while the entries open under this key is rewritten. An error that is not the file's fault (a locked, unreadable or full store, a missing
// journal, no file handles) never moves the file: the store is closed with the reason, or, in a folder
// it may not write, opened read-only.
//
// Every problem is logged and handed to the problem listener once, until the store works again.
// Safe to use from several threads: advert callbacks save values off the main thread.
class PrefsStore {
  public:
    enum class Type : std::uint8_t { Int = 1, Float = 2, String = 3 };
    enum class Mode : std::uint8_t { ReadWrite, ReadOnly, Closed };
    using ProblemListener = std::function<void(const std::string& reason)>;

    struct Options {
        ProblemListener onProblem;
        // How long a write waits for a lock another process holds before it is kept for later.
        int busyWaitMs = 15;
    };

    PrefsStore(std::string path, std::string_view keyMaterial);
    PrefsStore(std::string path, std::string_view keyMaterial, Options options);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // True when reads come from the file (read-write or read-only).
    bool isOpen() const;
    Mode mode() const;
    // Why the store is read-only or closed, or why the last write could not commit; empty when well.
    std::string problem() const;
    const std::string& path() const;
    // Whether the file held any entry when it was opened (after a salvage: the entries salvaged).
    bool heldEntriesAtOpen() const;

    // Each returns whether the value was committed; one that was not is kept and read back. While
    // changes wait, a new one joins them without trying: Flush() commits them all, in order.
    bool SetInt(std::string_view key, std::int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});

    // True when a readable entry of any type is stored under key.
    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Tries again to commit the changes kept in memory; true when none is left waiting.
    bool Flush();
    std::size_t pendingChanges() const;
    // The last try before the store ends (a longer wait for a lock than a frame allows); how many
    // changes are still unsaved. The destructor makes it, and logs what it could not save.
    std::size_t Finish();
    // Finish(), and what was lost said in one line ("N changes could not be saved to <file> (<why>)"),
    // which the caller reports in place of the destructor; empty when everything was saved.
    std::string FinishAndTell();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
