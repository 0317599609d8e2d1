#pragma once
#include <cstddef>

namespace engine::detail {

// Asks for the first `bytes` of an object's memory ahead of a walk that will reach it: a walk over
// many objects (the moving bodies after a step) otherwise waits on each one in turn. Only a hint: a
// null or stale pointer is harmless.
inline void Prefetch(const void* p, std::size_t bytes) {
    const char* at = static_cast<const char*>(p);
    for (std::size_t off = 0; off < bytes; off += 64) __builtin_prefetch(at + off);
}

}  // namespace engine::detail
