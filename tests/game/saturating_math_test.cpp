/*
 * Checks 32-bit arithmetic that stops at the type's limits instead of overflowing, using one table
 * for sums, differences and products and one for conversion from double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "MyCommon/Helper/SaturatingMath.h"

namespace Sat = Common::SaturatingMath;

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(SaturatingMath, SumsDifferencesAndProductsStopAtTheLimits) {
    struct Case {
        char op;
        std::int32_t a, b, expected;
    };
    // 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits. kMin * -1 and 0 - kMin are both
    // 2^31, one more than kMax. kMax + kMin needs no clamping and gives -1.
    const std::vector<Case> cases = {
        {'+', 2, 3, 5},  {'+', kMax, 1, kMax},      {'+', kMin, -1, kMin},      {'+', kMax, kMin, -1},
        {'-', 2, 3, -1}, {'-', kMin, 1, kMin},      {'-', kMax, -1, kMax},      {'-', 0, kMin, kMax},
        {'*', 6, 7, 42}, {'*', 65536, 65536, kMax}, {'*', -65536, 65536, kMin}, {'*', kMin, -1, kMax},
    };
    for (const auto& c : cases) {
        std::int32_t got = c.op == '+'   ? Sat::Add(c.a, c.b)
                           : c.op == '-' ? Sat::Sub(c.a, c.b)
                                         : Sat::Mul(c.a, c.b);
        EXPECT_EQ(got, c.expected) << c.a << " " << c.op << " " << c.b;
    }
}

TEST(SaturatingMath, FloatResultsTruncateAndStopAtTheLimits) {
    struct Case {
        double v;
        std::int32_t expected;
    };
    // Truncation goes towards zero, so -2.9 gives -2 and not -3. NaN lies on neither side of a
    // limit and becomes 0.
    const std::vector<Case> cases = {
        {2.9, 2}, {-2.9, -2}, {3.0e9, kMax}, {-3.0e9, kMin}, {INFINITY, kMax}, {NAN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Sat::FromFloat(c.v), c.expected) << c.v;
}

}  // namespace
