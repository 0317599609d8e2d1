/*
 * Scales colours by powers of two, and splits a colour into bytes plus an exposure. The split
 * cleans the channels first, then the largest of red, green and blue picks plain bytes or one
 * shared scale; alpha has no say.
 */
#include "MyCommon/Helper/HDRColorHelper.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Common {
namespace {
// Rounded to the nearest integer, halves to the even neighbour.
std::uint8_t ByteHalfEven(float v) {
    return static_cast<std::uint8_t>(static_cast<int>(std::nearbyint(v)) & 0xFF);
}
// NaN fails the comparison and gives 0; infinity becomes FLT_MAX, which keeps the scale and
// logarithm finite.
float NonNegative(float v) { return v > 0 ? std::min(v, FLT_MAX) : 0.f; }
}  // namespace

engine::Color HDRColorHelper::SetHDRColorIntensity(float intensity, engine::Color c) {
    float f = std::pow(2.f, std::clamp(intensity, -10.f, 10.f));
    return {c.r * f, c.g * f, c.b * f, c.a * f};
}

void HDRColorHelper::DecomposeHdrColor(engine::Color linearColorHdr, engine::Color32& baseLinearColor,
                                       float& exposure) {
    const float r = NonNegative(linearColorHdr.r), g = NonNegative(linearColorHdr.g),
                b = NonNegative(linearColorHdr.b);
    baseLinearColor.a = ByteHalfEven(std::clamp(NonNegative(linearColorHdr.a), 0.f, 1.f) * 255.f);
    const float m = std::max({r, g, b});
    constexpr float kOneByte = 1.f / 255.f;
    // Too dark for any scale to bring to a byte (191 / m would be infinite): that is black.
    const bool black = m < k_MaxByteForOverexposedColor / FLT_MAX;
    if (black || (m >= kOneByte && m <= 1)) {
        exposure = 0;
        baseLinearColor.r = black ? 0 : ByteHalfEven(r * 255.f);
        baseLinearColor.g = black ? 0 : ByteHalfEven(g * 255.f);
        baseLinearColor.b = black ? 0 : ByteHalfEven(b * 255.f);
        return;
    }
    const float s = k_MaxByteForOverexposedColor / m;
    // Makes up for the scale: with m = 2, s is 95.5 and exposure about 1.417, and 191 / 255 *
    // 2^1.417 is 2 again.
    exposure = static_cast<float>(std::log(255.0 / s) / std::log(2.0));
    // Rounding up keeps small nonzero products at 1 or more; the cap holds the largest channel at
    // 191 if v * s lands just above.
    auto scaled = [&](float v) {
        return static_cast<std::uint8_t>(
            std::min(static_cast<float>(k_MaxByteForOverexposedColor), std::ceil(v * s)));
    };
    baseLinearColor.r = scaled(r);
    baseLinearColor.g = scaled(g);
    baseLinearColor.b = scaled(b);
}

}  // namespace Common
