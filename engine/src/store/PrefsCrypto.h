#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine::prefs_crypto {

using Bytes = std::vector<std::uint8_t>;
using Key = std::array<std::uint8_t, 32>;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

struct Keys {
    Key keyHash;  // HMAC key that hides entry names
    Key cipher;   // AES-256-GCM key for values
};

// Two independent keys from one piece of key material (HKDF-SHA256 with distinct labels).
std::optional<Keys> DeriveKeys(std::string_view material);
// Looks up the digest, the cipher, HKDF and HMAC ahead of their first use: the library's first lookup
// loads its configuration and builds its tables, milliseconds of work. Any thread, any number of times.
void Prepare();
std::optional<Key> KeyedHash(const Key& key, std::string_view data);

struct Sealed {
    Bytes nonce, ciphertext, tag;
};
std::optional<Sealed> Seal(const Key& key, const Bytes& aad, const Bytes& plain);
// Empty when the tag does not match (tampered value, nonce, type or name hash, or another key).
std::optional<Bytes> Open(const Key& key, const Bytes& aad, const Sealed& sealed);

}  // namespace engine::prefs_crypto
