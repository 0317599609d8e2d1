#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace Common {

// Game amounts are 32-bit as stored. Incomes, multiples, totals and money stop at the int32 limits
// instead of wrapping round to a nonsense sign.
namespace SaturatingMath {

inline constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

inline std::int32_t Clamp(std::int64_t v) {
    if (v > kMax) return kMax;
    if (v < kMin) return kMin;
    return static_cast<std::int32_t>(v);
}

inline std::int32_t Add(std::int32_t a, std::int32_t b) {
    return Clamp(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(b));
}

inline std::int32_t Sub(std::int32_t a, std::int32_t b) {
    return Clamp(static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b));
}

inline std::int32_t Mul(std::int32_t a, std::int32_t b) {
    return Clamp(static_cast<std::int64_t>(a) * static_cast<std::int64_t>(b));
}

// A float result (a multiplied income) truncated toward zero, as a cast would, but held at the
// limits; NaN counts as 0.
inline std::int32_t FromFloat(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(kMax)) return kMax;
    if (v <= static_cast<double>(kMin)) return kMin;
    return static_cast<std::int32_t>(v);
}

}  // namespace SaturatingMath
}  // namespace Common
