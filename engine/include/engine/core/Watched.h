#pragma once
#include <cstdint>

namespace engine {

namespace detail {
// Moves on whenever state that the engine derives looks from may have changed: a watched field took a
// new value, a component started or stopped running. A module that keeps such a look compares this
// with the value it saw when it last brought the look up to date, and skips the work while they match.
inline std::uint64_t lookEpoch = 1;
inline void LookChanged() { ++lookEpoch; }
}  // namespace detail

// A public field that reads and assigns as its value, and tells the engine when it takes a new one
// (so a control's look is worked out again only after something it depends on changed).
template <class T>
class Watched {
public:
    Watched() = default;
    Watched(const T& v) : value_(v) {}  // NOLINT: reads and writes as a plain T
    Watched(const Watched&) = default;
    Watched& operator=(const T& v) {
        if (!(value_ == v)) {
            value_ = v;
            detail::LookChanged();
        }
        return *this;
    }
    Watched& operator=(const Watched& o) { return *this = o.value_; }
    operator const T&() const { return value_; }  // NOLINT
    const T& value() const { return value_; }

private:
    T value_{};
};

}  // namespace engine
