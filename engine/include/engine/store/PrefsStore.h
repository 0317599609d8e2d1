#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// An encrypted key-value store in one SQLite file. Keys are kept only as keyed hashes (HMAC-SHA256);
// values are sealed with AES-256-GCM under a fresh nonce per write, the key hash and the value's type
// bound as authenticated data. Every write is committed before the call returns.
//
// Reading never fails loudly: a missing entry, an entry of another type than asked for, or an entry
// that fails authentication (logged as an error) all give the caller's default. A file that cannot be
// opened as this store is renamed aside, kept for inspection, and a fresh store is started.
//
// Safe to use from several threads: advert callbacks save values off the main thread.
class PrefsStore {
  public:
    enum class Type : std::uint8_t { Int = 1, Float = 2, String = 3 };

    PrefsStore(std::string path, std::string_view keyMaterial);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // False when neither the file nor a fresh one could be opened (all reads then give defaults).
    bool isOpen() const;
    const std::string& path() const;

    // Each returns whether the value was committed.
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

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
