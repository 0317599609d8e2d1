#include "MyCommon/Currency/NumberUnitConversion.h"

#include <charconv>
#include <cmath>

#include "engine/log/Debug.h"

namespace Common {
namespace {

// Plain decimal form, shortest digits that read back as the same float: 1, 1.5, 999.9.
std::string FloatText(float f) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

}  // namespace

const std::array<const char*, 5> NumberUnitConversion::unitList = {"", "K", "M", "B", "T"};

float NumberUnitConversion::Round(float value, int digits) {
    const float p = static_cast<float>(std::pow(10.0, digits));
    // Each step rounds to float on its own (the build forbids fused multiply-add): the float nearest
    // 1.05 times 10 becomes 10.5 before the half is added, so it rounds up to 1.1.
    const float scaled = value * p;
    const float shifted = scaled + 0.5f;
    const float floored = std::floor(shifted);
    // The whole number is held in 64 bits: large negative amounts would overflow 32.
    constexpr float kLimit = 9.2233715e18f;
    if (!(floored > -kLimit && floored < kLimit)) return floored / p;
    const auto n = static_cast<std::int64_t>(floored);
    return static_cast<float>(n) / p;
}

std::string NumberUnitConversion::FormatCurrency(std::int64_t num, int digit) {
    // Below 1000 nothing is shortened; the integer is exact where its float would not be.
    if (num < 1000) return std::to_string(num);
    float x = static_cast<float>(num);
    std::size_t i = 0;
    do {
        x = x / 1000.0f;
        ++i;
    } while (x >= 1000.0f);
    if (i < unitList.size()) return FloatText(Round(x, digit)) + unitList[i];
    engine::Debug::LogError("超出单位表中的最大单位");
    return std::to_string(num);
}

}  // namespace Common
