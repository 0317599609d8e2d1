#include "store/PrefsCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

namespace engine::prefs_crypto {
namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

const EVP_CIPHER* Gcm() {
    static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return cipher;
}
const EVP_MD* Sha256() {
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

constexpr std::size_t kShaBlock = 64;

// HMAC-SHA256 (RFC 2104) of the parts one after the other, over the digest the store holds anyway:
// the library's own MAC and KDF methods are looked up by name on every use, and building their
// tables cost more at start-up than all the hashing the store does.
bool Hmac(std::string_view key, std::initializer_list<std::string_view> parts, Key& out) {
    const EVP_MD* md = Sha256();
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    if (!md || !ctx) return false;
    std::array<unsigned char, kShaBlock> block{};
    if (key.size() > kShaBlock) {
        unsigned int len = 0;
        if (EVP_Digest(key.data(), key.size(), block.data(), &len, md, nullptr) != 1) return false;
    } else {
        std::copy(key.begin(), key.end(), block.begin());
    }
    std::array<unsigned char, kShaBlock> pad{};
    auto padWith = [&](unsigned char x) {
        for (std::size_t i = 0; i < kShaBlock; ++i) pad[i] = static_cast<unsigned char>(block[i] ^ x);
    };
    Key inner{};
    unsigned int len = 0;
    padWith(0x36);
    if (EVP_DigestInit_ex2(ctx.get(), md, nullptr) != 1 || EVP_DigestUpdate(ctx.get(), pad.data(), pad.size()) != 1)
        return false;
    for (std::string_view part : parts)
        if (EVP_DigestUpdate(ctx.get(), part.data(), part.size()) != 1) return false;
    if (EVP_DigestFinal_ex(ctx.get(), inner.data(), &len) != 1 || len != inner.size()) return false;
    padWith(0x5c);
    OPENSSL_cleanse(block.data(), block.size());
    bool ok = EVP_DigestInit_ex2(ctx.get(), md, nullptr) == 1 &&
              EVP_DigestUpdate(ctx.get(), pad.data(), pad.size()) == 1 &&
              EVP_DigestUpdate(ctx.get(), inner.data(), inner.size()) == 1 &&
              EVP_DigestFinal_ex(ctx.get(), out.data(), &len) == 1 && len == out.size();
    OPENSSL_cleanse(pad.data(), pad.size());
    return ok;
}

std::string_view View(const Key& k) { return {reinterpret_cast<const char*>(k.data()), k.size()}; }

// HKDF-SHA256 (RFC 5869) for one output block, which is all a 256-bit key needs: extract with the
// store's salt, then expand the label with counter 1.
bool Hkdf(std::string_view material, std::string_view label, Key& out) {
    Key prk{};
    const bool ok = Hmac("zorbel.prefs", {material}, prk) && Hmac(View(prk), {label, std::string_view("\x01", 1)}, out);
    OPENSSL_cleanse(prk.data(), prk.size());
    return ok;
}

}  // namespace

std::optional<Keys> DeriveKeys(std::string_view material) {
    // An empty setting derives as one zero byte, as its stores were first made (the library's HKDF
    // refused an empty secret): still a (weak, but working) store.
    std::string secret = material.empty() ? std::string(1, '\0') : std::string(material);
    Keys k{};
    if (!Hkdf(secret, "entry names", k.keyHash) || !Hkdf(secret, "entry values", k.cipher))
        return std::nullopt;
    return k;
}

void Prepare() {
    Sha256();
    Gcm();
}

std::optional<Key> KeyedHash(const Key& key, std::string_view data) {
    Key out{};
    if (!Hmac(View(key), {data}, out)) return std::nullopt;
    return out;
}

std::optional<Sealed> Seal(const Key& key, const Bytes& aad, const Bytes& plain) {
    Sealed s;
    s.nonce.resize(kNonceSize);
    if (RAND_bytes(s.nonce.data(), static_cast<int>(s.nonce.size())) != 1) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    int len = 0;
    s.ciphertext.resize(plain.size() + 16);
    s.tag.resize(kTagSize);
    if (EVP_EncryptInit_ex(ctx.get(), Gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), s.nonce.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) != 1)
        return std::nullopt;
    int total = 0;
    if (!plain.empty()) {
        if (EVP_EncryptUpdate(ctx.get(), s.ciphertext.data(), &len, plain.data(),
                              static_cast<int>(plain.size())) != 1)
            return std::nullopt;
        total = len;
    }
    if (EVP_EncryptFinal_ex(ctx.get(), s.ciphertext.data() + total, &len) != 1) return std::nullopt;
    total += len;
    s.ciphertext.resize(static_cast<std::size_t>(total));
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), s.tag.data()) != 1)
        return std::nullopt;
    return s;
}

std::optional<Bytes> Open(const Key& key, const Bytes& aad, const Sealed& s) {
    if (s.nonce.size() != kNonceSize || s.tag.size() != kTagSize) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    int len = 0;
    Bytes plain(s.ciphertext.size() + 16);
    Bytes tag = s.tag;  // the control call takes a non-const buffer
    if (EVP_DecryptInit_ex(ctx.get(), Gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), s.nonce.data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) != 1)
        return std::nullopt;
    int total = 0;
    if (!s.ciphertext.empty()) {
        if (EVP_DecryptUpdate(ctx.get(), plain.data(), &len, s.ciphertext.data(),
                              static_cast<int>(s.ciphertext.size())) != 1)
            return std::nullopt;
        total = len;
    }
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) != 1)
        return std::nullopt;
    if (EVP_DecryptFinal_ex(ctx.get(), plain.data() + total, &len) != 1) return std::nullopt;
    total += len;
    plain.resize(static_cast<std::size_t>(total));
    return plain;
}

}  // namespace engine::prefs_crypto
