#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine::detail {

// dynamic_cast<T*> for components, remembered per dynamic type. Whether an object of one most-derived
// class converts to T, and by what offset, never changes, so after the first answer a lookup costs a
// vtable read and a table probe instead of the library's walk over the class graph (which compares type
// names as strings).
//
// Threads share the table without a lock. A thread writes a slot only where its probe found zero,
// with one relaxed store of a word that holds both the class (its type_info address) and the answer
// dynamic_cast just gave for it. Nothing else is published with the word, so a reader needs no
// ordering: it sees zero or a whole word whose answer is right for the class the word names. Two threads
// that miss at once may write the same slot; the later word wins and the other class is cast again on
// its next lookup and written further on, which costs a cast, never a wrong answer.
template <class T, class From>
T* ComponentCast(From* object) {
    static_assert(std::is_polymorphic_v<From>);
    if (!object) return nullptr;
    if constexpr (std::is_base_of_v<std::remove_cv_t<T>, std::remove_cv_t<From>>) {
        return object;
    } else {
        // A word is (type_info address << 16) | code: code 1 means "not a T", code >= 2 is the offset
        // of the T part plus kBias. Zero marks an empty slot.
        constexpr int kSlots = 128, kProbes = 8;
        constexpr std::int64_t kBias = 0x8000, kMaxOffset = 0x7000;
        static std::atomic<std::uint64_t> table[kSlots];
        auto key = reinterpret_cast<std::uintptr_t>(&typeid(*object));
        bool cacheable = (key >> 47) == 0;  // the address must fit above the 16-bit code
        const char* bytes = reinterpret_cast<const char*>(static_cast<const void*>(object));
        std::size_t home = ((key >> 4) * 0x9E3779B97F4A7C15ull) >> 57;  // 7 bits: kSlots
        std::size_t empty = kSlots;
        if (cacheable) {
            for (int i = 0; i < kProbes; ++i) {
                std::size_t slot = (home + static_cast<std::size_t>(i)) % kSlots;
                std::uint64_t w = table[slot].load(std::memory_order_relaxed);
                if (w == 0) {
                    empty = slot;
                    break;
                }
                if ((w >> 16) != key) continue;
                std::uint64_t code = w & 0xFFFF;
                if (code == 1) return nullptr;
                auto offset = static_cast<std::ptrdiff_t>(static_cast<std::int64_t>(code) - kBias);
                return reinterpret_cast<T*>(const_cast<char*>(bytes) + offset);
            }
        }
        T* cast = dynamic_cast<T*>(object);
        if (empty < kSlots) {
            std::uint64_t code = 1;
            if (cast) {
                std::int64_t offset = reinterpret_cast<const char*>(static_cast<const void*>(cast)) - bytes;
                if (offset < -kMaxOffset || offset > kMaxOffset) return cast;
                code = static_cast<std::uint64_t>(offset + kBias);
            }
            table[empty].store((static_cast<std::uint64_t>(key) << 16) | code, std::memory_order_relaxed);
        }
        return cast;
    }
}

}  // namespace engine::detail
