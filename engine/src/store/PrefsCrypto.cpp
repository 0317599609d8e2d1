/*
 * Derives two keys from one piece of key material, hashes data under one kind of key, and encrypts
 * and authenticates byte strings with AES-256-GCM through OpenSSL. Seal makes the nonce,
 * ciphertext and tag that Open needs, and Open succeeds only with the same key and the same
 * additional data. The algorithm objects are fetched once and kept for the life of the process,
 * while contexts are made per call. Failures come back as an empty optional, without a reason.
 */
#include "store/PrefsCrypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>
#include <string>

namespace engine::prefs_crypto {
namespace {

// One deleter for the three context types, so every early return below frees its context.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
    void operator()(EVP_KDF_CTX* c) const { EVP_KDF_CTX_free(c); }
    void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); }
};

const EVP_CIPHER* Gcm() {
    // A function-local static is initialised once even when threads race for it. A failed fetch is
    // remembered as null and not repeated.
    static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return cipher;
}
const EVP_MD* Sha256() {
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

// The library's HKDF and HMAC, each looked up once: a lookup by name costs more than the hashing
// it serves, and the store hashes an entry name at every read and write.
EVP_KDF* HkdfMethod() {
    static EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    return kdf;
}
EVP_MAC* HmacMethod() {
    static EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return mac;
}

// `secret` is the key material, writable as the library's parameters want it.
bool Hkdf(std::string& secret, std::string_view label, Key& out) {
    EVP_KDF* kdf = HkdfMethod();
    if (!kdf) return false;
    std::unique_ptr<EVP_KDF_CTX, CtxFree> ctx(EVP_KDF_CTX_new(kdf));
    if (!ctx) return false;
    // OSSL_PARAM entries hold pointers, not copies, and want writable buffers. These locals must
    // therefore outlive the derive call.
    char digest[] = "SHA256";
    // Salt and label are part of the derivation: changing either gives different keys, and data
    // sealed under the old ones no longer opens.
    std::string salt = "zorbel.prefs";
    std::string info(label);
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, secret.data(), secret.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, salt.data(), salt.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), info.size()),
        OSSL_PARAM_construct_end(),
    };
    return EVP_KDF_derive(ctx.get(), out.data(), out.size(), params) == 1;
}

}  // namespace

std::optional<Keys> DeriveKeys(std::string_view material) {
    // An empty setting derives as one zero byte, as its stores were first made (the library's HKDF
    // refused an empty secret): still a (weak, but working) store.
    std::string secret = material.empty() ? std::string(1, '\0') : std::string(material);
    Keys k{};
    // Same secret and salt, different labels: the two keys are unrelated, so the one for hashing
    // names says nothing about the one for values.
    const bool ok = Hkdf(secret, "entry names", k.keyHash) && Hkdf(secret, "entry values", k.cipher);
    // Wipes the local copy before either return. OPENSSL_cleanse is used because a plain memset on
    // a dying buffer may be optimised away.
    OPENSSL_cleanse(secret.data(), secret.size());
    if (!ok) return std::nullopt;
    return k;
}

// Does the slow lookups ahead of time. It may run on another thread: a caller that needs a method
// still being fetched waits for that static to finish.
void Prepare() {
    Sha256();
    Gcm();
    HkdfMethod();
    HmacMethod();
}

// HMAC-SHA256. The same key and data always give the same hash, so the result can serve as a
// lookup name, unlike Seal's output, which differs on each call.
std::optional<Key> KeyedHash(const Key& key, std::string_view data) {
    EVP_MAC* mac = HmacMethod();
    if (!mac) return std::nullopt;
    std::unique_ptr<EVP_MAC_CTX, CtxFree> ctx(EVP_MAC_CTX_new(mac));
    if (!ctx) return std::nullopt;
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    Key out{};
    std::size_t len = 0;
    // The length check ties Key to the 32 bytes SHA-256 produces.
    if (EVP_MAC_init(ctx.get(), key.data(), key.size(), params) != 1 ||
        EVP_MAC_update(ctx.get(), reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1 ||
        EVP_MAC_final(ctx.get(), out.data(), &len, out.size()) != 1 || len != out.size())
        return std::nullopt;
    return out;
}

// `aad` is authenticated but not encrypted or stored in the result, so the caller must be able to
// supply the same bytes to Open.
std::optional<Sealed> Seal(const Key& key, const Bytes& aad, const Bytes& plain) {
    Sealed s;
    s.nonce.resize(kNonceSize);
    // GCM must not see the same nonce twice under one key, so each call draws a new one and gives
    // up if the random generator fails.
    if (RAND_bytes(s.nonce.data(), static_cast<int>(s.nonce.size())) != 1) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    int len = 0;
    // GCM output is as long as its input; the 16 spare bytes are cut off below. Five bytes of
    // input get a buffer of 21 and end with a total of 5.
    s.ciphertext.resize(plain.size() + 16);
    s.tag.resize(kTagSize);
    // The order matters: cipher first, then nonce length, then key and nonce, since the length
    // decides how many nonce bytes are read. The update with a null output buffer feeds in the
    // additional data.
    if (EVP_EncryptInit_ex(ctx.get(), Gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), s.nonce.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) != 1)
        return std::nullopt;
    int total = 0;
    // Empty input skips the update and yields an empty ciphertext, whose tag still covers the
    // additional data.
    if (!plain.empty()) {
        if (EVP_EncryptUpdate(ctx.get(), s.ciphertext.data(), &len, plain.data(),
                              static_cast<int>(plain.size())) != 1)
            return std::nullopt;
        total = len;
    }
    if (EVP_EncryptFinal_ex(ctx.get(), s.ciphertext.data() + total, &len) != 1) return std::nullopt;
    total += len;
    s.ciphertext.resize(static_cast<std::size_t>(total));
    // The tag exists only once the final call has run.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), s.tag.data()) != 1)
        return std::nullopt;
    return s;
}

std::optional<Bytes> Open(const Key& key, const Bytes& aad, const Sealed& s) {
    // The control calls below read fixed lengths from these buffers, so other sizes are refused
    // first. This also rules out a shortened tag, which would be easier to match by chance.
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
    // The expected tag has to be set before the final call, which compares it.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) != 1)
        return std::nullopt;
    // Until this succeeds the decrypted bytes are unverified, so none are returned on failure. A
    // wrong key, changed additional data and altered ciphertext all look the same to the caller.
    if (EVP_DecryptFinal_ex(ctx.get(), plain.data() + total, &len) != 1) return std::nullopt;
    total += len;
    plain.resize(static_cast<std::size_t>(total));
    return plain;
}

}  // namespace engine::prefs_crypto
