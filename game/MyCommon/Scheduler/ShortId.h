#pragma once
#include <cstdint>

#include "engine/random/Random.h"

namespace Common {

// A key from 1 to 65534 that `taken` does not hold; 0 never names an entry, so a failed
// registration (ID 0) can never stop someone else's. 0 when every key is in use.
template <class Taken>
std::uint16_t DrawShortId(const Taken& taken) {
    if (taken.size() >= 65534) return 0;
    for (;;) {
        auto id = static_cast<std::uint16_t>(engine::Random::Range(1, 65535));
        if (!taken.contains(id)) return id;
    }
}

}  // namespace Common
