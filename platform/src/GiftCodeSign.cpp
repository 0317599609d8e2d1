/*
 * Hashes the joined request fields with OpenSSL's SHA1 and spells out the digest in hexadecimal.
 */
#include "platform/GiftCodeSign.h"

#include <openssl/sha.h>

namespace platform {

std::string GiftCodeSign(std::int64_t timestamp, const std::string& nonce, const std::string& clientId) {
    const std::string text = std::to_string(timestamp) + nonce + clientId;
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : digest) {
        // The high half goes first, so the byte 0xA7 becomes "a7".
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
    }
    return out;
}

}  // namespace platform
