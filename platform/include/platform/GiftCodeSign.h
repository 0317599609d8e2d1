#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The signature of a gift-code redemption request: the SHA-1 of the decimal timestamp, the nonce and the
// client id run together, as 40 lowercase hexadecimal digits. The code and the player are not part of it.
std::string GiftCodeSign(std::int64_t timestamp, const std::string& nonce, const std::string& clientId);

}  // namespace platform
